// The VRML 2.0 picture of a layer: an elevation grid of the cell values, coloured by a theme.
#include <QFile>

#include <cmath>

#include <stdexcept>
#include <string>
#include <vector>

#include "mapsets/model/Grid.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/model/NullCell.h"
#include "platform/files/SavedFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// The file's lines end as the program's other text files for other programs do.
constexpr const char* kLineEnd = "\r\n";

// Values go ten to a line: a blank after each, a line end after every tenth.
class TValueLines {
 public:
  explicit TValueLines(std::string& out) : out_(out) {}
  void Add(const std::string& value) {
    out_ += value;
    out_ += ++count_ % 10 == 0 ? kLineEnd : " ";
  }

 private:
  std::string& out_;
  long long count_ = 0;
};

struct TRangeColor {
  double min, max;
  std::string rgb;  // "%.2f %.2f %.2f" of red, green and blue over 255
};

std::string ColorText(TColor color) {
  const auto u = static_cast<std::uint32_t>(color);
  return FormatFixed((u & 0xFF) / 255.0, 2) + ' ' + FormatFixed(((u >> 8) & 0xFF) / 255.0, 2) + ' ' +
         FormatFixed(((u >> 16) & 0xFF) / 255.0, 2);
}

}  // namespace

void TGrid::SaveVrml(const QString& fileName, const TGridTheme& theme) const {
  if (theme.GetRangeCount() == 0) throw std::runtime_error("SaveVrml: the theme has no ranges.");
  const TGridSet& set = GridSet();
  const int columns = set.Columns(), rows = set.Rows();
  if (FCells.Length() < columns + 1 || FCells.ColumnLength() < rows + 1)
    throw std::runtime_error("SaveVrml: the layer does not cover its map set.");

  std::vector<TRangeColor> ranges;
  for (int i = 0; i < theme.GetRangeCount(); ++i)
    ranges.push_back({theme.GetRangeMin(i), theme.GetRangeMax(i), ColorText(theme.GetRangeColor(i))});

  // A value in a range takes its colour, the top range holding its upper bound too; any other
  // value takes the theme's colour for all others where the theme uses one, else the colour
  // of the nearest range.
  const std::string others = ColorText(theme.OtherColor());
  const bool useOthers = theme.UseAllOthersColor();
  const auto colorOf = [&](double v) -> const std::string& {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const TRangeColor& range = ranges[i];
      if (range.min <= v && (v < range.max || (i + 1 == ranges.size() && v == range.max))) return range.rgb;
    }
    if (useOthers) return others;
    const TRangeColor* nearest = &ranges.front();
    double gap = HUGE_VAL;
    for (const TRangeColor& range : ranges) {
      const double d = v < range.min ? range.min - v : v - range.max;
      if (d < gap) {
        gap = d;
        nearest = &range;
      }
    }
    return nearest->rgb;
  };

  const QString wrl = fileName + QStringLiteral(".wrl");
  TSavedFile file(QFile::encodeName(wrl).toStdString());
  auto fail = [&] { throw EInOutError("Cannot write \"" + wrl.toStdString() + "\": " + file.Failure()); };
  if (!file.Ok()) fail();
  std::string out;
  auto flush = [&] {
    if (!file.Write(out)) fail();
    out.clear();
  };
  for (const char* line : {"#VRML V2.0 utf8", "", "Transform {", "  children",
                           "    Shape {  appearance Appearance {material Material { }}", "    geometry ElevationGrid{",
                           "      ccw TRUE", "      solid FALSE", "      colorPerVertex TRUE", "      creaseAngle 3.14159"})
    (out += line) += kLineEnd;
  const std::string spacing = FormatGeneral(set.CellSize(), 15);
  out += "      xDimension " + FormatInt(rows) + kLineEnd + "      zDimension " + FormatInt(columns) + kLineEnd;
  out += "      xSpacing " + spacing + kLineEnd + "      zSpacing " + spacing + kLineEnd;
  out += std::string("      height [") + kLineEnd;

  constexpr std::size_t kChunk = 1 << 20;
  {
    TValueLines heights(out);
    for (int c = columns; c >= 1; --c) {
      for (int r = rows; r >= 1; --r) {
        const double v = FCells[c][static_cast<std::size_t>(r)];
        heights.Add(IsNullCellValue(v) ? std::string("0") : FormatGeneral(v, 4));
      }
      if (out.size() > kChunk) flush();
    }
  }
  out += std::string("        ]") + kLineEnd + "        color Color { color [" + kLineEnd;
  {
    TValueLines colors(out);
    const std::string null = "0 0 0";
    for (int c = columns; c >= 1; --c) {
      for (int r = rows; r >= 1; --r) {
        const double v = FCells[c][static_cast<std::size_t>(r)];
        if (IsNullCellValue(v)) {
          colors.Add(null);
          continue;
        }
        colors.Add(colorOf(v));
      }
      if (out.size() > kChunk) flush();
    }
  }
  for (const char* line : {"          ] }", "      }", "    }", "  }"}) (out += line) += kLineEnd;
  flush();
  if (!file.Commit()) fail();
}

}  // namespace quorvan
