#pragma once
// The program's binding to the units kit: one query at a time, answered into a
// TUnicalcResult, plus the unit checks and the catalogue lists the dialogs use.
//
// A query "<from> ? <to>" answers, when Parsed, with the factor by which a number in <from>
// is multiplied to express it in <to>. That is the calculator's answer, by dimension alone
// ("bu/ac ? m" has one): a value the program converts goes through QuantityInUnits or
// UnitsKit::Combine, which hold to one quantity.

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

// The factor of a conversion query, or nothing when the answer did not parse. By dimension
// alone, as the calculator answers: no conversion of values goes through it.
std::optional<double> UnitsFactor(const QString& query);

// The value of Quantity ("ft", or with a number, "30 ft") in Units ("m"), where the two measure
// one quantity by the units kit's rule (UnitsKit::Combine) and a factor turns one into the
// other: a length is a plain length, never the bu/ac whose dimension reduces to one. Nothing
// otherwise, Why (when asked) saying what Quantity is instead ("\"10 bu/ac\" is a volume per
// area, not a length").
std::optional<double> QuantityInUnits(const QString& quantity, const QString& units, QString* why = nullptr);

// The metres of a length text with units ("30 ft"), a plain length only; nothing unless it is
// one above 0. Measures (when asked) says what a refused text of another quantity measures
// instead ("a volume per area" for "10 bu/ac"); it stays empty for a text that is no quantity.
std::optional<double> LengthInMetres(const QString& text, QString* measures = nullptr);

// A length as a user types it into a window: its number in the user's locale or in C
// ("40,5 m" under fr_FR, LocaleNumbers.h), then its units. Command lines and steps take C text
// (LengthInMetres) whatever the locale.
std::optional<double> TypedLengthInMetres(const QString& text, QString* measures = nullptr);
// What a length field says when it refuses Text, Measures as LengthInMetres gives them.
QString NotALengthMessage(const QString& text, const QString& measures = QString());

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
