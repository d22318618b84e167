/*
 * Lays out the 3-D chart, draws it and picks points on it. LayoutChart3D divides the bounds into
 * header, footer, legend and a plot rectangle on whole pixels. RenderChart3D draws texts and
 * legend with the painter, rasterizes the plot into an RGB32 image through ImageRaster and a
 * ViewProjection whose origin is the image corner, then draws the axes or the map outline with the
 * painter moved onto the plot. Cells and surface patches get a depth key packed with their index,
 * are radix-sorted far to near and are filled in that order, so nearer ones paint over farther
 * ones. Grids above a cell limit are sampled by a stride. Picking repeats the layout and follows
 * the line of sight through the cells.
 */
#include "platform/charts/Chart3DRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/charts/ChartDrawing.h"
#include "platform/charts/ImageRaster.h"
#include "platform/charts/ViewProjection.h"

namespace quorvan::charts {
namespace {

// Legend swatch size in pixels.
constexpr double kSwatchWidth = 18;
constexpr double kSwatchHeight = 12;
// Colour of unzoned cells and of cells with no zone value.
const QRgb kNeutral = qRgb(192, 192, 192);
const QRgb kLineColor = qRgb(0, 0, 0);
// Floors and ceilings are flat: a coarse grid shows them as well as the full one.
constexpr int kMaxFloorCells = 256 * 256;
// Mesh lines are drawn only where cells are at least this many pixels wide.
constexpr double kMinMeshCell = 4;


// Border thickness of a text box: 0 without a border, otherwise at least 1 pixel.
double Frame(const ChartText& box) { return box.border == BorderType::None ? 0 : std::max(1, box.borderWidth); }

// A legend with no texts takes no room.
bool LegendShown(const Chart3DModel& m) { return m.legend.visible && !m.legend.texts.empty(); }

// Left, Right and any other anchor stack the bands vertically.
bool Vertical(const Legend3D& legend) {
  return legend.anchor != LegendAnchor::Top && legend.anchor != LegendAnchor::Bottom;
}

QString LegendText(const Legend3D& legend, int entry) {
  const auto found = legend.texts.find(entry);
  return found != legend.texts.end() ? found->second : QString();
}

// Boundary mode labels every band edge: 3 levels make 4 bands and need 5 texts.
int LegendEntries(const Chart3DModel& m) {
  return m.legend.mode == LegendMode::Boundaries ? m.BandCount() + 1 : m.BandCount();
}

// The width comes from the widest text; the height is cut to the room available. Vertically, each
// band row gets at least 10 pixels or 1.15 lines. Boundary mode adds one line so the top and
// bottom edge labels fit. With 4 bands and 15-pixel lines, the rows take 69 pixels, plus 15, plus
// the frame.
QSizeF LegendSize(const Chart3DModel& m, const QPaintDevice* device, const QSizeF& room) {
  const QFontMetricsF metrics = Metrics(m.legend.font, device);
  double textWidth = 0;
  for (int i = 1; i <= LegendEntries(m); ++i)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(LegendText(m.legend, i)));
  const double frame = 2 * (Frame(m.legend) + kGap);
  const double lineHeight = metrics.height();
  const int bands = m.BandCount();
  if (Vertical(m.legend)) {
    const double extra = m.legend.mode == LegendMode::Boundaries ? lineHeight : 0;
    const double wanted = frame + extra + bands * std::max(lineHeight * 1.15, 10.0);
    return {frame + kSwatchWidth + kGap + textWidth, std::min(wanted, room.height())};
  }
  // Laid out horizontally, each band column is at least 27 pixels wide (one and a half swatches),
  // or the widest text plus a gap.
  const double column = std::max(kSwatchWidth * 1.5, textWidth + kGap);
  return {std::min(frame + bands * column, room.width()), frame + kSwatchHeight + kGap + lineHeight};
}

// Multiplies each channel by K and returns an opaque colour. The callers pass factors below 1, so
// the result is darker.
QRgb Shade(QRgb c, double k) {
  return qRgb(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k));
}

// Colours of the bands, index = band (0 unused).
std::vector<QRgb> BandRgb(const Chart3DModel& m) {
  // Slot 0 stays neutral; BandOf never returns 0. Colours are forced opaque, matching how RGB32
  // pixels are stored. Bands without a colour get the model's grey.
  std::vector<QRgb> colors(m.BandCount() + 1, kNeutral);
  for (int b = 1; b <= m.BandCount(); ++b) colors[b] = m.BandColor(b).rgb() | 0xFF000000u;
  return colors;
}

// The cells a drawing takes: every Stride-th column and row of the data.
struct Sampling {
  int columns = 0, rows = 0, stride = 1;
  int blockColumns = 0, blockRows = 0;

  // Picks the smallest stride whose block count fits the limit. A 1000×1000 grid with a limit of
  // 65536 needs stride 4, giving 250×250 = 62500 blocks.
  Sampling(const GridView& grid, long long limit) : columns(grid.columns), rows(grid.rows) {
    while (Count(stride) > limit) ++stride;
    blockColumns = (columns + stride - 1) / stride;
    blockRows = (rows + stride - 1) / stride;
  }
  long long Count(int s) const { return (long long)((columns + s - 1) / s) * ((rows + s - 1) / s); }
  // The cell that stands for block (i, j), and the block's edges in data positions.
  int Column(int i) const { return std::min(i * stride + stride / 2, columns - 1); }
  int Row(int j) const { return std::min(j * stride + stride / 2, rows - 1); }
  double X0(int i) const { return i * stride - 0.5; }
  // The last block ends at the grid edge, so a partial block is narrower than the stride.
  double X1(int i) const { return std::min((i + 1) * stride, columns) - 0.5; }
  double Y0(int j) const { return j * stride - 0.5; }
  double Y1(int j) const { return std::min((j + 1) * stride, rows) - 0.5; }
};

// Zone value of a cell: the contour data's when given, else the elevation's. NaN: no zone.
double ZoneValue(const Chart3DModel& m, int c, int r, double elevation) {
  // Cells outside the contour grid fall back to the elevation value.
  if (m.contour.IsEmpty() || c >= m.contour.columns || r >= m.contour.rows) return elevation;
  const double v = m.contour.At(c, r);
  // A hole in the contour data gives NaN, which means no zone.
  return m.contour.IsHole(v) ? std::nan("") : v;
}

QRgb ZoneColor(const Chart3DModel& m, const std::vector<QRgb>& bands, double zone) {
  // Neutral when zoning is off or the cell has no zone.
  if (!m.zoned || std::isnan(zone)) return kNeutral;
  return bands[m.BandOf(zone)];
}

// Sorts Items by the float key in their high half, keeping the order of equal keys: four
// passes of a byte each.
void RadixSort(std::vector<std::uint64_t>& items) {
  std::vector<std::uint64_t> buffer(items.size());
  for (int pass = 0; pass < 4; ++pass) {
    const int shift = 32 + pass * 8;
    std::size_t counts[257] = {};
    for (std::uint64_t item : items) ++counts[((item >> shift) & 0xFF) + 1];
    for (int i = 0; i < 256; ++i) counts[i + 1] += counts[i];
    for (std::uint64_t item : items) buffer[counts[(item >> shift) & 0xFF]++] = item;
    items.swap(buffer);
  }
}

// A float as an unsigned integer of the same order.
std::uint32_t SortableBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  // A negative float is inverted in full, so a larger magnitude sorts lower. A positive float gets
  // its sign bit set, so it sorts above every negative. For example -1.0f (0xBF800000) becomes
  // 0x407FFFFF, and 1.0f (0x3F800000) becomes 0xBF800000.
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Far to near: the painter's order of items at plan positions (cube x, y).
class DepthOrder {
 public:
  // A larger key means nearer, so an ascending sort draws far to near. Only the plan position at z
  // = 0 counts: with perspective the key is minus the horizontal distance to the eye, without it
  // the position along the direction towards the eye.
  explicit DepthOrder(const ViewProjection& v) : v_(v), eye_(v.Eye()), toward_(v.TowardsEye()) {}
  float Key(double dataX, double dataY) const {
    const Vec3 c = v_.DataToCube(dataX, dataY, 0);
    if (v_.HasPerspective()) {
      const double dx = c.x - eye_.x, dy = c.y - eye_.y;
      return float(-std::sqrt(dx * dx + dy * dy));
    }
    return float(c.x * toward_.x + c.y * toward_.y);
  }

 private:
  const ViewProjection& v_;
  Vec3 eye_;
  Vec3 toward_;
};

// Which sides of a box the eye sees, in data coordinates.
struct Facing {
  // Each test says whether the eye sees that side of a box. With perspective, the eye must lie
  // beyond the face's plane; in a parallel view, only the sign of the direction to the eye counts.
  Vec3 eye;        // the eye, in data coordinates (perspective)
  Vec3 toward;     // towards the eye, signs in data coordinates (parallel)
  bool perspective;
  bool West(double x0) const { return perspective ? eye.x < x0 : toward.x < 0; }
  bool East(double x1) const { return perspective ? eye.x > x1 : toward.x > 0; }
  bool South(double y0) const { return perspective ? eye.y < y0 : toward.y < 0; }
  bool North(double y1) const { return perspective ? eye.y > y1 : toward.y > 0; }
  bool Top(double z1) const { return perspective ? eye.z > z1 : toward.z > 0; }
  bool Bottom(double z0) const { return perspective ? eye.z < z0 : toward.z < 0; }
};

Facing FacingOf(const ViewProjection& v) {
  Facing f;
  f.perspective = v.HasPerspective();
  f.eye = v.CubeToData(v.Eye());
  f.toward = v.TowardsEye();  // data axes point the same ways as the cube's
  return f;
}

double Clamp(double z, double lo, double hi) { return std::clamp(z, lo, hi); }

// ---- the map view ------------------------------------------------------------------------

void RasterFlat(QImage& image, const ViewProjection& v, const Chart3DModel& m) {
  const GridView& g = m.elevation;
  const int width = image.width(), height = image.height();
  const std::vector<QRgb> bands = BandRgb(m);
  // Pixel (x, y) maps to a + x·stepX + y·stepY, measured at pixel centres. Each row steps by fixed
  // increments instead of unprojecting every pixel.
  const QPointF a = v.UnprojectPlan(QPointF(0.5, 0.5));
  const QPointF stepX = v.UnprojectPlan(QPointF(1.5, 0.5)) - a;
  const QPointF stepY = v.UnprojectPlan(QPointF(0.5, 1.5)) - a;
  std::vector<std::uint16_t> bandOf;
  // Kept only when contour lines are wanted. 0 marks a pixel with no data or no zone.
  if (m.contourLines) bandOf.assign(std::size_t(width) * height, 0);
  ImageRaster raster(image);
  for (int y = 0; y < height; ++y) {
    QRgb* row = raster.Row(y);
    QPointF p = a + stepY * y;
    // The cell is looked up again only when the pixel enters another cell. Leaving the grid resets
    // lastC, so coming back in forces a fresh lookup.
    int lastC = -1, lastR = -1;
    QRgb color = 0;
    int band = 0;
    bool drawn = false;
    for (int x = 0; x < width; ++x, p += stepX) {
      // Pixels off the grid keep the footprint fill.
      if (p.x() < -0.5 || p.y() < -0.5 || p.x() >= g.columns - 0.5 || p.y() >= g.rows - 0.5) {
        lastC = -1;
        continue;
      }
      // Adding 0.5 and truncating rounds positions in [-0.5, columns - 0.5) to cells 0 to columns
      // - 1. The min call catches rounding at the upper edge.
      const int c = std::min(int(p.x() + 0.5), g.columns - 1);
      const int r = std::min(int(p.y() + 0.5), g.rows - 1);
      if (c != lastC || r != lastR) {
        lastC = c;
        lastR = r;
        const double value = g.At(c, r);
        drawn = !g.IsHole(value);
        if (drawn) {
          const double zone = ZoneValue(m, c, r, value);
          // Band 0 for unzoned cells, so no contour line is drawn against them. Bands are capped
          // at 65535 to fit the 16-bit buffer.
          band = std::isnan(zone) ? 0 : m.BandOf(zone);
          color = ZoneColor(m, bands, zone);
        }
      }
      if (!drawn) continue;
      row[x] = color;
      if (!bandOf.empty()) bandOf[std::size_t(y) * width + x] = std::uint16_t(std::min(band, 65535));
    }
  }
  // Second pass: a pixel turns black when its right or lower neighbour has data in another band.
  // This puts one-pixel lines on the left or upper side of each zone edge. bandOf is not changed,
  // so later pixels compare with bands, not with the black.
  if (!bandOf.empty()) {
    for (int y = 0; y < height; ++y) {
      QRgb* row = raster.Row(y);
      const std::uint16_t* here = &bandOf[std::size_t(y) * width];
      const std::uint16_t* below = y + 1 < height ? here + width : nullptr;
      for (int x = 0; x < width; ++x) {
        const int b = here[x];
        if (b == 0) continue;
        const bool right = x + 1 < width && here[x + 1] != 0 && here[x + 1] != b;
        const bool down = below && below[x] != 0 && below[x] != b;
        if (right || down) row[x] = kLineColor;
      }
    }
  }
  if (m.meshed) {
    const QPointF o = v.ProjectData(0, 0, 0);
    const QPointF ux = v.ProjectData(1, 0, 0) - o;
    const QPointF uy = v.ProjectData(0, 1, 0) - o;
    // Cell size is the shorter projected unit step. Below 4 pixels the mesh is skipped so it does
    // not cover the map.
    const double cell = std::min(std::hypot(ux.x(), ux.y()), std::hypot(uy.x(), uy.y()));
    if (cell >= kMinMeshCell) {
      const double z = 0;
      if (m.colMeshed)
        for (int k = 0; k <= g.columns; ++k)
          if (k % std::max(1, m.colMeshFilter) == 0 || k == g.columns)
            raster.Line(v.ProjectData(k - 0.5, -0.5, z), v.ProjectData(k - 0.5, g.rows - 0.5, z), kLineColor);
      if (m.rowMeshed)
        for (int k = 0; k <= g.rows; ++k)
          if (k % std::max(1, m.rowMeshFilter) == 0 || k == g.rows)
            raster.Line(v.ProjectData(-0.5, k - 0.5, z), v.ProjectData(g.columns - 0.5, k - 0.5, z), kLineColor);
    }
  }
}

// ---- the 3-D view ------------------------------------------------------------------------

// The plot cube's faces whose inside the eye sees, filled; their edges; the z grid.
void DrawBackWalls(ImageRaster& raster, const ViewProjection& v, const Chart3DModel& m,
                   const std::vector<double>& zTicks) {
  // Fills the inside faces of the cube in interior colour, draws the z grid on the walls, then
  // draws each filled face's edges over it.
  const Facing f = FacingOf(v);
  const int cols = v.Columns(), rows = v.Rows();
  const double x0 = -0.5, x1 = cols - 0.5, y0 = -0.5, y1 = rows - 0.5, z0 = v.ZLow(), z1 = v.ZHigh();
  struct Face {
    bool inside;  // the eye looks at its inside
    Vec3 corners[4];
    bool wall;
  };
  const Face faces[6] = {
      {f.Top(z0), {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, false},   // floor
      {f.Bottom(z1), {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, false},  // ceiling
      {f.East(x0), {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, true},    // west wall
      {f.West(x1), {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, true},    // east wall
      {f.North(y0), {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, true},   // south wall
      {f.South(y1), {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, true},   // north wall
  };
  const QRgb interior = m.interiorColor.rgb() | 0xFF000000u;
  const QRgb edge = m.cubeColor.rgb() | 0xFF000000u;
  for (const Face& face : faces) {
    if (!face.inside) continue;
    QPointF p[4];
    for (int i = 0; i < 4; ++i) p[i] = v.ProjectData(face.corners[i].x, face.corners[i].y, face.corners[i].z);
    raster.FillConvex(p, 4, interior);
    if (face.wall && m.zGrid) {
      // The grid is grey when the cube edges are black; otherwise it takes the edge colour.
      const QRgb grid = edge == kLineColor ? qRgb(160, 160, 160) : edge;
      for (double z : zTicks)
        raster.Line(v.ProjectData(face.corners[0].x, face.corners[0].y, z),
                    v.ProjectData(face.corners[1].x, face.corners[1].y, z), grid);
    }
    for (int i = 0; i < 4; ++i) raster.Line(p[i], p[(i + 1) % 4], edge);
  }
}

// Zones laid flat at height Z: the floor or (half transparent) the ceiling.
void DrawPlane(ImageRaster& raster, const ViewProjection& v, const Chart3DModel& m, double z, bool zoned,
               bool lines, bool blend) {
  const GridView& g = m.elevation;
  // Floors and ceilings are sampled down to at most 65536 blocks whatever the quality.
  const Sampling s(g, kMaxFloorCells);
  const std::vector<QRgb> bands = BandRgb(m);
  std::vector<int> bandOf(std::size_t(s.blockColumns) * s.blockRows, 0);
  for (int j = 0; j < s.blockRows; ++j)
    for (int i = 0; i < s.blockColumns; ++i) {
      const int c = s.Column(i), r = s.Row(j);
      const double value = g.At(c, r);
      if (g.IsHole(value)) continue;
      const double zone = ZoneValue(m, c, r, value);
      if (std::isnan(zone)) continue;
      const int band = m.BandOf(zone);
      // The band is stored before the zoned check, so zone edges can be drawn even when the plane
      // is not filled.
      bandOf[std::size_t(j) * s.blockColumns + i] = band;
      if (!zoned) continue;
      const QPointF p[4] = {v.ProjectData(s.X0(i), s.Y0(j), z), v.ProjectData(s.X1(i), s.Y0(j), z),
                            v.ProjectData(s.X1(i), s.Y1(j), z), v.ProjectData(s.X0(i), s.Y1(j), z)};
      // The ceiling passes blend, so data below stays visible through it.
      if (blend)
        raster.BlendConvex(p, 4, bands[band]);
      else
        raster.FillConvex(p, 4, bands[band]);
    }
  if (!lines) return;
  for (int j = 0; j < s.blockRows; ++j)
    for (int i = 0; i < s.blockColumns; ++i) {
      const int b = bandOf[std::size_t(j) * s.blockColumns + i];
      if (b == 0) continue;
      // Each shared edge is checked once, from the block on its left or below. Line segments
      // follow the block edges.
      if (i + 1 < s.blockColumns) {
        const int e = bandOf[std::size_t(j) * s.blockColumns + i + 1];
        if (e != 0 && e != b)
          raster.Line(v.ProjectData(s.X1(i), s.Y0(j), z), v.ProjectData(s.X1(i), s.Y1(j), z), kLineColor);
      }
      if (j + 1 < s.blockRows) {
        const int e = bandOf[std::size_t(j + 1) * s.blockColumns + i];
        if (e != 0 && e != b)
          raster.Line(v.ProjectData(s.X0(i), s.Y1(j), z), v.ProjectData(s.X1(i), s.Y1(j), z), kLineColor);
      }
    }
}

// Chebyshev distance: the larger of the horizontal and vertical gaps.
double Extent(const QPointF& a, const QPointF& b) { return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())); }

void DrawBlocks(ImageRaster& raster, const ViewProjection& v, const Chart3DModel& m, RenderQuality quality) {
  const GridView& g = m.elevation;
  // Drafts use the smaller cell limit.
  const Sampling s(g, quality == RenderQuality::Draft ? MaxDraftCells : MaxDrawnCells);
  const double zlo = v.ZLow(), zhi = v.ZHigh();
  // Blocks run from the clamped origin to the clamped value, so values below the origin hang down
  // from it.
  const double base = Clamp(m.zOrigin, zlo, zhi);
  const DepthOrder order(v);
  std::vector<std::uint64_t> items;
  items.reserve(std::size_t(s.blockColumns) * s.blockRows);
  for (int j = 0; j < s.blockRows; ++j)
    for (int i = 0; i < s.blockColumns; ++i) {
      if (g.IsHole(g.At(s.Column(i), s.Row(j)))) continue;
      const float key = order.Key((s.X0(i) + s.X1(i)) / 2, (s.Y0(j) + s.Y1(j)) / 2);
      // The depth key goes in the high half and the block index j·blockColumns + i in the low
      // half.
      items.push_back((std::uint64_t(SortableBits(key)) << 32) | std::uint32_t(j * s.blockColumns + i));
    }
  RadixSort(items);

  const Facing f = FacingOf(v);
  const std::vector<QRgb> bands = BandRgb(m);
  const int rowFilter = std::max(1, m.rowMeshFilter), colFilter = std::max(1, m.colMeshFilter);
  // The span of block (i, j), or an empty one off the grid or for a hole.
  auto span = [&](int i, int j, double& lo, double& hi) {
    // lo > hi marks an empty span.
    lo = 1, hi = 0;
    if (i < 0 || j < 0 || i >= s.blockColumns || j >= s.blockRows) return;
    const double value = g.At(s.Column(i), s.Row(j));
    if (g.IsHole(value)) return;
    const double top = Clamp(value, zlo, zhi);
    lo = std::min(base, top);
    hi = std::max(base, top);
  };
  // The side at x (or y) = Along between a and b, less what the neighbour in front hides:
  // that neighbour is drawn later and covers the face up to its own height.
  auto side = [&](bool alongX, double along, double a0, double a1, double z0, double z1, int ni, int nj, QRgb color) {
    double n0, n1;
    span(ni, nj, n0, n1);
    auto face = [&](double lo, double hi) {
      if (hi <= lo) return;
      const QPointF p[4] = {alongX ? v.ProjectData(along, a0, lo) : v.ProjectData(a0, along, lo),
                            alongX ? v.ProjectData(along, a1, lo) : v.ProjectData(a1, along, lo),
                            alongX ? v.ProjectData(along, a1, hi) : v.ProjectData(a1, along, hi),
                            alongX ? v.ProjectData(along, a0, hi) : v.ProjectData(a0, along, hi)};
      raster.FillConvex(p, 4, color);
    };
    // If the neighbour is empty or does not overlap, the whole face is drawn. Otherwise only the
    // parts below and above the neighbour's span are drawn. For a block 0 to 5 beside a neighbour
    // 0 to 3, only 3 to 5 is drawn.
    if (n1 < n0 || n1 <= z0 || n0 >= z1) {
      face(z0, z1);
    } else {
      face(z0, std::min(n0, z1));
      face(std::max(n1, z0), z1);
    }
  };
  for (std::uint64_t item : items) {
    const int index = int(item & 0xFFFFFFFFu);
    const int i = index % s.blockColumns, j = index / s.blockColumns;
    const int c = s.Column(i), r = s.Row(j);
    const double value = g.At(c, r);
    const QRgb color = ZoneColor(m, bands, ZoneValue(m, c, r, value));
    const double top = Clamp(value, zlo, zhi);
    const double z0 = std::min(base, top), z1 = std::max(base, top);
    const double x0 = s.X0(i), x1 = s.X1(i), y0 = s.Y0(j), y1 = s.Y1(j);
    if (z1 > z0) {
      // At most one x side and one y side is drawn. With perspective, an eye between x0 and x1
      // sees neither x side. Different shades set the sides apart: 0.78 for x sides, 0.62 for y
      // sides and 0.5 for the bottom.
      if (f.West(x0))
        side(true, x0, y0, y1, z0, z1, i - 1, j, Shade(color, 0.78));
      else if (f.East(x1))
        side(true, x1, y0, y1, z0, z1, i + 1, j, Shade(color, 0.78));
      if (f.South(y0))
        side(false, y0, x0, x1, z0, z1, i, j - 1, Shade(color, 0.62));
      else if (f.North(y1))
        side(false, y1, x0, x1, z0, z1, i, j + 1, Shade(color, 0.62));
    }
    // The bottom shows when the eye is below it, for example under a block hanging below the
    // origin.
    if (f.Bottom(z0)) {
      const QPointF p[4] = {v.ProjectData(x0, y0, z0), v.ProjectData(x1, y0, z0), v.ProjectData(x1, y1, z0),
                            v.ProjectData(x0, y1, z0)};
      raster.FillConvex(p, 4, Shade(color, 0.5));
    }
    if (!f.Top(z1)) continue;
    const QPointF t00 = v.ProjectData(x0, y0, z1), t10 = v.ProjectData(x1, y0, z1);
    const QPointF t11 = v.ProjectData(x1, y1, z1), t01 = v.ProjectData(x0, y1, z1);
    const QPointF p[4] = {t00, t10, t11, t01};
    raster.FillConvex(p, 4, color);
    // Mesh lines are drawn only when the top is at least 4 pixels along both diagonals. The
    // filters count blocks here, not data rows, and the last block adds the closing edge.
    if (m.meshed && Extent(t00, t11) >= kMinMeshCell && Extent(t10, t01) >= kMinMeshCell) {
      if (m.rowMeshed) {
        if (j % rowFilter == 0) raster.Line(t00, t10, kLineColor);
        if (j + 1 == s.blockRows) raster.Line(t01, t11, kLineColor);
      }
      if (m.colMeshed) {
        if (i % colFilter == 0) raster.Line(t00, t01, kLineColor);
        if (i + 1 == s.blockColumns) raster.Line(t10, t11, kLineColor);
      }
    }
  }
}

// Where the zone value crosses Level along the edge from a to b, as a data point.
Vec3 Crossing(const Vec3& a, double za, const Vec3& b, double zb, double level) {
  // Linear interpolation along the edge. It is only called when the two zone values straddle the
  // level, so they differ. With za = 2, zb = 6 and level 3, t = 0.25.
  const double t = (level - za) / (zb - za);
  return a + (b - a) * t;
}

void DrawSurface(ImageRaster& raster, const ViewProjection& v, const Chart3DModel& m, RenderQuality quality) {
  const GridView& g = m.elevation;
  // A surface needs at least a 2×2 grid of points.
  if (g.columns < 2 || g.rows < 2) return;
  // Vertices at every Stride-th data point, the last column and row always included.
  int stride = 1;
  const long long limit = quality == RenderQuality::Draft ? MaxDraftCells : MaxDrawnCells;
  // Vertex count along an axis is (n - 2) / s + 2. With 1001 columns and stride 4 that is 251: 0,
  // 4, …, 996, then 1000.
  auto count = [&](int s) { return (long long)((g.columns - 2) / s + 2) * ((g.rows - 2) / s + 2); };
  while (count(stride) > limit) ++stride;
  std::vector<int> xs, ys;
  for (int c = 0; c < g.columns - 1; c += stride) xs.push_back(c);
  // The loop stops before the last column, so appending it never repeats a vertex. The final patch
  // may be narrower than the stride.
  xs.push_back(g.columns - 1);
  for (int r = 0; r < g.rows - 1; r += stride) ys.push_back(r);
  ys.push_back(g.rows - 1);
  const int nx = int(xs.size()), ny = int(ys.size());
  const double zlo = v.ZLow(), zhi = v.ZHigh();

  const DepthOrder order(v);
  std::vector<std::uint64_t> items;
  items.reserve(std::size_t(nx - 1) * (ny - 1));
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // A patch is skipped when any of its four corners is a hole.
      if (g.IsHole(g.At(xs[i], ys[j])) || g.IsHole(g.At(xs[i + 1], ys[j])) || g.IsHole(g.At(xs[i], ys[j + 1])) ||
          g.IsHole(g.At(xs[i + 1], ys[j + 1])))
        continue;
      const float key = order.Key((xs[i] + xs[i + 1]) / 2.0, (ys[j] + ys[j + 1]) / 2.0);
      items.push_back((std::uint64_t(SortableBits(key)) << 32) | std::uint32_t(j * nx + i));
    }
  RadixSort(items);

  const std::vector<QRgb> bands = BandRgb(m);
  const Vec3 light = v.TowardsEye();
  const int rowFilter = std::max(1, m.rowMeshFilter), colFilter = std::max(1, m.colMeshFilter);
  for (std::uint64_t item : items) {
    const int index = int(item & 0xFFFFFFFFu);
    const int i = index % nx, j = index / nx;
    const int cs[4] = {xs[i], xs[i + 1], xs[i + 1], xs[i]};
    const int rs[4] = {ys[j], ys[j], ys[j + 1], ys[j + 1]};
    Vec3 corner[4];
    double zone[4];
    bool zonedAll = true;
    double zoneSum = 0;
    QPointF p[4];
    for (int k = 0; k < 4; ++k) {
      const double value = g.At(cs[k], rs[k]);
      corner[k] = {double(cs[k]), double(rs[k]), Clamp(value, zlo, zhi)};
      zone[k] = ZoneValue(m, cs[k], rs[k], value);
      zonedAll = zonedAll && !std::isnan(zone[k]);
      zoneSum += zone[k];
      p[k] = v.ProjectData(corner[k].x, corner[k].y, corner[k].z);
    }
    // The patch colour comes from the mean of its four corner zones. If any corner has no zone,
    // the patch is neutral.
    QRgb color = ZoneColor(m, bands, zonedAll ? zoneSum / 4 : std::nan(""));
    // Relief: the patch's slope, seen from the eye.
    const Vec3 c0 = v.DataToCube(corner[0].x, corner[0].y, corner[0].z);
    const Vec3 c2 = v.DataToCube(corner[2].x, corner[2].y, corner[2].z);
    const Vec3 c1 = v.DataToCube(corner[1].x, corner[1].y, corner[1].z);
    const Vec3 c3 = v.DataToCube(corner[3].x, corner[3].y, corner[3].z);
    const Vec3 d1 = c2 - c0, d2 = c3 - c1;
    const Vec3 n{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // n is the cross product of the patch diagonals in cube space. The brightness factor grows
    // with |n·light| / |n|, so a patch edge-on to the light keeps 60% of its colour.
    if (length > 0) color = Shade(color, 0.6 + 0.4 * std::abs(n.x * light.x + n.y * light.y + n.z * light.z) / length);
    // The quad is split along diagonal 0-2 into two triangles, because the projected quad need not
    // be convex.
    const QPointF t1[3] = {p[0], p[1], p[2]};
    const QPointF t2[3] = {p[0], p[2], p[3]};
    raster.FillConvex(t1, 3, color);
    raster.FillConvex(t2, 3, color);

    if (m.contourLines && zonedAll) {
      // Only levels above the lowest corner and up to the highest one can cross the patch. A level
      // equal to the lowest corner would find no crossing under the below-level test.
      const double lo = *std::min_element(zone, zone + 4), hi = *std::max_element(zone, zone + 4);
      const auto first = std::upper_bound(m.levels.begin(), m.levels.end(), lo);
      for (auto level = first; level != m.levels.end() && *level <= hi; ++level) {
        QPointF ends[4];
        int found = 0;
        for (int k = 0; k < 4 && found < 4; ++k) {
          const int l = (k + 1) % 4;
          // An edge is crossed when exactly one end is below the level. This gives two crossings,
          // or four at a saddle, which are paired in edge order.
          if ((zone[k] < *level) != (zone[l] < *level)) {
            const Vec3 x = Crossing(corner[k], zone[k], corner[l], zone[l], *level);
            ends[found++] = v.ProjectData(x.x, x.y, x.z);
          }
        }
        if (found >= 2) raster.Line(ends[0], ends[1], kLineColor);
        if (found == 4) raster.Line(ends[2], ends[3], kLineColor);
      }
    }
    // The filter applies to data row and column indices. The last patch row and column add the
    // closing edges.
    if (m.meshed && Extent(p[0], p[2]) >= kMinMeshCell && Extent(p[1], p[3]) >= kMinMeshCell) {
      if (m.rowMeshed) {
        if (ys[j] % rowFilter == 0) raster.Line(p[0], p[1], kLineColor);
        if (j + 2 == ny) raster.Line(p[3], p[2], kLineColor);
      }
      if (m.colMeshed) {
        if (xs[i] % colFilter == 0) raster.Line(p[0], p[3], kLineColor);
        if (i + 2 == nx) raster.Line(p[1], p[2], kLineColor);
      }
    }
  }
}

// ---- texts, legend and axes --------------------------------------------------------------

void DrawLegend(QPainter& painter, const QRectF& rect, const Chart3DModel& m) {
  // The rectangle is empty when no legend was placed.
  if (rect.isEmpty()) return;
  const Legend3D& legend = m.legend;
  painter.save();
  painter.fillRect(rect, legend.background);
  DrawBorder(painter, rect, legend.border, legend.borderWidth);
  const double inset = Frame(legend) + kGap;
  const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
  painter.setFont(legend.font);
  painter.setPen(legend.textColor);
  const QFontMetricsF metrics = Metrics(legend.font, painter.device());
  const double lineHeight = metrics.height();
  const int bands = m.BandCount();
  const bool boundaries = legend.mode == LegendMode::Boundaries;
  auto swatch = [&](const QRectF& r, int band) {
    painter.fillRect(r, m.BandColor(band));
    if (r.height() >= 4 && r.width() >= 4) {
      painter.setPen(Qt::black);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      painter.setPen(legend.textColor);
    }
  };
  if (Vertical(legend)) {
    // In boundary mode the swatches are inset by half a line at top and bottom, so the end labels
    // centred on band edges stay inside.
    const double top = inner.top() + (boundaries ? lineHeight / 2 : 0);
    const double row = (inner.height() - (boundaries ? lineHeight : 0)) / bands;
    const double textLeft = inner.left() + kSwatchWidth + kGap;
    // Highest band on top.
    for (int k = 0; k < bands; ++k) swatch(QRectF(inner.left(), top + k * row, kSwatchWidth, row), bands - k);
    double lastY = -1e9;
    const int entries = boundaries ? bands + 1 : bands;
    for (int e = entries; e >= 1; --e) {
      // Boundary entry e sits on the lower edge of band e: entry 1 is at the bottom and entry
      // bands + 1 at the top. In band mode the entry is centred on its band.
      const double y = boundaries ? top + (bands - (e - 1)) * row : top + (bands - e + 0.5) * row;
      // Entries are drawn from the top down. A label closer than one line to the last drawn one is
      // dropped. Empty texts leave lastY unchanged.
      if (y - lastY < lineHeight) continue;
      const QString text = LegendText(legend, e);
      if (text.isEmpty()) continue;
      painter.drawText(QRectF(textLeft, y - lineHeight / 2, inner.right() - textLeft, lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
      lastY = y;
    }
  } else {
    // Horizontally, band 1 is leftmost.
    const double column = inner.width() / bands;
    for (int k = 0; k < bands; ++k) swatch(QRectF(inner.left() + k * column, inner.top(), column, kSwatchHeight), k + 1);
    const double y = inner.top() + kSwatchHeight + kGap;
    double lastRight = -1e9;
    const int entries = boundaries ? bands + 1 : bands;
    for (int e = 1; e <= entries; ++e) {
      const QString text = LegendText(legend, e);
      if (text.isEmpty()) continue;
      const double width = metrics.horizontalAdvance(text);
      // Boundary entry e is centred on the left edge of band e; entry bands + 1 is centred on the
      // right end.
      const double x = boundaries ? inner.left() + (e - 1) * column : inner.left() + (e - 0.5) * column;
      // The label is kept inside the legend rectangle. One that would overlap the previous label
      // is dropped.
      const double left = std::clamp(x - width / 2, rect.left(), rect.right() - width);
      if (left < lastRight + kGap) continue;
      painter.drawText(QRectF(left, y, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignTop, text);
      lastRight = left + width;
    }
  }
  painter.restore();
}

// One axis along the projected segment A-B, its ticks labelled outward from Centre.
void DrawAxis(QPainter& painter, const ViewProjection& v, const Chart3DModel& m, Vec3 a, Vec3 b, double lo,
              double hi, double minStep, const QPointF& centre, const QString& title) {
  const QPointF pa = v.ProjectData(a.x, a.y, a.z), pb = v.ProjectData(b.x, b.y, b.z);
  const double length = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
  // An axis shorter than 20 pixels is not drawn at all: no line, no ticks, no title.
  if (length < 20) return;
  const QFontMetricsF metrics = Metrics(m.axisFont, painter.device());
  painter.setPen(m.cubeColor);
  painter.setFont(m.axisFont);
  painter.drawLine(pa, pb);
  // Asks for about one tick per 2.5 text lines of length, and at least 2. minStep is 1 for the
  // cell axes and 0 for z.
  const std::vector<double> ticks = NiceTicks(lo, hi, std::max(2, int(length / (metrics.height() * 2.5))), minStep);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  // Outward: away from the cube's centre, across the axis.
  QPointF along = (pb - pa) / length;
  // The perpendicular to the axis, flipped if needed to point away from the cube's centre.
  QPointF out(-along.y(), along.x());
  const QPointF mid = (pa + pb) / 2;
  if (QPointF::dotProduct(out, mid - centre) < 0) out = -out;
  double labelReach = 0;
  for (double t : ticks) {
    // Ticks are placed at their fraction of lo to hi along the segment.
    const double f = hi > lo ? (t - lo) / (hi - lo) : 0;
    const QPointF p = pa + (pb - pa) * f;
    painter.drawLine(p, p + out * 4);
    const QString text = TickText(t, step);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // Place the label's nearest side 6 pixels out along Out.
    const double reach = std::abs(out.x()) * size.width() / 2 + std::abs(out.y()) * size.height() / 2;
    // The full label extent, so the title lands beyond the widest label.
    labelReach = std::max(labelReach, reach * 2);
    const QPointF at = p + out * (6 + reach);
    painter.drawText(QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width() + 1, size.height()),
                     Qt::AlignCenter, text);
  }
  if (title.isEmpty()) return;
  painter.save();
  const QPointF at = mid + out * (10 + labelReach + metrics.height() / 2);
  painter.translate(at);
  double angle = std::atan2(along.y(), along.x()) * 180 / 3.14159265358979;
  // The angle is folded into -90 to 90 degrees, so the title is never upside down.
  if (angle > 90) angle -= 180;
  if (angle < -90) angle += 180;
  painter.rotate(angle);
  const double width = metrics.horizontalAdvance(title);
  painter.drawText(QRectF(-width / 2, -metrics.height() / 2, width + 1, metrics.height()), Qt::AlignCenter, title);
  painter.restore();
}

void DrawAxes(QPainter& painter, const ViewProjection& v, const Chart3DModel& m) {
  const Facing f = FacingOf(v);
  const int cols = v.Columns(), rows = v.Rows();
  const double x0 = -0.5, x1 = cols - 0.5, y0 = -0.5, y1 = rows - 0.5, zlo = v.ZLow(), zhi = v.ZHigh();
  const QPointF centre = v.ProjectData((cols - 1) / 2.0, (rows - 1) / 2.0, (zlo + zhi) / 2);
  painter.save();
  // X along the floor's front edge (the one whose wall faces the eye), Y likewise.
  const double frontY = f.South(y0) ? y0 : f.North(y1) ? y1 : y0;
  const double frontX = f.West(x0) ? x0 : f.East(x1) ? x1 : x0;
  if (m.xAxisShown) DrawAxis(painter, v, m, {x0, frontY, zlo}, {x1, frontY, zlo}, 0, cols - 1, 1, centre, QString());
  if (m.yAxisShown) DrawAxis(painter, v, m, {frontX, y0, zlo}, {frontX, y1, zlo}, 0, rows - 1, 1, centre, QString());
  // Z up the vertical edge furthest left in the picture.
  const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  int left = 0;
  // Picks the floor corner that projects furthest left; the z axis stands on it.
  for (int k = 1; k < 4; ++k)
    if (v.ProjectData(xs[k], ys[k], zlo).x() < v.ProjectData(xs[left], ys[left], zlo).x()) left = k;
  DrawAxis(painter, v, m, {xs[left], ys[left], zlo}, {xs[left], ys[left], zhi}, zlo, zhi, 0, centre, m.zTitle);
  painter.restore();
}

std::vector<double> ZTicks(const ViewProjection& v, const Chart3DModel& m) {
  const QPointF a = v.ProjectData(-0.5, -0.5, v.ZLow()), b = v.ProjectData(-0.5, -0.5, v.ZHigh());
  const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
  // Measured with the font alone, not on the painter's device. The tick count uses the same
  // formula as DrawAxis on the corner at (-0.5, -0.5).
  const QFontMetricsF metrics(m.axisFont);
  return NiceTicks(v.ZLow(), v.ZHigh(), std::max(2, int(length / (metrics.height() * 2.5))));
}

// The flat view draws only an outline, so it needs 6 pixels. Otherwise the margin is three text
// lines plus 12 pixels.
double AxisMargin(const Chart3DModel& m, const QPaintDevice* device) {
  if (m.IsFlatView()) return 6;
  return Metrics(m.axisFont, device).height() * 3 + 12;
}

}  // namespace

Chart3DLayout LayoutChart3D(const Chart3DModel& m, const QRectF& bounds, const QPaintDevice* device) {
  Chart3DLayout l;
  l.bounds = bounds;
  QRectF rest = bounds.adjusted(kGap, kGap, -kGap, -kGap);
  PlaceTitles(m.header, m.footer, device, rest, l.header, l.footer);
  if (LegendShown(m) && rest.width() > 0 && rest.height() > 0) {
    const QSizeF size = LegendSize(m, device, rest.size());
    // The room as it was before the side legend took its share, kept for placing the legend
    // underneath instead.
    const QRectF room = rest;
    switch (m.legend.anchor) {
      case LegendAnchor::Left:
        l.legend = QRectF(rest.left(), rest.center().y() - size.height() / 2, size.width(), size.height());
        rest.setLeft(l.legend.right() + kGap);
        break;
      case LegendAnchor::Top:
        l.legend = QRectF(rest.center().x() - size.width() / 2, rest.top(), size.width(), size.height());
        rest.setTop(l.legend.bottom() + kGap);
        break;
      case LegendAnchor::Bottom:
        l.legend = QRectF(rest.center().x() - size.width() / 2, rest.bottom() - size.height(), size.width(), size.height());
        rest.setBottom(l.legend.top() - kGap);
        break;
      case LegendAnchor::Right:
      default:
        l.legend = QRectF(rest.right() - size.width(), rest.center().y() - size.height() / 2, size.width(), size.height());
        rest.setRight(l.legend.left() - kGap);
        break;
    }
    // A side legend in a tall, narrow window or report cell would squeeze the plot to a sliver:
    // the legend goes under the plot when that leaves the plot more room.
    if (Vertical(m.legend)) {
      const double sideRoom = std::min(rest.width(), rest.height());
      const double underRoom = std::min(room.width(), room.height() - size.height() - kGap);
      // Worked example: a window 200 wide and 800 tall with a legend 120 wide and 300 tall. Beside
      // the plot there is about 80 pixels of width; underneath there would be min(200, about 490)
      // = 200. That is more than 1.25 × 80, so the legend moves under the plot.
      if (underRoom > sideRoom * 1.25) {
        l.legend = QRectF(room.center().x() - size.width() / 2, room.bottom() - size.height(), size.width(), size.height());
        rest = room;
        rest.setBottom(l.legend.top() - kGap);
      }
    }
  }
  // Whole pixels, so the data image sits on the device's pixel grid.
  const QRect plot(QPoint(int(std::ceil(rest.left())), int(std::ceil(rest.top()))),
                   QPoint(int(std::floor(rest.right())) - 1, int(std::floor(rest.bottom())) - 1));
  // An empty plot becomes a zero-size rectangle at the top-left of the remaining room.
  l.plot = plot.isValid() ? QRectF(plot) : QRectF(rest.topLeft(), QSizeF(0, 0));
  // The axes' room stays a small share of a small plot (a narrow tiled window, a report cell
  // at printer resolution): the cube keeps three quarters of the plot's narrow side.
  l.axisMargin = std::min(AxisMargin(m, device), std::min(l.plot.width(), l.plot.height()) / 8);
  return l;
}

// Works in layout coordinates, which picking uses. RenderChart3D builds its own projection in
// image coordinates from (0, 0).
ViewProjection PlotProjection(const Chart3DModel& model, const Chart3DLayout& layout) {
  return ViewProjection(model, layout.plot, layout.axisMargin);
}

void RenderChart3D(QPainter& painter, const QRectF& bounds, const Chart3DModel& m, RenderQuality quality) {
  const Chart3DLayout l = LayoutChart3D(m, bounds, painter.device());
  painter.save();
  painter.fillRect(bounds, m.background);
  DrawTextBox(painter, l.header, m.header);
  DrawTextBox(painter, l.footer, m.footer);
  DrawLegend(painter, l.legend, m);
  // With no whole pixel of plot, only the texts and the legend are drawn.
  if (l.plot.width() < 1 || l.plot.height() < 1) {
    painter.restore();
    return;
  }

  QImage image(int(l.plot.width()), int(l.plot.height()), QImage::Format_RGB32);
  // Fills with the background so plot pixels the data leaves uncovered match the surroundings.
  image.fill(m.background);
  const ViewProjection v(m, QRectF(QPointF(0, 0), l.plot.size()), l.axisMargin);
  ImageRaster raster(image);
  const bool flat = m.IsFlatView();
  const bool data = !m.elevation.IsEmpty();
  if (flat) {
    // The grid's footprint is filled with the interior colour; the map is drawn over it.
    const QPointF corners[4] = {v.ProjectData(-0.5, -0.5, 0), v.ProjectData(v.Columns() - 0.5, -0.5, 0),
                                v.ProjectData(v.Columns() - 0.5, v.Rows() - 0.5, 0),
                                v.ProjectData(-0.5, v.Rows() - 0.5, 0)};
    raster.FillConvex(corners, 4, m.interiorColor.rgb() | 0xFF000000u);
    if (data) RasterFlat(image, v, m);
  } else {
    // Back walls, floor, data, ceiling: each step paints over the previous one.
    DrawBackWalls(raster, v, m, ZTicks(v, m));
    if (data) {
      if (m.floorZoned || m.floorLines) DrawPlane(raster, v, m, v.ZLow(), m.floorZoned, m.floorLines, false);
      if (m.drawingType == DrawingType::CellBlocks)
        DrawBlocks(raster, v, m, quality);
      else
        DrawSurface(raster, v, m, quality);
      if (m.ceilingZoned || m.ceilingLines) DrawPlane(raster, v, m, v.ZHigh(), m.ceilingZoned, m.ceilingLines, true);
    }
  }
  painter.drawImage(l.plot.topLeft(), image);

  // Moves the painter onto the image coordinates the projection uses. The clip keeps axis labels
  // inside the plot, where the axis margin leaves room for them.
  painter.translate(l.plot.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), l.plot.size()));
  if (flat) {
    painter.setPen(m.cubeColor);
    painter.setBrush(Qt::NoBrush);
    const QPointF corners[4] = {v.ProjectData(-0.5, -0.5, 0), v.ProjectData(v.Columns() - 0.5, -0.5, 0),
                                v.ProjectData(v.Columns() - 0.5, v.Rows() - 0.5, 0),
                                v.ProjectData(-0.5, v.Rows() - 0.5, 0)};
    painter.drawPolygon(corners, 4);
  } else {
    DrawAxes(painter, v, m);
  }
  painter.restore();
}

namespace {

// The first cell along the line of sight whose block (or, for a surface, whose height) the
// line meets. Cells are walked in the order the line crosses them.
bool CastRay(const Chart3DModel& m, const ViewProjection& v, const QPointF& point, double& hitX, double& hitY) {
  const GridView& g = m.elevation;
  const ViewProjection::Ray ray = v.Unproject(point);
  const Vec3 o = ray.origin, d = ray.direction;
  double t0 = ray.minT, t1 = 1e300;
  // Clips the ray's range of t to one axis of the cube. A ray parallel to that axis hits only if
  // it starts between the two planes.
  auto slab = [&](double origin, double dir, double lo, double hi) {
    if (std::abs(dir) < 1e-300) return origin >= lo && origin <= hi;
    double a = (lo - origin) / dir, b = (hi - origin) / dir;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  const double zlo = v.ZLow(), zhi = v.ZHigh();
  // The box runs from -0.5 to columns - 0.5, from -0.5 to rows - 0.5, and across the z range. The
  // ray starts no earlier than ray.minT.
  if (!slab(o.x, d.x, -0.5, g.columns - 0.5) || !slab(o.y, d.y, -0.5, g.rows - 0.5) || !slab(o.z, d.z, zlo, zhi))
    return false;

  const double base = Clamp(m.zOrigin, zlo, zhi);
  const bool blocks = m.drawingType == DrawingType::CellBlocks;
  double t = t0;
  const Vec3 start = o + d * t;
  // Clamped because the entry point may lie on the box's outer face.
  int c = std::clamp(int(std::floor(start.x + 0.5)), 0, g.columns - 1);
  int r = std::clamp(int(std::floor(start.y + 0.5)), 0, g.rows - 1);
  const int stepC = d.x > 0 ? 1 : -1, stepR = d.y > 0 ? 1 : -1;
  auto nextBoundary = [&](double origin, double dir, int cell, int step) {
    if (std::abs(dir) < 1e-300) return 1e300;
    // The t at which the ray leaves the current cell along this axis; the cell's boundary is half
    // a cell away.
    return ((cell + 0.5 * step) - origin) / dir;
  };
  // A straight line crosses at most columns + rows cell boundaries, which bounds the walk.
  for (int guard = 0; guard < g.columns + g.rows + 2; ++guard) {
    const double exitT = std::min({nextBoundary(o.x, d.x, c, stepC), nextBoundary(o.y, d.y, r, stepR), t1});
    const double value = g.At(c, r);
    if (!g.IsHole(value)) {
      const double top = Clamp(value, zlo, zhi);
      // A surface cell counts as a column from the floor up to its height; a block runs from the
      // origin to its value.
      const double bottom = blocks ? std::min(base, top) : zlo;
      const double upper = blocks ? std::max(base, top) : top;
      const double za = o.z + d.z * t, zb = o.z + d.z * exitT;
      // The ray's z range inside this cell overlaps the column.
      if (std::max(za, zb) >= bottom && std::min(za, zb) <= upper) {
        // Where the line enters the block: through its side, or through its top or bottom.
        double hit = t;
        // A ray entering from above hits the top; one entering from below hits the bottom;
        // otherwise it hits the side at t.
        if (za > upper && d.z != 0) hit = (upper - o.z) / d.z;
        else if (za < bottom && d.z != 0) hit = (bottom - o.z) / d.z;
        hit = std::clamp(hit, t, exitT);
        const Vec3 p = o + d * hit;
        // Kept inside the cell, just short of its upper edge, so rounding the result gives back c
        // and r.
        hitX = std::clamp(p.x, c - 0.5, c + 0.5 - 1e-9);
        hitY = std::clamp(p.y, r - 0.5, r + 0.5 - 1e-9);
        return true;
      }
    }
    if (exitT >= t1) return false;
    t = exitT;
    // Steps along the axis whose boundary comes first; a tie steps to the next column.
    if (nextBoundary(o.x, d.x, c, stepC) <= nextBoundary(o.y, d.y, r, stepR))
      c += stepC;
    else
      r += stepR;
    if (c < 0 || r < 0 || c >= g.columns || r >= g.rows) return false;
  }
  return false;
}

// A cell without data draws nothing: the line of sight finds it where it meets the floor.
bool FloorHole(const Chart3DModel& m, const ViewProjection& v, const QPointF& point, double& hitX, double& hitY) {
  const GridView& g = m.elevation;
  const ViewProjection::Ray ray = v.Unproject(point);
  // A ray parallel to the floor never meets it.
  if (std::abs(ray.direction.z) < 1e-12) return false;
  const double t = (v.ZLow() - ray.origin.z) / ray.direction.z;
  if (t < ray.minT) return false;
  const Vec3 p = ray.origin + ray.direction * t;
  if (p.x < -0.5 || p.y < -0.5 || p.x >= g.columns - 0.5 || p.y >= g.rows - 0.5) return false;
  // Only a hole counts here; over a cell with data the point stays off the data.
  if (!g.IsHole(g.At(int(p.x + 0.5), int(p.y + 0.5)))) return false;
  hitX = p.x;
  hitY = p.y;
  return true;
}

}  // namespace

PickResult PickChart3D(const Chart3DModel& m, const QRectF& bounds, const QPaintDevice* device, const QPointF& point) {
  const Chart3DLayout l = LayoutChart3D(m, bounds, device);
  PickResult result;
  // Tested in order legend, header, footer, plot; the first rectangle that contains the point
  // wins.
  if (l.legend.contains(point)) {
    result.region = RegionLegend;
  } else if (l.header.contains(point)) {
    result.region = RegionHeader;
  } else if (l.footer.contains(point)) {
    result.region = RegionFooter;
  } else if (l.plot.contains(point)) {
    result.region = RegionPlotArea;
    const GridView& g = m.elevation;
    if (g.IsEmpty()) return result;
    const ViewProjection v = PlotProjection(m, l);
    double x, y;
    if (m.IsFlatView()) {
      const QPointF p = v.UnprojectPlan(point);
      // In the flat view the point is unprojected straight onto the plan; there is no ray to
      // follow.
      if (p.x() < -0.5 || p.y() < -0.5 || p.x() >= g.columns - 0.5 || p.y() >= g.rows - 0.5) return result;
      // A cell without data is still a cell: it is picked as any other.
      x = p.x();
      y = p.y();
    } else if (!CastRay(m, v, point, x, y) && !FloorHole(m, v, point, x, y)) {
      return result;
    }
    result = {RegionDataPoint, x, y};
  }
  return result;
}

}  // namespace quorvan::charts
