#pragma once
// What both chart controls share: the values callers pass for borders, texts, pictures and
// the grids of data a chart shows.

#include <QColor>
#include <QFont>
#include <QString>
#include <cmath>
#include <cstddef>

namespace quorvan::charts {

// Frame styles of headers, footers and legends, in the order the options number them.
enum class BorderType { None = 0, Out3D, In3D, Shadow, Plain, EtchedIn, EtchedOut, FrameIn, FrameOut, Bevel };
inline constexpr int BorderTypeCount = 10;

// A framed text of a chart: a header or a footer.
struct ChartText {
  bool visible = true;
  QString text;  // lines separated by '\n'
  BorderType border = BorderType::None;
  int borderWidth = 1;  // pixels
  QColor textColor = Qt::black;
  QColor background = Qt::white;
  QFont font;
};

// Picture kinds. The two metafile kinds are written as SVG.
enum class PictureFormat { Jpeg, Bitmap, Png, Metafile, EnhancedMetafile };

// A read-only view of a grid of doubles: value (column, row), both from 0, sits at
// data[column * columnStride + row]. The chart does not copy the grid: the memory must stay
// valid, and unchanged, for as long as the chart shows it (set the data again after changing
// cells). Data positions are the column and row numbers from 0: origin 0, spacing 1.
struct GridView {
  const double* data = nullptr;
  int columns = 0;
  int rows = 0;
  std::ptrdiff_t columnStride = 0;
  // Cells holding exactly this value (or NaN) are holes: not drawn, never picked.
  double holeValue = 3.4e38;

  bool IsEmpty() const { return data == nullptr || columns <= 0 || rows <= 0; }
  double At(int column, int row) const { return data[column * columnStride + row]; }
  bool IsHole(double v) const { return v == holeValue || std::isnan(v); }
};

}  // namespace quorvan::charts
