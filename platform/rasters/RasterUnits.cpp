#include "platform/rasters/RasterUnits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvan::rasters {
namespace {

// A spelling reduced to lower-case words: "U.S. Surveyor's Foot", "US_survey_foot", "us-ft" and
// "[ft_US]" become "us surveyor foot", "us survey foot", "us ft" and "ft us".
std::string Reduced(std::string_view text) {
  std::string out;
  std::string_view rest = text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\'' && i + 1 < rest.size() && (rest[i + 1] == 's' || rest[i + 1] == 'S')) {
      ++i;  // "Surveyor's"
    } else if (c == '.') {
      continue;  // "U.S."
    } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < rest.size() && static_cast<unsigned char>(rest[i + 1]) == 0xB0) {
      out += "deg ";  // "°C"
      ++i;
    } else if (c == '_' || c == '-' || c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct TSpelling {
  std::string_view units;  // the calculator's
  std::initializer_list<std::string_view> reduced;
};

// GDAL's unit types (its drivers' and OGR's names), PROJ's unit names and short names, WKT's and
// ESRI's names, netCDF's and GRIB's usual texts.
const TSpelling kSpellings[] = {
    {"", {"1", "unitless", "dimensionless", "none", "no units"}},
    {"m", {"m", "metre", "meter", "metres", "meters"}},
    {"km", {"km", "kilometre", "kilometer", "kilometres", "kilometers"}},
    {"dm", {"dm", "decimetre", "decimeter", "decimetres", "decimeters"}},
    {"cm", {"cm", "centimetre", "centimeter", "centimetres", "centimeters"}},
    {"mm", {"mm", "millimetre", "millimeter", "millimetres", "millimeters"}},
    {"ft", {"ft", "foot", "feet", "international foot", "international feet", "intl foot", "ft intl", "foot intl"}},
    {"US_survey_foot",
     {"us ft", "ft us", "usft", "ftus", "foot us", "feet us", "us foot", "us feet", "us survey foot", "us survey feet",
      "survey foot", "survey feet", "us surveyor foot", "foot survey us", "foot us survey"}},
    {"in", {"in", "inch", "inches", "international inch"}},
    {"yd", {"yd", "yard", "yards", "international yard"}},
    {"US_survey_yard", {"us yd", "us yard", "us survey yard", "us surveyor yard"}},
    {"mi", {"mi", "mile", "miles", "statute mile", "international statute mile", "international mile"}},
    {"US_survey_mile", {"us mi", "us mile", "us survey mile", "us surveyor statute mile", "us statute mile"}},
    {"nmi", {"kmi", "nmi", "nautical mile", "nautical miles", "international nautical mile"}},
    {"degree", {"deg", "degree", "degrees", "dd", "decimal degree", "decimal degrees", "arc degree"}},
    {"arcminute", {"arc minute", "arc minutes", "arcmin", "arcminute"}},
    {"arcsecond", {"arc second", "arc seconds", "arcsec", "arcsecond"}},
    {"radian", {"rad", "radian", "radians"}},
    {"%", {"%", "percent", "per cent", "pct"}},
    {"degC",
     {"c", "degc", "deg c", "degree c", "degrees c", "celsius", "degree celsius", "degrees celsius", "deg celsius"}},
    {"degF", {"f", "degf", "deg f", "degree f", "degrees f", "fahrenheit", "degree fahrenheit", "degrees fahrenheit"}},
    {"K", {"k", "kelvin", "kelvins", "degk", "deg k", "degree kelvin", "degrees kelvin"}},
};

}  // namespace

std::optional<std::string> CalculatorUnitsOf(std::string_view unitType) {
  const std::string reduced = Reduced(unitType);
  if (reduced.empty()) return std::string();
  for (const TSpelling& spelling : kSpellings)
    if (std::find(spelling.reduced.begin(), spelling.reduced.end(), reduced) != spelling.reduced.end())
      return std::string(spelling.units);
  return std::nullopt;
}

std::string WithCaretPowers(std::string_view units) {
  std::string out;
  std::size_t i = 0;
  while (i < units.size()) {
    // A word of letters directly followed by a signed whole number is a power of that word.
    std::size_t end = i;
    while (end < units.size() && ((units[end] >= 'a' && units[end] <= 'z') || (units[end] >= 'A' && units[end] <= 'Z')))
      ++end;
    std::size_t digits = end < units.size() && (units[end] == '-' || units[end] == '+') ? end + 1 : end;
    const std::size_t first = digits;
    while (digits < units.size() && units[digits] >= '0' && units[digits] <= '9') ++digits;
    const bool power = end > i && digits > first && (digits == units.size() || units[digits] == ' ');
    if (power) {
      out.append(units.substr(i, end - i)).append("^").append(units.substr(end, digits - end));
      i = digits;
    } else {
      out += units[i++];
      if (end > i) {
        out.append(units.substr(i, end - i));
        i = end;
      }
    }
  }
  return out;
}

}  // namespace quorvan::rasters
