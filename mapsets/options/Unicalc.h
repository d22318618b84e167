#pragma once
// The program's binding to the units kit: one query at a time, answered into a
// TUnicalcResult, plus the unit checks and the catalogue lists the dialogs use.
//
// A conversion factor, as every caller takes it: evaluate "<from> ? <to>"; when Parsed,
// Value is the factor by which a number in <from> is multiplied to express it in <to>;
// otherwise the two are not convertible.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/units/UnitsKit.h"

namespace quorvan {

class TUnicalcResult {
 public:
  double Value = 0;     // the number of the first output line
  bool Parsed = false;  // the first output line began with "=" and its number read
  QString UnitText;     // the text after that number, without blanks
  QStringList Output;
  QStringList Mismatches;
  QStringList Errors;

  // Answers Line into this result; everything from an earlier query is cleared first.
  void Evaluate(const QString& line);
};

// The kit's answers, for the query being evaluated; ignored outside a query.
void UnicalcOutputCallback(const QString& line);
void UnicalcMismatchCallback(const QString& target, const QStringList& records);
void UnicalcErrorCallback(const QString& text);

// "0.3048 (m)" gives 0.3048 and "(m)". False, leaving both unchanged, when the text before
// the first blank (or the whole text) is not a number.
bool ParseNumberAndUnits(const QString& text, double& value, QString& unitText);

// The factor of a conversion query, or nothing when the answer did not parse.
std::optional<double> UnitsFactor(const QString& query);

// How values in units From become values in units To (offsets included), for converting a
// layer's values; nothing when the two do not convert.
std::optional<UnitsKit::ValueConversion> UnitsValueConversion(const QString& from, const QString& to);

// The metres of a length text with units ("30 ft"); nothing unless the kit gives a positive,
// finite value.
std::optional<double> LengthInMetres(const QString& text);

// A length as a user types it into a window: its number in the user's locale or in C
// ("40,5 m" under fr_FR, LocaleNumbers.h), then its units. Command lines and steps take C text
// (LengthInMetres) whatever the locale.
std::optional<double> TypedLengthInMetres(const QString& text);
// What a length field says when it refuses Text.
QString NotALengthMessage(const QString& text);

// True when the kit reads Text as a units expression (not as a quantity with a number).
bool IsValidUnitsExpression(const QString& text);

// The SI value of the one catalogue unit named exactly Name ("ft" gives 0.3048 and "m");
// false when no unit or several have that name, or its SI value is no factor (degC).
bool GetUnitSIValue(const QString& name, double& value, QString& unitText);

// Catalogue list entries: the record's name with the record attached.
struct TUnitCategoryItem {
  QString text;
  const UnitCategory* record = nullptr;
};
struct TUnitItem {
  QString text;
  const UnitRecord* record = nullptr;
};

void ListUnitCategories(QList<TUnitCategoryItem>& list);
void ListUnitsOfCategory(const QString& name, QList<TUnitItem>& list);  // name ignoring case
void ListUnitsOfCategoryRecord(QList<TUnitItem>& list, const UnitCategory* category);
void ListUnitsByName(QList<TUnitItem>& list, const QString& text, bool exact);
void GetUnitHelpTexts(const UnitRecord* unit, QString& comment, QString& definition,
                      QString& dimension, QString& si);

// Starts (or restarts) the units kit with the shipped "units/unicalc.unc" and the user's
// "user.unc". Throws std::runtime_error, with the kit's complaints, when it cannot start.
// Queries made before it start the kit themselves and carry any start-up faults as errors.
void InitUnitsCalculator();

// The program's units kit, started on first use.
UnitsKit& UnitsCalculator();

}  // namespace quorvan
