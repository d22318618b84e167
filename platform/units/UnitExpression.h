#pragma once
// Unit expressions read into UDUNITS-2 units, and units described in SI base units.
// Internal to the units kit: nothing outside platform/units includes UDUNITS-2.
//
// The expressions are those the program writes and users type: names known to the unit
// system (with its prefixes and plurals: "ft", "acres", "km"), numbers ("1 meter"), products
// by "*" or by juxtaposition, quotients by "/", parentheses, and powers by "^" with a number
// or a parenthesised number, fractional ones included ("(ft)^(2)", "(m^2)^(0.5)").
// UDUNITS-2's own parser is used for single names only: it reads "^(2)" as a syntax error and
// "ft^0.5" as ft^0 times 5.

#include <udunits2.h>

#include <QString>
#include <memory>

namespace quorvan {

struct UnitDeleter {
  void operator()(ut_unit* unit) const { ut_free(unit); }
};
using UnitPtr = std::unique_ptr<ut_unit, UnitDeleter>;

struct ParsedUnit {
  UnitPtr unit;                   // null when the text does not read
  QString error;                  // why it does not
  bool startsWithNumber = false;  // "1 meter", "30 m": a quantity rather than a unit
};

ParsedUnit ParseUnitExpression(const ut_system* system, const QString& text);

// True when Text is one name (no operators, numbers first or blanks), as a units file may define.
bool IsPlainUnitName(const QString& text);

// A unit as SI base units: Value in the unit = Factor * Value + Offset in Base.
struct BaseUnitForm {
  bool ok = false;     // false for logarithmic and time-stamp units
  double factor = 0;
  double offset = 0;   // non-zero for units such as degC
  QString base;        // "kg/m^2", "m", "1/s"; empty when dimensionless
  QString dimension;   // "mass/length^2", "dimensionless"
};
BaseUnitForm DescribeInBaseUnits(const ut_unit* unit);

// How a number in From becomes one in To. Only a plain factor counts: units with an offset
// (degC, degF) or a logarithm convert values, not factors, and are refused.
enum class Conversion { Factor, NotConvertible, NotAFactor };
// How a value in From becomes one in To: To = Factor * From + Offset. False when the two do
// not agree or the conversion is not linear (logarithmic units).
bool LinearConversion(const ut_unit* from, const ut_unit* to, double& factor, double& offset);
Conversion ConversionFactor(const ut_unit* from, const ut_unit* to, double& factor);

}  // namespace quorvan
