// LoadMapSet: the reading half of the map-set file. The whole file is read and checked into
// staged layers and sections first; only then does the set take them and the windows open,
// so a file that fails to read leaves the set as it was.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/FontText.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/io/MapSetFileFormat.h"
#include "mapsets/model/Categories.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/io/WindowsLatin1.h"
#include "platform/files/PendingCommit.h"
#include "platform/files/RegularFile.h"
#include "platform/host/Services.h"
#include "platform/memory/HugePageAllocator.h"
#include "platform/parallel/Blocks.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace mapsetfile;

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Numbers token by token (blanks and line ends between them do not count) and text items as
// whole lines, through a buffer of its own so that files of millions of lines stream.
class OgsReader {
 public:
  OgsReader(QFile& file, QString displayName) : file_(file), name_(std::move(displayName)), buf_(1 << 20) {}

  double ReadDouble(const char* what) {
    const std::string_view token = NextToken(what);
    double v = 0;
    if (!ParseDouble(token, v)) Fail(QStringLiteral("%1 is not a number (\"%2\")").arg(what, Shown(token)));
    return v;
  }

  int ReadInt(const char* what) {
    const std::string_view token = NextToken(what);
    int v = 0;
    if (!ParseInt(token, v)) Fail(QStringLiteral("%1 is not a whole number (\"%2\")").arg(what, Shown(token)));
    return v;
  }

  template <class Options, std::size_t N>
  void ReadFields(Options& options, const std::array<IntField<Options>, N>& fields, const char* what) {
    for (const IntField<Options>& field : fields) SetField(options, field, ReadInt(what));
  }

  // The rest of the current line, its line end consumed. A line that does not begin before
  // the end of the file is missing.
  QString ReadLine(const char* what) {
    if (atLineStart_ && AtEnd()) Fail(QStringLiteral("the file ends where %1 was expected").arg(what));
    return Decode(TakeLine());
  }

  // Up to Want numbers into Out, at least one; the count read. The buffered whole tokens are
  // cut at blanks into pieces parsed on all cores, then taken in file order. A token that is
  // not a number sends the batch through ReadDouble, which names its line.
  std::size_t ReadDoubles(double* out, std::size_t want, const char* what) {
    if (want == 0) return 0;
    TopUp();
    std::size_t limit = end_;
    if (!eof_)
      while (limit > pos_ && !IsBlank(buf_[limit - 1])) --limit;
    constexpr std::size_t kPieceBytes = std::size_t(1) << 16;
    if (limit - pos_ < 2 * kPieceBytes) {
      out[0] = ReadDouble(what);
      return 1;
    }
    // The pieces keep their values' memory from call to call: a fresh vector a piece cost a
    // map and unmap of its pages each time, and the faults and TLB flushes were a fifth of a load.
    std::vector<Piece>& pieces = pieces_;
    pieces.resize((limit - pos_) / kPieceBytes);
    for (Piece& piece : pieces) {
      piece.values.clear();
      piece.lines = 0;
      piece.failed = false;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      std::size_t b = k == 0 ? pos_ : pos_ + k * kPieceBytes;
      while (k > 0 && b < limit && !IsBlank(buf_[b])) ++b;
      pieces[k].begin = b;
      if (k > 0) pieces[k - 1].end = b;
    }
    pieces.back().end = limit;
    ForEachIndex(0, std::int64_t(pieces.size()), [&](std::int64_t k) {
      Piece& piece = pieces[std::size_t(k)];
      const char* p = buf_.data() + piece.begin;
      const char* const e = buf_.data() + piece.end;
      for (;;) {
        while (p < e && IsBlank(*p)) piece.lines += *p++ == '\n';
        if (p == e) break;
        const char* t = p;
        while (p < e && !IsBlank(*p)) ++p;
        double v = 0;
        if (!ParseDouble(std::string_view(t, std::size_t(p - t)), v)) {
          piece.failed = true;
          return;
        }
        piece.values.push_back(v);
      }
    });
    // The pieces taken whole go to Out on all cores; the piece where the batch stops is taken
    // below, token by token where it must be.
    std::size_t got = 0, whole = 0;
    std::vector<std::size_t>& starts = starts_;
    starts.resize(pieces.size());
    for (; whole + 1 < pieces.size(); ++whole) {
      const Piece& piece = pieces[whole];
      if (piece.failed || got + piece.values.size() >= want) break;
      starts[whole] = got;
      got += piece.values.size();
      line_ += piece.lines;
    }
    ForEachIndex(0, std::int64_t(whole), [&](std::int64_t k) {
      const Piece& piece = pieces[std::size_t(k)];
      std::copy(piece.values.begin(), piece.values.end(), out + starts[std::size_t(k)]);
    });
    if (whole > 0) {
      pos_ = pieces[whole - 1].end;
      atLineStart_ = false;
    }
    for (std::size_t i = whole; i < pieces.size(); ++i) {
      const Piece& piece = pieces[i];
      // A piece that is not all numbers is read token by token from its start, so that the
      // token that fails is reported with its line.
      if (piece.failed) {
        while (got < want) out[got++] = ReadDouble(what);
        return got;
      }
      const std::size_t take = std::min(piece.values.size(), want - got);
      std::copy_n(piece.values.begin(), take, out + got);
      got += take;
      if (take < piece.values.size() || got == want || &piece == &pieces.back()) {
        // Past the last token taken, counting its lines as NextToken does.
        std::size_t k = piece.begin, tokens = 0;
        while (tokens < take) {
          while (IsBlank(buf_[k])) {
            if (buf_[k] == '\n') ++line_;
            ++k;
          }
          while (k < piece.end && !IsBlank(buf_[k])) ++k;
          ++tokens;
        }
        if (take > 0) atLineStart_ = false;
        pos_ = k;
        return got;
      }
      line_ += piece.lines;
      pos_ = piece.end;
      atLineStart_ = false;
    }
    return got;
  }

  // Skips the rest of the current line; nothing at the end of the file.
  void SkipLine() {
    if (!AtEnd()) TakeLine();
  }

  bool AtEnd() { return pos_ == end_ && !Refill(); }
  qint64 Consumed() const { return dropped_ + qint64(pos_); }

  [[noreturn]] void Fail(const QString& problem) const {
    throw EMapSetFileError(QStringLiteral("The map set file \"%1\" cannot be read: line %2: %3.")
                               .arg(name_)
                               .arg(line_)
                               .arg(problem));
  }

 private:
  static QString Shown(std::string_view token) {
    return QString::fromUtf8(token.data(), qsizetype(std::min<std::size_t>(token.size(), 40)));
  }

  std::string_view NextToken(const char* what) {
    for (;;) {
      while (pos_ < end_ && IsBlank(buf_[pos_])) {
        if (buf_[pos_] == '\n') {
          ++line_;
          atLineStart_ = true;
        }
        ++pos_;
      }
      if (pos_ < end_) break;
      if (!Refill()) Fail(QStringLiteral("the file ends where %1 was expected").arg(what));
    }
    std::size_t k = pos_;
    for (;;) {
      while (k < end_ && !IsBlank(buf_[k])) ++k;
      if (k < end_) break;
      const std::size_t offset = k - pos_;
      const bool more = Refill();  // moves the unread bytes to the front even at the end
      k = pos_ + offset;
      if (!more) break;
    }
    const std::string_view token(buf_.data() + pos_, k - pos_);
    pos_ = k;
    atLineStart_ = false;
    return token;
  }

  // The bytes up to the line end (CR LF or LF), which is consumed.
  std::string_view TakeLine() {
    std::size_t k = pos_;
    bool found = false;
    for (;;) {
      const void* nl = std::memchr(buf_.data() + k, '\n', end_ - k);
      if (nl) {
        k = std::size_t(static_cast<const char*>(nl) - buf_.data());
        found = true;
        break;
      }
      const std::size_t offset = end_ - pos_;
      if (!Refill()) {
        k = end_;
        break;
      }
      k = pos_ + offset;
    }
    std::string_view line(buf_.data() + pos_, k - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = found ? k + 1 : k;
    if (found) ++line_;
    atLineStart_ = true;
    return line;
  }

  // Moves the unread bytes to the front, growing the buffer when they fill it, and reads
  // more. False at the end of the file.
  bool Refill() {
    if (eof_) return false;
    if (pos_ > 0) {
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      dropped_ += qint64(pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    const qint64 n = file_.read(buf_.data() + end_, qint64(buf_.size() - end_));
    if (n < 0) Fail(QStringLiteral("the file could not be read: %1").arg(file_.errorString()));
    if (n == 0) {
      eof_ = true;
      return false;
    }
    end_ += std::size_t(n);
    return true;
  }

  // Reads until the buffer is full or the file ends, growing it to 16 MB for the cells.
  void TopUp() {
    constexpr std::size_t kCellBuffer = std::size_t(16) << 20;
    if (buf_.size() < kCellBuffer) buf_.resize(kCellBuffer);
    if (eof_ || end_ - pos_ >= buf_.size() / 2) return;
    if (pos_ > 0) {
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      dropped_ += qint64(pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    while (end_ < buf_.size()) {
      const qint64 n = file_.read(buf_.data() + end_, qint64(buf_.size() - end_));
      if (n < 0) Fail(QStringLiteral("the file could not be read: %1").arg(file_.errorString()));
      if (n == 0) {
        eof_ = true;
        return;
      }
      end_ += std::size_t(n);
    }
  }

  // UTF-8; a line that is not (a file from the earlier program) is Windows Latin 1.
  static QString Decode(std::string_view bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? FromWindowsLatin1(bytes) : text;
  }

  struct Piece {
    std::size_t begin = 0, end = 0;
    std::vector<double> values;
    int lines = 0;  // line ends in the piece
    bool failed = false;
  };

  QFile& file_;
  QString name_;
  BigVector<char> buf_;  // 16 MB for the cells: huge pages, not cleared before the file fills them
  std::vector<Piece> pieces_;
  std::vector<std::size_t> starts_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  qint64 dropped_ = 0;
  bool eof_ = false;
  bool atLineStart_ = true;
  int line_ = 1;
};

// A section's layers are positions in the file until the layers join the set and get ids.
struct SurfaceSection {
  TChartWindowState state;
  int layer = 0;
  int overlay = 0;  // 0: none
  bool windowOpen = true;
};

struct GraphSection {
  TGraphWindowState state;
  int layer = 0;
  int secondLayer = 0;
};

using Section = std::variant<std::monostate, SurfaceSection, GraphSection>;  // monostate: unknown keyword

// Fields of the view, mesh and z lines that a section may lack: a line that has them sets
// them, a section without them reuses the last values read; before any, all are 0.
struct CarriedFields {
  int rowMeshFilter = 0;
  int colMeshFilter = 0;
  bool isRowMeshed = false;
  bool isColMeshed = false;
  double zMin = 0;
  double zMax = 0;
  bool zDefaultScale = false;
};

// The two whole numbers after the first blank of Rest (trimmed), or false when it has none.
bool SplitPair(OgsReader& in, const QString& rest, const char* what, int& first, int& second) {
  const QString trimmed = rest.trimmed();
  const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
  if (blank < 0) return false;
  if (!ParseInt(trimmed.left(blank).toStdString(), first) ||
      !ParseInt(trimmed.mid(blank + 1).toStdString(), second))
    in.Fail(QStringLiteral("%1 are not whole numbers (\"%2\")").arg(what, trimmed.left(40)));
  return true;
}

void CheckLayerIndex(OgsReader& in, int index, int layerCount, bool zeroAllowed, const char* what) {
  if ((zeroAllowed && index == 0) || (index >= 1 && index <= layerCount)) return;
  in.Fail(QStringLiteral("%1 %2 is not a layer of the map set, which has %3").arg(what).arg(index).arg(layerCount));
}

TWindowPlacement ReadPlacement(OgsReader& in) {
  TWindowPlacement p;
  p.Top = in.ReadInt("the window's top");
  p.Left = in.ReadInt("the window's left");
  p.Height = in.ReadInt("the window's height");
  p.Width = in.ReadInt("the window's width");
  p.WindowState = in.ReadInt("the window's state");
  in.SkipLine();
  return p;
}

void ReadFont(OgsReader& in, TFont& font, const char* what) {
  StringToFont(in.ReadLine(what), font);  // text that is not a font keeps the last one
}

SurfaceSection ReadSurfaceSection(OgsReader& in, bool newer, TChartOptions& options, CarriedFields& carried,
                                  int layerCount) {
  SurfaceSection section;
  TChartWindowState& s = section.state;
  TChartOptions& o = options;
  o.Xrot3d = in.ReadDouble("the X rotation");
  o.Yrot3d = in.ReadDouble("the Y rotation");
  o.Zrot3d = in.ReadDouble("the Z rotation");
  o.FScaleFactor = in.ReadDouble("the scale factor");
  o.FHorizontalShift = in.ReadDouble("the horizontal shift");
  o.FVerticalShift = in.ReadDouble("the vertical shift");
  o.LegendPos = in.ReadInt("the legend position");
  int rowFilter = 0, colFilter = 0;
  if (SplitPair(in, in.ReadLine("the mesh filters"), "the mesh filters", rowFilter, colFilter)) {
    carried.rowMeshFilter = rowFilter == 0 ? 1 : rowFilter;
    carried.colMeshFilter = colFilter == 0 ? 1 : colFilter;
  }
  o.RowMeshFilter = carried.rowMeshFilter;
  o.ColMeshFilter = carried.colMeshFilter;

  in.ReadFields(o, kSurfaceSwitches, "a display switch");
  section.windowOpen = in.ReadLine("the window-open flag") != QLatin1String(" N");

  in.ReadFields(o, kSurfaceMesh, "a mesh or legend switch");
  int rowMeshed = 0, colMeshed = 0;
  if (SplitPair(in, in.ReadLine("the row and column mesh switches"), "the row and column mesh switches", rowMeshed,
                colMeshed)) {
    carried.isRowMeshed = rowMeshed != 0;
    carried.isColMeshed = colMeshed != 0;
  }
  o.IsRowMeshed = carried.isRowMeshed;
  o.IsColMeshed = carried.isColMeshed;

  s.Title.clear();
  if (newer) {
    s.Title = in.ReadLine("the chart title");
    in.ReadFields(o, kSurfaceTitle, "a title setting");
    in.SkipLine();
    in.ReadFields(o, kSurfaceLegend, "a legend setting");
    in.SkipLine();
    carried.zMin = in.ReadDouble("the z minimum");
    carried.zMax = in.ReadDouble("the z maximum");
    in.ReadFields(o, kSurfaceZAxis, "a z-axis setting");
    carried.zDefaultScale = in.ReadInt("the default z scale switch") != 0;
    in.ReadFields(o, kSurfaceZColors, "a z-axis colour");
    in.SkipLine();
    ReadFont(in, o.TitleFont, "the title font");
    ReadFont(in, o.LegendFont, "the legend font");
  }
  s.ZMin = carried.zMin;
  s.ZMax = carried.zMax;
  s.ZDefaultScale = carried.zDefaultScale;
  s.Placement = ReadPlacement(in);

  section.layer = in.ReadInt("the layer index");
  section.overlay = in.ReadInt("the overlay layer index");
  CheckLayerIndex(in, section.layer, layerCount, false, "the layer");
  CheckLayerIndex(in, section.overlay, layerCount, true, "the overlay layer");
  const int ranges = in.ReadInt("the number of ranges");
  if (ranges < 0) in.Fail(QStringLiteral("the number of ranges is negative (%1)").arg(ranges));
  TGridTheme& t = s.Theme;
  const int interpolate = in.ReadInt("the interpolation method");
  if (interpolate < 0 || interpolate > 255)
    in.Fail(QStringLiteral("the interpolation method %1 is not one of the program's").arg(interpolate));
  t.SetInterpolateMethod(static_cast<std::uint8_t>(interpolate));
  t.SetUseAllOthersColor(in.ReadInt("the all-others switch") != 0);
  t.SetOtherColor(in.ReadInt("the all-others colour"));
  const int mode = in.ReadInt("the calculation mode");
  if (mode < 0 || mode >= CalculationModeCount)
    in.Fail(QStringLiteral("the calculation mode %1 is not one of the program's").arg(mode));
  t.SetCalculationMode(static_cast<TCalculationMode>(mode));
  t.SetRoundBy(in.ReadDouble("the rounding step"));
  in.SkipLine();
  for (int i = 0; i < ranges; ++i) {
    TRangeItem& r = t.AddRange();
    r.SetMinValue(in.ReadDouble("a range's lower bound"));
    r.SetMaxValue(in.ReadDouble("a range's upper bound"));
    r.SetColor(in.ReadInt("a range's colour"));
    r.SetFixed(in.ReadInt("a range's fixed switch") != 0);
    r.SetValue(in.ReadDouble("a range's category value"));
    in.SkipLine();
    r.SetLabel(in.ReadLine("a range's label"));
  }
  in.SkipLine();
  t.SetChanged(false);
  s.ChartOptions = o;
  return section;
}

GraphSection ReadGraphSection(OgsReader& in, TGraphOptions& options, int layerCount) {
  GraphSection section;
  TGraphWindowState& s = section.state;
  TGraphOptions& o = options;
  in.ReadFields(o, kGraphSymbols, "a histogram or symbol setting");
  in.SkipLine();
  s.Kind = in.ReadInt("the graph kind");
  section.layer = in.ReadInt("the graph's layer");
  section.secondLayer = in.ReadInt("the graph's second layer");
  for (int& v : s.ViewValues) v = in.ReadInt("a view value");
  if (s.Kind == int(TGraphKind::ScatterPlot) || s.Kind == int(TGraphKind::Histogram))
    CheckLayerIndex(in, section.layer, layerCount, false, "the graph's layer");
  if (s.Kind == int(TGraphKind::ScatterPlot))
    CheckLayerIndex(in, section.secondLayer, layerCount, false, "the graph's second layer");
  in.SkipLine();
  s.HeaderText = in.ReadLine("the graph header");
  in.ReadFields(o, kGraphTitle, "a title setting");
  in.SkipLine();
  s.FooterText = in.ReadLine("the graph footer");
  in.ReadFields(o, kGraphFooter, "a footer setting");
  in.SkipLine();
  in.ReadFields(o, kGraphColors, "a graph colour");
  in.SkipLine();
  in.ReadFields(o, kGraphLine, "a line setting");
  in.SkipLine();
  ReadFont(in, o.TitleFont, "the title font");
  ReadFont(in, o.FooterFont, "the footer font");
  ReadFont(in, o.AxisFont, "the axis font");
  s.Placement = ReadPlacement(in);
  in.SkipLine();
  s.GraphOptions = o;
  return section;
}

// The items of a comma text: items end at commas and blanks, double quotes group (a doubled one
// stands for itself). *FirstQuoted tells whether the first item was quoted.
QStringList CommaTextItems(const QString& line, bool* firstQuoted) {
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = line.size();
  const auto skipBlanks = [&] {
    while (i < n && line[i] <= QLatin1Char(' ')) ++i;
  };
  skipBlanks();
  *firstQuoted = i < n && line[i] == QLatin1Char('"');
  while (i < n) {
    QString item;
    if (line[i] == QLatin1Char('"')) {
      for (++i; i < n; ++i) {
        if (line[i] != QLatin1Char('"'))
          item += line[i];
        else if (i + 1 < n && line[i + 1] == QLatin1Char('"'))
          item += line[++i];
        else
          break;
      }
      ++i;
    } else {
      while (i < n && line[i] != QLatin1Char(',') && line[i] > QLatin1Char(' ')) item += line[i++];
    }
    items << item;
    skipBlanks();
    if (i < n && line[i] == QLatin1Char(',')) {
      ++i;
      skipBlanks();
    }
  }
  return items;
}

// What the file holds, before the set takes it.
// How a layer block said its categories are held.
struct LayerCoding {
  // A categorical layer of an earlier build's file: its cells index its labels.
  bool legacy = false;
  // After such a layer is relabelled by value (LabelLegacyLayerByValue): the index its label
  // at each old position took; empty while the labels kept their places.
  std::vector<int> labelOrder;
};

struct StagedMapSet {
  double version = 1.0;
  TLonLatGrid grid;  // origin and size; the set derives the cell sizes in degrees
  double cellSize = 0;
  QString boundaryFile;
  QString boundarySystem;  // given by the user for a boundary file that says none
  TRegionList boundary;
  TGridSet owner;  // of no geometry: the staged layers get cells of their own size
  std::vector<std::unique_ptr<TGrid>> layers;
  std::vector<LayerCoding> codings;  // one per layer
  std::vector<Section> sections;
};

double ReadVersion(OgsReader& in) {
  if (in.AtEnd()) return 1.0;
  const QString line = in.ReadLine("the version");
  double version = 1.0;
  const QString first = line.trimmed().section(QLatin1Char(' '), 0, 0);
  return ParseDouble(first.toStdString(), version) ? version : 1.0;
}

void ReadGeometry(OgsReader& in, StagedMapSet& m) {
  m.grid.West = in.ReadDouble("the origin's longitude");
  m.grid.South = in.ReadDouble("the origin's latitude");
  m.grid.Columns = in.ReadInt("the number of columns");
  m.grid.Rows = in.ReadInt("the number of rows");
  m.cellSize = in.ReadDouble("the cell size");
  const int layerCount = in.ReadInt("the number of layers");
  if (const QString problem = GridGeometryProblem(m.grid, m.cellSize); !problem.isEmpty())
    in.Fail(problem);
  if (layerCount < 0 || layerCount > MaxLayerCount)
    in.Fail(QStringLiteral("%1 layers: a map set holds 0 to %2 layers").arg(layerCount).arg(MaxLayerCount));
  in.SkipLine();
  m.layers.reserve(std::size_t(layerCount));
  for (int i = 0; i < layerCount; ++i) m.layers.push_back(std::make_unique<TGrid>(m.owner));
}

LayerCoding ReadLayerBlock(OgsReader& in, TGrid& layer) {
  layer.SetSourceFileName(in.ReadLine("a layer's source file"));
  layer.SetName(in.ReadLine("a layer's name"));
  layer.SetUnits(in.ReadLine("a layer's units"));
  layer.SetSourceColumn(in.ReadInt("a layer's source column"));
  const int numeric = in.ReadInt("a layer's kind");
  const int labels = in.ReadInt("a layer's number of labels");
  const int history = in.ReadInt("a layer's number of history lines");
  if (numeric != 0 && numeric != 1)
    in.Fail(QStringLiteral("the layer kind %1 is neither 1 (numeric) nor 0 (categorical)").arg(numeric));
  if (labels < 0 || history < 0)
    in.Fail(QStringLiteral("a layer's number of labels or history lines is negative"));
  // The rest of the line says what the categories mean; words it does not know are passed by.
  const QStringList marks =
      in.ReadLine("a layer's counts").split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
  bool categorical = false;
  std::vector<double> values;
  for (qsizetype i = 0; i < marks.size(); ++i) {
    if (marks[i] == QLatin1String(kCategoricalMarker)) {
      categorical = true;
    } else if (marks[i] == QLatin1String(kByValueMarker)) {
      if (marks.size() - i - 1 < labels)
        in.Fail(QStringLiteral("a layer of %1 labels gives fewer values for them").arg(labels));
      values.clear();
      values.reserve(std::size_t(labels));
      for (int k = 0; k < labels; ++k) {
        double v = 0;
        if (!ParseDouble(marks[++i].toStdString(), v) || !std::isfinite(v) || (k > 0 && !(v > values.back())))
          in.Fail(QStringLiteral("the values of a layer's labels are not ascending numbers"));
        values.push_back(v);
      }
    }
  }
  NormaliseLabelValues(QStringList(qsizetype(labels), QString()), values);
  layer.SetSourceFile(-1);
  layer.SetNumeric(numeric == 1 && !categorical);
  QStringList names;
  for (int k = 0; k < labels; ++k) names << in.ReadLine("a layer's label");
  layer.SetLabels(std::move(names), std::move(values));
  QStringList lines;
  for (int k = 0; k < history; ++k) lines << in.ReadLine("a layer's history line");
  layer.SetHistory(lines);
  in.SkipLine();
  return LayerCoding{numeric == 0 && !categorical, {}};
}

// Earlier builds stored a categorical result with each cell replaced by the position of its
// label, the labels being the result's values: such a layer, whose labels are distinct numbers,
// gets its values back in its cells and is labelled by value. Other categorical layers of
// those files are names whose cells index them, as they still are.
void LabelLegacyLayerByValue(TGrid& layer, LayerCoding& coding) {
  if (!coding.legacy || layer.Numeric() || layer.Labels().isEmpty()) return;
  const QStringList& labels = layer.Labels();
  const int n = int(labels.size());
  std::vector<std::pair<double, int>> byValue;  // value and old position
  byValue.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    double v = 0;
    if (!ParseDouble(labels[i].trimmed().toStdString(), v) || !std::isfinite(v)) return;
    byValue.emplace_back(v, i);
  }
  std::sort(byValue.begin(), byValue.end());
  for (int i = 1; i < n; ++i)
    if (byValue[std::size_t(i)].first == byValue[std::size_t(i - 1)].first) return;
  std::vector<double> oldValues(static_cast<std::size_t>(n));
  for (const auto& [v, old] : byValue) oldValues[std::size_t(old)] = v;
  const TGrid::TEdit edit = layer.Edit();
  TMatrixDouble& cells = edit.Cells();
  for (int c = 1; c < cells.Length(); ++c)
    for (int r = 1; r < cells.ColumnLength(); ++r) {
      double& cell = cells[c][r];
      if (IsNullCellValue(cell)) continue;
      const int old = LabelIndexOfValue(TCategoryLabels{labels, {}}, cell);
      // A cell that indexed no label was of no category.
      cell = old >= 0 ? oldValues[std::size_t(old)] : NullCellValue;
    }
  QStringList sorted;
  std::vector<double> values;
  coding.labelOrder.assign(std::size_t(n), 0);
  for (int k = 0; k < n; ++k) {
    sorted << labels[byValue[std::size_t(k)].second];
    values.push_back(byValue[std::size_t(k)].first);
    coding.labelOrder[std::size_t(byValue[std::size_t(k)].second)] = k;
  }
  NormaliseLabelValues(sorted, values);
  layer.SetLabels(std::move(sorted), std::move(values));
}

// False when the user cancelled.
bool ReadCells(OgsReader& in, StagedMapSet& m, const QFile& file, host::IProgress& progress) {
  // Every value takes at least a digit and a blank: a shorter file is damaged, and is
  // refused before its header can make the cells take memory the file never fills.
  const qint64 needed = qint64(m.grid.Columns) * m.grid.Rows * qint64(m.layers.size()) * 2;
  if (file.size() - in.Consumed() < needed)
    in.Fail(QStringLiteral("the file is too short for %1 x %2 cells of %3 layers; it is damaged or cut short")
                .arg(m.grid.Columns)
                .arg(m.grid.Rows)
                .arg(m.layers.size()));
  // A set without layers has no cell to read, however large its grid.
  if (m.layers.empty()) return true;
  std::vector<TMatrixDouble> cells;
  for (std::size_t i = 0; i < m.layers.size(); ++i)
    cells.push_back(TMatrixDouble::ForOverwrite(m.grid.Columns + 1, m.grid.Rows + 1));
  // The file runs row by row, a layer's cells column by column: a block of rows is read and
  // then written out a column at a time, so that storing a value does not touch a page of
  // its own.
  const std::size_t layers = cells.size();
  const std::size_t rowValues = std::size_t(m.grid.Columns) * layers;
  const int blockRows = int(std::clamp<std::size_t>((std::size_t(1) << 21) / rowValues, 1, std::size_t(m.grid.Rows)));
  // A cell's layers lie side by side in a block: they are taken together, one cache line a
  // row for all of them, where a walk down the block layer by layer fetched each line again.
  auto store = [&](const BigVector<double>& block, int first, int count) {
    ForEachBlock(1, m.grid.Columns + 1, 64, [&](std::int64_t begin, std::int64_t end) {
      thread_local std::vector<double*> to;
      to.resize(layers);
      for (int c = int(begin); c < int(end); ++c) {
        for (std::size_t l = 0; l < layers; ++l) to[l] = cells[l][c].data() + first;
        const double* from = block.data() + std::size_t(c - 1) * layers;
        for (int k = 0; k < count; ++k, from += rowValues)
          for (std::size_t l = 0; l < layers; ++l) {
            const double v = from[l];
            to[l][k] = IsNullCellValue(v) ? NullCellValue : v;
          }
      }
    });
  };
  // Two blocks: one is stored in the layers while the file is read into the other.
  BigVector<double> blocks[2] = {BigVector<double>(rowValues * std::size_t(blockRows)),
                                 BigVector<double>(rowValues * std::size_t(blockRows))};
  int stored = 0, storedCount = 0;  // the block read last, to be stored; count 0: none
  for (int first = 1; first <= m.grid.Rows; first += blockRows) {
    progress.SetPosition(int((first - 1) * 100LL / m.grid.Rows));
    progress.ProcessEvents();
    if (progress.Cancelled()) return false;
    const int count = std::min(blockRows, m.grid.Rows - first + 1);
    const std::size_t values = rowValues * std::size_t(count);
    BigVector<double>& block = blocks[(first - 1) / blockRows % 2];
    BothAtOnce(
        [&] {
          if (storedCount > 0) store(blocks[(stored - 1) / blockRows % 2], stored, storedCount);
        },
        [&] {
          for (std::size_t i = 0; i < values;) i += in.ReadDoubles(block.data() + i, values - i, "a cell value");
        });
    stored = first;
    storedCount = count;
  }
  store(blocks[(stored - 1) / blockRows % 2], stored, storedCount);
  for (std::size_t i = 0; i < m.layers.size(); ++i) {
    // Column 0 and row 0 are never read from the file.
    std::fill(cells[i][0].begin(), cells[i][0].end(), 0.0);
    for (int c = 1; c <= m.grid.Columns; ++c) cells[i][c][0] = 0;
    m.layers[i]->SetCells(std::move(cells[i]));
  }
  return true;
}

void ReadSections(OgsReader& in, StagedMapSet& m) {
  const int count = in.ReadInt("the number of window sections");
  in.SkipLine();
  if (count < 0) in.Fail(QStringLiteral("the number of window sections is negative (%1)").arg(count));
  TChartOptions chartOptions;  // from the stored defaults; a section's lines override them
  TGraphOptions graphOptions;
  CarriedFields carried;
  const bool newer = m.version > kLastShortSectionVersion;
  const int layerCount = int(m.layers.size());
  for (int k = 0; k < count; ++k) {
    const QString keyword = newer ? in.ReadLine("a section keyword").trimmed() : QStringLiteral("Surface");
    if (keyword == QLatin1String("Surface"))
      m.sections.emplace_back(ReadSurfaceSection(in, newer, chartOptions, carried, layerCount));
    else if (keyword == QLatin1String("Graph"))
      m.sections.emplace_back(ReadGraphSection(in, graphOptions, layerCount));
    else
      m.sections.emplace_back(std::monostate());
  }
}

// The set takes the staged geometry and layers, in place of its own.
void Commit(StagedMapSet& m, TGridSet& set) {
  while (set.LayerCount() > 0) set.DeleteLayer(set.LayerCount());
  set.SetGeometry(m.grid, m.cellSize);
  set.SetBoundaryFile(m.boundaryFile, m.boundarySystem);
  set.SetBoundaryRegions(std::move(m.boundary));
  for (auto& layer : m.layers) set.AddLayer(std::move(layer));
  m.layers.clear();
}

// A legend's names (which the user may have changed) become the names of the layer's
// categories: each range names the category of its value. In an earlier build's file range i
// named label i, whatever its value; its ranges now take the values of those labels.
void NameCategoriesFromTheme(TGrid& layer, TGridTheme& theme, const LayerCoding& coding) {
  QStringList labels = layer.Labels();
  if (!coding.legacy) {
    for (int i = 0; i < theme.GetRangeCount(); ++i)
      if (const int q = LabelIndexOfValue(CategoriesOf(layer), theme.GetRangeItem(i).Value()); q >= 0)
        labels[q] = theme.GetRangeLabel(i);
    layer.SetLabels(std::move(labels), layer.LabelValues());
    return;
  }
  // A theme may hold more ranges than the layer has labels; those keep their label to themselves.
  for (int i = 0; i < std::min<int>(theme.GetRangeCount(), int(labels.size())); ++i) {
    const int q = coding.labelOrder.empty() ? i : coding.labelOrder[std::size_t(i)];
    labels[q] = theme.GetRangeLabel(i);
    TRangeItem& range = theme.GetRangeItem(i);
    const double value = ValueOfLabel(CategoriesOf(layer), q);
    range.SetValue(value);
    range.SetMinValue(value);
    range.SetMaxValue(value);
  }
  layer.SetLabels(std::move(labels), layer.LabelValues());
  theme.SetChanged(false);
}

// The section's theme and chart options go to its layer; its window opens when it was open.
void ApplySection(TGridSet& set, Section& section, const std::vector<LayerCoding>& codings) {
  if (auto* surface = std::get_if<SurfaceSection>(&section)) {
    TChartWindowState& s = surface->state;
    s.Layer = set.LayerIdAt(surface->layer);
    s.Overlay = set.LayerIdAt(surface->overlay);
    const int targetIndex = surface->overlay != 0 ? surface->overlay : surface->layer;
    TGrid& target = set.GetLayer(targetIndex);
    if (!target.Numeric()) NameCategoriesFromTheme(target, s.Theme, codings[std::size_t(targetIndex - 1)]);
    target.SetTheme(s.Theme);
    target.SetChartOptions(s.ChartOptions);
    target.SetWindowOpen(surface->windowOpen);
    if (!surface->windowOpen) return;
    MapSetWindows().OpenChartWindow(set, s, false, s.Placement);
  } else if (auto* graph = std::get_if<GraphSection>(&section)) {
    TGraphWindowState& s = graph->state;
    // A variogram's placement is read and goes with it: no window opens for it.
    if (s.Kind != int(TGraphKind::ScatterPlot) && s.Kind != int(TGraphKind::Histogram)) return;
    s.Layer = set.LayerIdAt(graph->layer);
    s.SecondLayer = set.LayerIdAt(graph->secondLayer);
    MapSetWindows().OpenGraphWindow(set, s, s.Placement);
  }
}

}  // namespace

std::optional<TFileStamp> LoadMapSet(TGridSet& set, const QString& fileName) {
  const QString shortName = QFileInfo(fileName).fileName();
  host::IProgress& progress = host::Progress();
  progress.Start(QStringLiteral("Loading Map Set..."), shortName);
  host::ProgressCloser closer(progress);

  // Only a regular file: a FIFO would block the program and a device fill its memory.
  std::string why = SettlePendingCommit(QFile::encodeName(fileName).toStdString());
  if (!why.empty())
    throw EMapSetFileError(QStringLiteral("The map set file \"%1\" cannot be opened: %2")
                               .arg(fileName, QString::fromStdString(why)));
  const int fd = OpenRegularFile(QFile::encodeName(fileName).toStdString(), 0, &why);
  if (fd < 0)
    throw EMapSetFileError(QStringLiteral("The map set file \"%1\" cannot be opened: %2")
                               .arg(fileName, QString::fromStdString(why)));
  QFile file;
  file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  const TFileStamp stamp = FileStampOf(QFile::encodeName(fileName).toStdString());
  // What a new set's file is until its first save (TMapSetLock's new set), or what a program
  // killed before that save leaves: no set, and no old version either.
  if (file.size() == 0)
    throw EMapSetFileError(QStringLiteral("The map set file \"%1\" is empty: the program making it has not saved it "
                                          "yet, or stopped before it did")
                               .arg(fileName));
  OgsReader in(file, shortName);
  StagedMapSet m;
  m.version = ReadVersion(in);
  if (m.version < kOldestVersion) {
    progress.SetCancelled(true);
    progress.Close();
    ShowErrorBox(QStringLiteral("Map Set File is wrong version"), ProgramTitle);
    MapSetWindows().CloseMapSet(true);
    return std::nullopt;
  }
  ReadGeometry(in, m);
  m.boundaryFile = in.ReadLine("the boundary file");
  if (m.boundaryFile.contains(QLatin1Char(','))) {
    bool quoted = false;
    const QStringList items = CommaTextItems(m.boundaryFile, &quoted);
    m.boundaryFile = items.value(0);
    // A system follows a quoted name, as the writer puts it; the comma of a name an older
    // program wrote unquoted is no system's.
    if (quoted) m.boundarySystem = items.value(1).trimmed();
  }
  in.SkipLine();
  for (auto& layer : m.layers) m.codings.push_back(ReadLayerBlock(in, *layer));
  if (!ReadCells(in, m, file, progress)) {
    MapSetWindows().CloseMapSet(true);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < m.layers.size(); ++i) LabelLegacyLayerByValue(*m.layers[i], m.codings[i]);
  ReadSections(in, m);
  if (!m.boundaryFile.isEmpty() && QFileInfo::exists(m.boundaryFile)) {
    // Read apart: a boundary that cannot be read leaves the set as it was.
    TGridSet boundary;
    boundary.LoadBoundary(m.boundaryFile, true, m.boundarySystem);
    m.boundary = boundary.Boundary();
  }

  Commit(m, set);
  set.SetModified(false);

  progress.Start(QStringLiteral("Creating Maps/Graphs..."), shortName);
  const int count = int(m.sections.size());
  for (int k = 0; k < count; ++k) {
    progress.SetPosition(k * 100 / count);
    progress.ProcessEvents();
    if (progress.Cancelled()) {
      MapSetWindows().CloseMapSet(true);
      return std::nullopt;
    }
    ApplySection(set, m.sections[std::size_t(k)], m.codings);
  }
  set.SetModified(false);
  return stamp;
}

}  // namespace quorvan
