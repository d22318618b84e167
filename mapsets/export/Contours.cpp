/*
 * Traces the class boundaries of a layer and writes them as filled regions of a MapInfo table.
 * TraceContours runs marching squares once per level over every cell and a border of outside
 * cells. It feeds each segment to a TLevelChains, which joins segments end to end into rings
 * listed with the newest chain first. WriteContourRegions then builds one region per level from
 * that level's rings and the next level's rings lying inside them, and adds it as a row with the
 * level's bounds or label. SaveContours checks the input, runs both into a staged file set under
 * one progress job, and commits only after writing returns.
 */
#include "mapsets/export/Contours.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>

#include "mapsets/model/Grid.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MITable.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/gridding/PointInRegion.h"
#include "mapsets/io/StagedFileSet.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Tolerance under which two points count as one; each coordinate must differ by less than it, so
// the match area is a square, not a circle.
constexpr double kSamePoint = 1e-12;

bool SamePoint(const TContourPoint& a, const TContourPoint& b) {
  return std::abs(a.X - b.X) < kSamePoint && std::abs(a.Y - b.Y) < kSamePoint;
}

// A chain that grows at both ends without moving its points: Front holds the points put in
// front of the first two, the nearest to them first; Back the first two and those appended.
struct TGrowingChain {
  // Points placed before the start, stored in reverse of the chain's order so that growing at the
  // front is a push_back.
  std::vector<TContourPoint> front;
  std::vector<TContourPoint> back;
  long long order = 0;  // place in the level's list: smaller comes first
  // Cleared when the chain is spliced into another; a dead chain keeps its slot so chain ids in
  // the end hash keep pointing at the right entries.
  bool alive = true;

  std::size_t Size() const { return front.size() + back.size(); }
  // Index i counts from the chain's first point: front read backwards, then back forwards; e.g.
  // front {p, q} and back {r, s} give q, p, r, s.
  const TContourPoint& At(std::size_t i) const {
    return i < front.size() ? front[front.size() - 1 - i] : back[i - front.size()];
  }
  // Last needs no front case: a live chain's back holds at least its first two points and only
  // grows.
  const TContourPoint& First() const { return front.empty() ? back.front() : front.back(); }
  const TContourPoint& Last() const { return back.back(); }
};

// The chains of one level. Segments join the chains whose ends they meet; ends are found
// through a hash of small squares around each end point, so joining costs the same however
// many chains there are, and the list order the tracing relies on is kept by `order`.
class TLevelChains {
 public:
  // The segment from Remembered to New.
  void AddContourSegment(const TContourPoint& remembered, const TContourPoint& point) {
    // Looks for a chain with an end at either point of the segment; when several match, the one
    // earliest in list order wins.
    const int taker = FirstChainWithEnd({remembered, point}, -1);
    if (taker < 0) {
      TGrowingChain chain;
      chain.back = {remembered, point};
      // Orders fall from -1 downwards, so each new chain sorts before every older one.
      chain.order = --counter_;
      chains_.push_back(std::move(chain));
      const int id = static_cast<int>(chains_.size()) - 1;
      Register(id, remembered);
      Register(id, point);
      return;
    }
    TGrowingChain& chain = chains_[static_cast<std::size_t>(taker)];
    TContourPoint attached;
    bool atFront = true;
    // The segment extends the chain at whichever end it meets, the first point checked before the
    // last; the segment's other point is the one added.
    if (SamePoint(chain.First(), point)) {
      attached = remembered;
    } else if (SamePoint(chain.First(), remembered)) {
      attached = point;
    } else {
      atFront = false;
      attached = SamePoint(chain.Last(), point) ? remembered : point;
    }
    // The end about to be covered leaves the hash before the push, since First or Last changes
    // with it.
    Unregister(taker, atFront ? chain.First() : chain.Last());
    (atFront ? chain.front : chain.back).push_back(attached);

    // The new end may touch another chain's end; that chain is then joined on, reversed when its
    // last point is the shared one. The taker is skipped so a chain meeting its own start is not
    // spliced into itself.
    const int other = FirstChainWithEnd({attached, attached}, taker);
    if (other >= 0) {
      TGrowingChain& spliced = chains_[static_cast<std::size_t>(other)];
      Unregister(other, spliced.First());
      Unregister(other, spliced.Last());
      // Continue the line from the shared point, which so occurs twice.
      const bool fromFirst = SamePoint(spliced.First(), attached);
      const std::size_t n = spliced.Size();
      std::vector<TContourPoint>& end = atFront ? chain.front : chain.back;
      end.reserve(end.size() + n);
      for (std::size_t i = 0; i < n; ++i) end.push_back(spliced.At(fromFirst ? i : n - 1 - i));
      spliced = TGrowingChain();
      spliced.alive = false;
    }
    // Registers the end on the grown side, which after a splice is the far end of the chain taken
    // in.
    Register(taker, atFront ? chain.First() : chain.Last());
  }

  // Copies the live chains into plain point lists sorted by order, so the newest chain comes
  // first.
  std::vector<TContourChain> Chains() const {
    std::vector<const TGrowingChain*> alive;
    for (const TGrowingChain& chain : chains_)
      if (chain.alive) alive.push_back(&chain);
    std::sort(alive.begin(), alive.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<TContourChain> out;
    out.reserve(alive.size());
    for (const TGrowingChain* chain : alive) {
      TContourChain& points = out.emplace_back();
      points.reserve(chain->Size());
      for (std::size_t i = 0; i < chain->Size(); ++i) points.push_back(chain->At(i));
    }
    return out;
  }

 private:
  static constexpr double kScale = 1024;  // squares of 1/1024 of a cell

  // Floor rather than truncation keeps squares one unit wide around zero: 3.5 gives 3584, -0.001
  // gives -2.
  static std::int64_t Square(double v) { return static_cast<std::int64_t>(std::floor(v * kScale)); }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    // Packs the low 32 bits of each square index into one key; negative indices wrap but stay
    // distinct within 32 bits.
    return std::uint64_t(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
  }

  // A multimap: two chains can have ends in one square, and one chain can have both its ends
  // there.
  void Register(int id, const TContourPoint& p) { ends_.emplace(Key(Square(p.X), Square(p.Y)), id); }

  // Removes one entry of that chain for the square; when both its ends share the square, the other
  // entry stays.
  void Unregister(int id, const TContourPoint& p) {
    auto [from, to] = ends_.equal_range(Key(Square(p.X), Square(p.Y)));
    for (auto it = from; it != to; ++it) {
      if (it->second == id) {
        ends_.erase(it);
        return;
      }
    }
  }

  // Among the live chains but Skip, the first in list order with an end at one of Points,
  // looking in every square that a point within the tolerance can lie in; -1 when none.
  int FirstChainWithEnd(std::initializer_list<TContourPoint> points, int skip) const {
    int best = -1;
    for (const TContourPoint& p : points) {
      // The span p ± kSamePoint covers one square, or two when p lies next to a square border, so
      // matches across the border are still found.
      for (std::int64_t x = Square(p.X - kSamePoint); x <= Square(p.X + kSamePoint); ++x) {
        for (std::int64_t y = Square(p.Y - kSamePoint); y <= Square(p.Y + kSamePoint); ++y) {
          auto [from, to] = ends_.equal_range(Key(x, y));
          for (auto it = from; it != to; ++it) {
            const int id = it->second;
            if (id == skip) continue;
            const TGrowingChain& chain = chains_[static_cast<std::size_t>(id)];
            // Passes over candidates not earlier in list order than the best so far, keeping the
            // earliest match.
            if (best >= 0 && chain.order >= chains_[static_cast<std::size_t>(best)].order) continue;
            // The square only narrows the search; the exact SamePoint test decides.
            if (SamePoint(chain.First(), p) || SamePoint(chain.Last(), p)) best = id;
          }
        }
      }
    }
    return best;
  }

  std::vector<TGrowingChain> chains_;
  std::unordered_multimap<std::uint64_t, int> ends_;
  long long counter_ = 0;
};

// Where an edge from P (value p) to Q (value q) meets Level, from the lower corner.
TContourPoint Crossing(double level, double p, double q, TContourPoint from, TContourPoint to) {
  // Ordering so p is the lower value gives the same point for an edge whichever square reads it.
  if (p > q) {
    std::swap(p, q);
    std::swap(from, to);
  }
  // Callers pass only edges Crossed accepts, so q > p and t lies in [0, 1); e.g. level 5, p 3, q 7
  // gives t 0.5, the edge's midpoint.
  const double t = (level - p) / (q - p);
  return {from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)};
}

// Half-open: a corner exactly at the level counts as at or above it, so each corner falls on one
// side and an edge with equal ends is never crossed.
bool Crossed(double level, double p, double q) { return std::min(p, q) <= level && level < std::max(p, q); }

struct TBox {
  double minX, minY, maxX, maxY;
  bool Holds(const TContourPoint& p) const { return p.X >= minX && p.X <= maxX && p.Y >= minY && p.Y <= maxY; }
};

// Needs a non-empty chain, as it starts from the first point.
TBox BoxOf(const TContourChain& chain) {
  TBox box{chain.front().X, chain.front().Y, chain.front().X, chain.front().Y};
  for (const TContourPoint& p : chain) {
    box.minX = std::min(box.minX, p.X);
    box.maxX = std::max(box.maxX, p.X);
    box.minY = std::min(box.minY, p.Y);
    box.maxY = std::max(box.maxY, p.Y);
  }
  return box;
}

// Throws when the theme has no ranges, the set has no cells, or the cell matrix does not reach
// index Columns and Rows, which the 1-based cell reads need.
void CheckContourInput(const TGrid& layer, const TGridTheme& theme, const char* routine) {
  const TGridSet& set = layer.GridSet();
  if (theme.GetRangeCount() == 0) throw std::runtime_error(std::string(routine) + ": the theme has no ranges.");
  if (set.Columns() < 1 || set.Rows() < 1) throw std::runtime_error(std::string(routine) + ": the layer has no cells.");
  if (layer.Cells().Length() < set.Columns() + 1 || layer.Cells().ColumnLength() < set.Rows() + 1)
    throw std::runtime_error(std::string(routine) + ": the layer does not cover its map set.");
}

// Decimal fields as wide as the widest bound needs (7, as ever, for bounds up to 9999.99).
int DecimalWidth(const std::vector<TContourLevel>& levels) {
  std::size_t width = 7;
  for (const TContourLevel& level : levels)
    for (double v : {level.Value, level.Value + level.Width}) width = std::max(width, FormatFixed(v, 2).size());
  return static_cast<int>(std::min<std::size_t>(width, 20));
}

// The "from to to" text of a level.
std::string RangeText(const TContourLevel& level) {
  return FormatGeneral(level.Value, 6) + " to " + FormatGeneral(level.Value + level.Width, 6);
}

// The "Range" field as wide as its longest text needs (20, as ever, for short bounds).
int RangeWidth(const std::vector<TContourLevel>& levels) {
  std::size_t width = 20;
  for (const TContourLevel& level : levels) width = std::max(width, RangeText(level).size());
  return static_cast<int>(width);
}

// Writes one region per level: level k's rings filled with range k's colour, or white for the
// level above the last range, with From, To and Range fields for a numeric layer or one Value
// label otherwise.
void WriteContourRegions(const QString& fileName, const TGrid& layer, const TGridTheme& theme,
                         const std::vector<TContourLevel>& levels,
                         const std::vector<std::vector<TContourChain>>& chains) {
  const TGridSet& set = layer.GridSet();
  const int n = theme.GetRangeCount();
  TMapFile file(fileName, TMapFile::kMapInfoTable, TMapFile::kNativeTable);
  if (layer.Numeric()) {
    const int width = DecimalWidth(levels);
    file.AddField(QStringLiteral("From"), QStringLiteral("Decimal"), width, 2);
    file.AddField(QStringLiteral("To"), QStringLiteral("Decimal"), width, 2);
    file.AddField(QStringLiteral("Range"), QStringLiteral("Char"), RangeWidth(levels), 0);
  } else {
    file.AddField(QStringLiteral("Value"), QStringLiteral("Char"), 30, 0);
  }
  file.CreateFiles(QStringLiteral("Quorvan"));
  TMITable& table = file.Table();
  TMIRegionHandler& region = table.RegionHandler();

  auto addPolygon = [&](const TContourChain& chain) {
    TMIPoly& polygon = region.GetPolygon(region.AddPolygon());
    auto add = [&](const TContourPoint& p) {
      // Index units map to degrees with cell c's centre half a cell from the origin: X 1 gives
      // OriginLon + 0.5 cell widths.
      polygon.SetVertex(polygon.AddVertex(), {set.OriginLon() + (p.X - 0.5) * set.CellWidthDeg(),
                                              set.OriginLat() + (p.Y - 0.5) * set.CellHeightDeg()});
    };
    for (const TContourPoint& p : chain) add(p);
    // Repeats the first point to close the polygon.
    add(chain.front());
  };

  host::IProgress& progress = host::Progress();
  for (int k = 0; k <= n; ++k) {
    // Fills the second half of the bar after tracing's first: k 0 gives 50, k = n gives 100.
    progress.SetPosition(k * 100 / (n * 2) + 50);
    progress.ProcessEvents();
    region.NewRegion();
    region.SetPen({1, 2, 0, 0});
    region.SetBrush({2, k < n ? ColorToRGBValue(theme.GetRangeColor(k)) : 0xFFFFFF, 0, 0});

    const std::vector<TContourChain>& outer = chains[static_cast<std::size_t>(k)];
    // Chains holds n + 2 lists, the last empty, so k + 1 is always in range and the top level gets
    // no holes.
    const std::vector<TContourChain>& inner = chains[static_cast<std::size_t>(k) + 1];
    std::vector<TBox> boxes;
    boxes.reserve(outer.size());
    for (const TContourChain& chain : outer) boxes.push_back(BoxOf(chain));
    for (std::size_t o = 0; o < outer.size(); ++o) {
      addPolygon(outer[o]);
      for (const TContourChain& chain : inner)
        if (boxes[o].Holds(chain[1]) && RingInsideRing(chain, outer[o])) addPolygon(chain);
    }
    // A level with no rings writes no row.
    if (region.GetPolygonCount() == 0) continue;

    QString text;
    if (layer.Numeric()) {
      const TContourLevel& level = levels[static_cast<std::size_t>(k)];
      text = QString::fromStdString(FormatGeneral(level.Value, 6) + '\t' + FormatGeneral(level.Value + level.Width, 6) +
                                    '\t' + RangeText(level));
    } else if (k < n) {
      text = theme.GetRangeLabel(k);
    }
    table.AddRow(text, *region.Region());
  }
  file.CloseFiles();
}

}  // namespace

// Numeric: range k's minimum, as wide as the range, then the last range's maximum with width 1.
// Categorical: k - 0.01 with width 1 for k from 0 to n, just below each whole value.
std::vector<TContourLevel> ContourLevels(const TGrid& layer, const TGridTheme& theme) {
  const int n = theme.GetRangeCount();
  std::vector<TContourLevel> levels;
  levels.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    if (!layer.Numeric())
      levels.push_back({k - 0.01, 1});
    else if (k < n)
      levels.push_back({theme.GetRangeMin(k), theme.GetRangeMax(k) - theme.GetRangeMin(k)});
    else
      levels.push_back({theme.GetRangeMax(n - 1), 1});
  }
  return levels;
}

bool RingInsideRing(const TContourChain& inner, const TContourChain& outer) {
  // Tests a single point of Inner, its second; a ring of fewer than two points is never inside.
  return inner.size() >= 2 && PointInRing(outer, inner[1].X, inner[1].Y);
}

std::vector<std::vector<TContourChain>> TraceContours(const TGrid& layer, const TGridTheme& theme) {
  CheckContourInput(layer, theme, "TraceContours");
  const TGridSet& set = layer.GridSet();
  const int columns = set.Columns(), rows = set.Rows(), n = theme.GetRangeCount();
  const double outside = theme.GetRangeMin(0) - 1;
  const TMatrixDouble& cells = layer.Cells();
  // Reading through v keeps the border squares, which touch indices 0 and Columns + 1 or Rows + 1,
  // off the cell matrix.
  auto v = [&](int i, int j) {
    if (i < 1 || i > columns || j < 1 || j > rows) return outside;
    const double value = cells[i][static_cast<std::size_t>(j)];
    return IsNullCellValue(value) ? outside : value;
  };

  const std::vector<TContourLevel> levels = ContourLevels(layer, theme);
  std::vector<std::vector<TContourChain>> out;
  out.reserve(levels.size() + 1);
  host::IProgress& progress = host::Progress();
  for (int k = 0; k <= n; ++k) {
    const double level = levels[static_cast<std::size_t>(k)].Value;
    TLevelChains chains;
    // Squares run with their lower-left corner from 0 to Columns + 1, and below from Rows + 1 down
    // to 0, so the squares half outside the grid are traced too.
    for (int i = 0; i <= columns + 1; ++i) {
      // Once a column of squares: each one takes microseconds, a message pass far longer.
      progress.SetPosition(static_cast<int>((i + static_cast<long long>(columns) * k) * 100 /
                                            (static_cast<long long>(columns) * n * 2)));
      progress.ProcessEvents();
      for (int j = rows + 1; j >= 0; --j) {
        const double a = v(i, j), b = v(i, j + 1), c = v(i + 1, j), d = v(i + 1, j + 1);
        // Skips squares the level does not pass through, by the same half-open rule as Crossed.
        if (!(std::min({a, b, c, d}) <= level && level < std::max({a, b, c, d}))) continue;
        // Corners: a lower left, b upper left, c lower right, d upper right; the diagonal runs
        // from c to b.
        const TContourPoint pa{double(i), double(j)}, pb{double(i), double(j + 1)};
        const TContourPoint pc{double(i + 1), double(j)}, pd{double(i + 1), double(j + 1)};
        const bool left = Crossed(level, a, b), top = Crossed(level, b, d);
        const bool right = Crossed(level, c, d), bottom = Crossed(level, a, c);
        const bool diagonal = Crossed(level, c, b);
        auto at = [&](char edge) {
          switch (edge) {
            case 'l':
              return Crossing(level, a, b, pa, pb);
            case 't':
              return Crossing(level, b, d, pb, pd);
            case 'r':
              return Crossing(level, c, d, pc, pd);
            default:
              return Crossing(level, a, c, pa, pc);
          }
        };
        // With left crossed, it pairs with bottom when the diagonal is not crossed, else with
        // right when top is not, else with top. Otherwise top pairs with right or bottom, and
        // failing both only c differs and right meets bottom.
        if (left) {
          chains.AddContourSegment(at('l'), at(!diagonal ? 'b' : !top ? 'r' : 't'));
          // A saddle: the diagonal joins b and c, so the corners a and d are cut off alike.
          if (!diagonal && top && right) chains.AddContourSegment(at('t'), at('r'));
        } else if (top) {
          chains.AddContourSegment(at('t'), at(!diagonal ? 'r' : 'b'));
        } else if (right && diagonal && bottom) {
          chains.AddContourSegment(at('r'), at('b'));
        }
      }
    }
    out.push_back(chains.Chains());
  }
  // The empty list the writer reads as the rings of level n + 1.
  out.emplace_back();
  return out;
}

void TGrid::SaveContours(const QString& fileName, const TGridTheme& theme) const {
  CheckContourInput(*this, theme, "SaveContours");
  // Writing goes to staged.Path(); Commit is reached only if tracing and writing return without
  // throwing.
  TStagedFileSet staged(fileName, TMapFile::FileExtensions(TMapFile::kMapInfoTable));
  {
    // The job lives in the inner block so it ends before Commit.
    const host::ProgressJob job(QStringLiteral("Saving Contours"), QFileInfo(fileName).fileName());
    const std::vector<std::vector<TContourChain>> chains = TraceContours(*this, theme);
    // Levels are recomputed from the same layer and theme, so they match those the tracing used.
    WriteContourRegions(staged.Path(), *this, theme, ContourLevels(*this, theme), chains);
  }
  staged.Commit();
}

}  // namespace quorvan
