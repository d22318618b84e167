// SaveMapSet: the writing half of the map-set file.
#include <QFileInfo>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>
#include <cmath>
#include <string>
#include <vector>

#include "mapsets/options/FontText.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/io/MapSetFileFormat.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/NullCell.h"
#include "platform/parallel/Blocks.h"
#include "mapsets/options/ProgramTitle.h"
#include "platform/files/SavedFile.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace mapsetfile;

// Lines of blank-separated items, each ended by CR LF.
class LineWriter {
 public:
  std::string text;

  LineWriter& Item(const std::string& item) {
    if (!lineStart_) text += ' ';
    text += item;
    lineStart_ = false;
    return *this;
  }
  LineWriter& Items(std::initializer_list<std::string> items) {
    for (const std::string& item : items) Item(item);
    return *this;
  }
  template <class Options, std::size_t N>
  LineWriter& Fields(const Options& options, const std::array<IntField<Options>, N>& fields) {
    for (const IntField<Options>& field : fields) Item(FormatInt(GetField(options, field)));
    return *this;
  }
  // Some lines keep a blank after their last item.
  void End(bool trailingBlank = false) {
    if (trailingBlank) text += ' ';
    text += "\r\n";
    lineStart_ = true;
  }

  // A text item on a line of its own; a line break inside it would shift every later line,
  // so it becomes a blank.
  void Text(const QString& item) {
    QString line = item;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += line.toUtf8().toStdString();
    End();
  }

 private:
  bool lineStart_ = true;
};

std::string Int(long long v) { return FormatInt(v); }
std::string Flag(bool v) { return v ? "1" : "0"; }
std::string General6(double v) { return FormatGeneral(v, 6); }
std::string Exact(double v) { return FormatShortest(v); }

// The reader takes a boundary line holding a comma as comma text, so such a name is quoted. The
// coordinate system given for the boundary follows the name as a second item, which readers
// that take only the first pass over; both are then quoted.
QString BoundaryLine(const QString& fileName, const QString& system) {
  const auto quoted = [](QString text) {
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
  };
  if (!system.isEmpty()) return quoted(fileName) + QLatin1Char(',') + quoted(system);
  return fileName.contains(QLatin1Char(',')) ? quoted(fileName) : fileName;
}

void WritePlacement(LineWriter& out, const TWindowPlacement& p) {
  out.Items({Int(p.Top), Int(p.Left), Int(p.Height), Int(p.Width), Int(p.WindowState)}).End(true);
}

// A "Surface" section; Flag is "Y", "N" or empty. The file numbers the layers by position.
void WriteSurfaceSection(LineWriter& out, const TGridSet& set, const TChartWindowState& s, const QString& flag) {
  const TChartOptions& o = s.ChartOptions;
  out.Text(QStringLiteral("Surface"));
  out.Items({General6(o.Xrot3d), General6(o.Yrot3d), General6(o.Zrot3d), General6(o.FScaleFactor),
             General6(o.FHorizontalShift), General6(o.FVerticalShift), Int(o.LegendPos), Int(o.RowMeshFilter),
             Int(o.ColMeshFilter)})
      .End();
  out.Fields(o, kSurfaceSwitches).Item(flag.toUtf8().toStdString()).End();
  out.Fields(o, kSurfaceMesh).Items({Flag(o.IsRowMeshed), Flag(o.IsColMeshed)}).End();
  out.Text(s.Title);
  out.Fields(o, kSurfaceTitle).End(true);
  out.Fields(o, kSurfaceLegend).End(true);
  out.Items({General6(s.ZMin), General6(s.ZMax)})
      .Fields(o, kSurfaceZAxis)
      .Item(Flag(s.ZDefaultScale))
      .Fields(o, kSurfaceZColors)
      .End(true);
  out.Text(FontToString(o.TitleFont));
  out.Text(FontToString(o.LegendFont));
  WritePlacement(out, s.Placement);
  const TGridTheme& t = s.Theme;
  out.Items({Int(set.IndexOf(s.Layer)), Int(set.IndexOf(s.Overlay)), Int(t.GetRangeCount()), Int(t.InterpolateMethod()),
             Flag(t.UseAllOthersColor()), Int(t.OtherColor()), Int(static_cast<int>(t.CalculationMode())),
             Exact(t.RoundBy())})
      .End(true);
  for (int i = 0; i < t.GetRangeCount(); ++i) {
    const TRangeItem& r = t.GetRangeItem(i);
    out.Items({Exact(r.MinValue()), Exact(r.MaxValue()), Int(r.Color()), Flag(r.GetFixed()), Exact(r.Value())})
        .End(true);
    out.Text(r.Label());
  }
  out.End();
}

void WriteGraphSection(LineWriter& out, const TGridSet& set, const TGraphWindowState& s) {
  const TGraphOptions& o = s.GraphOptions;
  out.Text(QStringLiteral("Graph"));
  out.Fields(o, kGraphSymbols).End();
  out.Items({Int(s.Kind), Int(set.IndexOf(s.Layer)), Int(set.IndexOf(s.SecondLayer)), Int(s.ViewValues[0]), Int(s.ViewValues[1]),
             Int(s.ViewValues[2]), Int(s.ViewValues[3])})
      .End();
  out.Text(s.HeaderText);
  out.Fields(o, kGraphTitle).End(true);
  out.Text(s.FooterText);
  out.Fields(o, kGraphFooter).End(true);
  out.Fields(o, kGraphColors).End(true);
  out.Fields(o, kGraphLine).End(true);
  out.Text(FontToString(o.TitleFont));
  out.Text(FontToString(o.FooterFont));
  out.Text(FontToString(o.AxisFont));
  WritePlacement(out, s.Placement);
  out.End();
}

void WriteHeaderAndLayers(LineWriter& out, const TGridSet& set) {
  out.Text(QString::fromLatin1(MapSetFileVersionText));
  out.Items({Exact(set.OriginLon()), Exact(set.OriginLat()), Int(set.Columns()), Int(set.Rows()),
             Exact(set.CellSize()), Int(set.LayerCount())})
      .End(true);
  out.Text(BoundaryLine(set.BoundaryFile(), set.BoundarySystem()));
  out.End();
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    out.Text(layer.SourceFileName());
    out.Text(layer.Name());
    out.Text(layer.Units());
    const std::vector<double>& values = layer.LabelValues();
    const bool byValue = !values.empty() && values.size() == std::size_t(layer.Labels().size());
    out.Items({Int(layer.SourceColumn()), Flag(layer.Numeric() || byValue), Int(layer.Labels().size()),
               Int(layer.History().size())});
    if (!layer.Numeric()) out.Item(kCategoricalMarker);
    if (byValue) {
      out.Item(kByValueMarker);
      for (double v : values) out.Item(Exact(v));
    }
    out.End();
    for (const QString& label : layer.Labels()) out.Text(label);
    for (const QString& line : layer.History()) out.Text(line);
    out.End();
  }
}

// The window-open flag of the first layer named Title: "Y" or "N", or empty for none.
QString WindowOpenFlag(const TGridSet& set, const QString& title) {
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    if (layer.Name() == title) return layer.ChartOptions().FWindowOpen ? QStringLiteral("Y") : QStringLiteral("N");
  }
  return QString();
}

// The windows' sections, back to front, then one for every layer that has a theme and no
// chart window showing it (by name or, for a window given its own title, by the layer shown).
std::string WindowSections(const TGridSet& set, const std::vector<TMapSetWindow>& windows, int& count) {
  LineWriter out;
  count = 0;
  QStringList chartTitles;
  std::vector<TLayerId> chartLayers;
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    if (const TChartWindowState* chart = w->Chart()) {
      WriteSurfaceSection(out, set, *chart, WindowOpenFlag(set, chart->Title));
      chartTitles << chart->Title;
      chartLayers.push_back(chart->Overlay != TLayerId::None ? chart->Overlay : chart->Layer);
      ++count;
    } else if (const TGraphWindowState* graph = w->Graph()) {
      WriteGraphSection(out, set, *graph);
      ++count;
    }
  }
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    if (layer.Theme().GetRangeCount() == 0 || chartTitles.contains(layer.Name()) ||
        std::find(chartLayers.begin(), chartLayers.end(), layer.Id()) != chartLayers.end())
      continue;
    TChartWindowState s;
    s.Layer = layer.Id();
    s.Title = layer.Name();
    s.ChartOptions = layer.ChartOptions();
    s.Theme.Assign(layer.Theme());
    s.Placement = {0, 0, kLayerSectionWidth, kLayerSectionHeight, 1};
    WriteSurfaceSection(out, set, s, layer.ChartOptions().FWindowOpen ? QStringLiteral("Y") : QStringLiteral("N"));
    ++count;
  }
  return std::move(out.text);
}

void Write(TSavedFile& file, const QString& fileName, std::string_view text) {
  if (!file.Write(text))
    throw EInOutError(QStringLiteral("Cannot write the map set file \"%1\": %2")
                          .arg(fileName, QString::fromStdString(file.Failure()))
                          .toStdString());
}

// Rows of cells are formatted a block at a time, blocks shared over the cores. A block
// first gathers its rows from the column-major layers, a run of rows per column, so that
// every value does not cost a cache and TLB miss of its own.
constexpr int kCellBlockRows = 16;
// Blocks formatted before their text is written: about two million values, some 20 MB of text
// (two rounds are held, one being written while the next is formatted).
constexpr std::size_t kRoundValues = std::size_t(1) << 21;

struct CellLayer {
  const TMatrixDouble* cells;
  bool floatText;
};

// Of all floats, only ±7.038531e-26 has a shortest text that a double reading rounds to a
// neighbouring float (checked over every float); it keeps its double's text.
constexpr float kFloatTextMisread = 7.038531e-26f;

char* AppendCell(char* out, double v, bool floatText) {
  if (floatText) {
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) == v && !IsNullCellValue(v) && std::fabs(f) != kFloatTextMisread)
      return std::to_chars(out, out + 32, f).ptr;
  }
  return std::to_chars(out, out + 32, v).ptr;
}

// The rows [First, First + Count) in file order: per row and column, every layer's value
// followed by a blank, then CR LF.
// A block's text in a buffer that keeps its memory from block to block (a string would be
// zero-filled at every resize).
struct CellText {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t size = 0;
  char* Reserve(std::size_t bytes) {
    if (bytes > capacity) {
      data.reset(new char[bytes]);
      capacity = bytes;
    }
    return data.get();
  }
};

void FormatCellRows(CellText& text, std::vector<double>& gathered, const std::vector<CellLayer>& layers,
                    int columns, int first, int count) {
  const std::size_t n = layers.size();
  const std::size_t rowValues = std::size_t(columns) * n;
  gathered.resize(rowValues * std::size_t(count));
  for (std::size_t l = 0; l < n; ++l)
    for (int c = 1; c <= columns; ++c) {
      const double* from = (*layers[l].cells)[c].data() + first;
      double* to = gathered.data() + std::size_t(c - 1) * n + l;
      for (int k = 0; k < count; ++k) to[std::size_t(k) * rowValues] = from[k];
    }
  // A double's shortest text takes at most 24 characters.
  char* const start = text.Reserve(std::size_t(count) * (rowValues * 25 + std::size_t(columns) * 2));
  char* out = start;
  const double* v = gathered.data();
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < columns; ++c) {
      for (std::size_t l = 0; l < n; ++l) {
        out = AppendCell(out, *v++, layers[l].floatText);
        *out++ = ' ';
      }
      *out++ = '\r';
      *out++ = '\n';
    }
  text.size = std::size_t(out - start);
}

// False when the user cancelled.
bool WriteCells(TSavedFile& file, const QString& fileName, const TGridSet& set, host::IProgress& progress) {
  std::vector<CellLayer> layers;
  for (int i = 1; i <= set.LayerCount(); ++i) layers.push_back({&set.GetLayer(i).Cells(), set.GetLayer(i).FloatCells()});
  const int rows = set.Rows(), columns = set.Columns();
  if (layers.empty() || rows < 1 || columns < 1) {
    // Rows without layers are lines without values.
    std::string row;
    for (int c = 0; c < columns; ++c) row += "\r\n";
    for (int r = 1; r <= rows; ++r) {
      if (progress.Cancelled()) return false;
      Write(file, fileName, row);
    }
    return true;
  }
  const std::size_t blockValues = std::size_t(kCellBlockRows) * std::size_t(columns) * layers.size();
  const int roundBlocks = int(std::max<std::size_t>(1, kRoundValues / blockValues));
  const int roundRows = roundBlocks * kCellBlockRows;
  // Two rounds of text: one is written while the next is formatted.
  std::vector<CellText> texts[2] = {std::vector<CellText>(std::size_t(roundBlocks)),
                                    std::vector<CellText>(std::size_t(roundBlocks))};
  auto writeRound = [&](const std::vector<CellText>& round, int first) {
    const int last = std::min(rows, first + roundRows - 1);
    for (int b = 0; first + b * kCellBlockRows <= last; ++b)
      Write(file, fileName, std::string_view(round[std::size_t(b)].data.get(), round[std::size_t(b)].size));
  };
  int written = 0;  // the first row of the round formatted last; 0: none yet
  for (int first = 1; first <= rows; first += roundRows) {
    progress.SetPosition(int((first - 1) * 100LL / rows));
    progress.ProcessEvents();
    if (progress.Cancelled()) return false;
    const int last = std::min(rows, first + roundRows - 1);
    std::vector<CellText>& round = texts[(first - 1) / roundRows % 2];
    BothAtOnce(
        [&] {
          if (written > 0) writeRound(texts[(written - 1) / roundRows % 2], written);
        },
        [&] {
          ForEachBlock(first, last + 1, kCellBlockRows, [&](std::int64_t begin, std::int64_t end) {
            thread_local std::vector<double> gathered;
            FormatCellRows(round[std::size_t((begin - first) / kCellBlockRows)], gathered, layers, columns,
                           int(begin), int(end - begin));
          });
        });
    written = first;
  }
  writeRound(texts[(written - 1) / roundRows % 2], written);
  return true;
}

// Chart windows work on their own theme and chart options; the layers they show take them
// back before a save.
void TakeBackWindowSettings(TGridSet& set, const std::vector<TMapSetWindow>& windows) {
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    const TChartWindowState* chart = w->Chart();
    if (!chart) continue;
    for (int i = 1; i <= set.LayerCount(); ++i) {
      TGrid& layer = set.GetLayer(i);
      if (layer.Name() != chart->Title) continue;
      layer.TakeWindowView(chart->Theme, chart->ChartOptions);
    }
    MapSetWindows().MarkSaved(w->Handle);
  }
}

}  // namespace

std::optional<TFileStamp> SaveMapSet(TGridSet& set, const QString& fileName, TFileLock* lock) {
  const std::vector<TMapSetWindow> windows = MapSetWindows().ListWindows();
  TakeBackWindowSettings(set, windows);

  // Cells are written straight from each layer's matrix: one that does not cover the grid
  // (made before the geometry changed) would have memory beyond it written as cells.
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TMatrixDouble& cells = set.GetLayer(i).Cells();
    if (cells.Length() < set.Columns() + 1 || cells.ColumnLength() < set.Rows() + 1)
      throw EInOutError(QStringLiteral("The map set cannot be saved: the layer \"%1\" holds %2 x %3 cells, not the "
                                       "%4 x %5 of its map set.")
                            .arg(set.GetLayer(i).Name())
                            .arg(std::max(0, int(cells.Length()) - 1))
                            .arg(std::max(0, int(cells.ColumnLength()) - 1))
                            .arg(set.Columns())
                            .arg(set.Rows())
                            .toStdString());
  }
  if (const QString problem = GridGeometryProblem(set.CellGrid(), set.CellSize()); !problem.isEmpty())
    throw EInOutError(QStringLiteral("The map set cannot be saved: %1.").arg(problem).toStdString());

  host::IProgress& progress = host::Progress();
  progress.Start(QStringLiteral("Saving Map Set..."), QFileInfo(fileName).fileName());
  host::ProgressCloser closer(progress);

  // Forced to the disk before and after the rename: a crash or a power cut leaves the old
  // set or the new one.
  TSavedFile file(QFile::encodeName(fileName).toStdString(), TSaveSync::FileAndFolder);
  if (!file.Ok())
    throw EInOutError(QStringLiteral("Cannot create the map set file \"%1\": %2")
                          .arg(fileName, QString::fromStdString(file.Failure()))
                          .toStdString());

  LineWriter head;
  WriteHeaderAndLayers(head, set);
  Write(file, fileName, head.text);

  if (!WriteCells(file, fileName, set, progress)) {
    file.Cancel();
    return std::nullopt;
  }

  int count = 0;
  const std::string sections = WindowSections(set, windows, count);
  Write(file, fileName, "\r\n" + FormatInt(count) + "\r\n");
  Write(file, fileName, sections);
  if (!file.Commit(lock))
    throw EInOutError(QStringLiteral("Cannot write the map set file \"%1\": %2")
                          .arg(fileName, QString::fromStdString(file.Failure()))
                          .toStdString());
  set.SetModified(false);
  return FileStampOf(file.Destination());
}

TMapSetLock::TMapSetLock(const QString& fileName, std::chrono::milliseconds wait)
    : lock_(QFile::encodeName(fileName).toStdString(), wait) {
  ThrowUnlessLocked(fileName);
}

TMapSetLock::TMapSetLock(const QString& fileName, const std::function<bool()>& keepWaiting)
    : lock_(QFile::encodeName(fileName).toStdString(), keepWaiting) {
  ThrowUnlessLocked(fileName);
}

TMapSetLock::TMapSetLock(const QString& fileName, TFileLock::TNewFile)
    : lock_(QFile::encodeName(fileName).toStdString(), TFileLock::TNewFile{}) {
  ThrowUnlessLocked(fileName);
}

void TMapSetLock::ThrowUnlessLocked(const QString& fileName) const {
  if (lock_.Locked()) return;
  if (lock_.Exists()) throw EExists(QStringLiteral("The map set file \"%1\" exists already.").arg(fileName).toStdString());
  const QString why = QString::fromStdString(lock_.Failure());
  if (lock_.Busy())
    throw EBusy(QStringLiteral("The map set file \"%1\" cannot be changed now: %2. Try again later.").arg(fileName, why).toStdString());
  throw EInOutError(QStringLiteral("The map set file \"%1\" cannot be locked for saving: %2.").arg(fileName, why).toStdString());
}

std::optional<TChangedOnDisk> AskAboutChangedMapSet(const QString& fileName, const TFileStamp& read) {
  const std::string path = QFile::encodeName(fileName).toStdString();
  if (!read.Exists() || read.path != path || FileStampOf(path) == read) return std::nullopt;
  static const QStringList choices{QStringLiteral("Reload"), QStringLiteral("Overwrite"), QStringLiteral("Save As")};
  const int chosen = host::Prompts().Choose(
      QStringLiteral("The map set file \"%1\" has been changed by another program since it was read here.\n\n"
                     "Reload it (the changes made here are lost), overwrite it with this map set (the other "
                     "program's changes are lost), or save this map set as another file?")
          .arg(fileName),
      ProgramTitle, host::MessageIcon::Warning, choices);
  switch (chosen) {
    case 0: return TChangedOnDisk::Reload;
    case 1: return TChangedOnDisk::Overwrite;
    case 2: return TChangedOnDisk::SaveAs;
    default: return TChangedOnDisk::Cancel;
  }
}

}  // namespace quorvan
