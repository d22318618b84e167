#pragma once
// The unit types rasters carry, as GDAL and PROJ spell them ("US survey foot", "us-ft",
// "ft_us", "metre", GRIB's "[C]"), in the spelling the units calculator reads ("US_survey_foot",
// "m", "degC"). PROJ's short names win over the calculator's own reading where the two differ:
// PROJ's "kmi" is the nautical mile, the calculator's a thousand miles.

#include <optional>
#include <string>
#include <string_view>

namespace quorvan::rasters {

// The calculator's spelling of UnitType; an empty text for the spellings that say there are no
// units ("unitless", "1"); nothing for a spelling the table does not hold (the caller then asks
// the calculator itself).
std::optional<std::string> CalculatorUnitsOf(std::string_view unitType);

// UDUNITS's plain powers, as netCDF files write them ("m s-1", "kg m-2 s-1", "m2"), with the
// caret the calculator wants ("m s^-1", "kg m^-2 s^-1", "m^2"); other texts as they are.
std::string WithCaretPowers(std::string_view units);

}  // namespace quorvan::rasters
