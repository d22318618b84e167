// SaveMapSet: the writing half of the map-set file.
#include <QFileInfo>
#include <QFile>
#include <algorithm>
#include <string>

#include "mapsets/options/FontText.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/io/MapSetFileFormat.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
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

// The reader takes a boundary line holding a comma as comma text, so such a name is quoted.
QString BoundaryLine(const QString& fileName) {
  if (!fileName.contains(QLatin1Char(','))) return fileName;
  QString quoted = fileName;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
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
  out.Items({FormatFixed(set.OriginLon(), 8), FormatFixed(set.OriginLat(), 8), Int(set.Columns()), Int(set.Rows()),
             Exact(set.CellSize()), Int(set.LayerCount())})
      .End(true);
  out.Text(BoundaryLine(set.FBoundaryFile));
  out.End();
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    out.Text(layer.SourceFileName());
    out.Text(layer.Name());
    out.Text(layer.Units());
    out.Items({Int(layer.SourceColumn()), Flag(layer.Numeric()), Int(layer.Labels().size()),
               Int(layer.History().size())})
        .End();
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
// chart window of its name.
std::string WindowSections(const TGridSet& set, const std::vector<TMapSetWindow>& windows, int& count) {
  LineWriter out;
  count = 0;
  QStringList chartTitles;
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    if (const TChartWindowState* chart = w->Chart()) {
      WriteSurfaceSection(out, set, *chart, WindowOpenFlag(set, chart->Title));
      chartTitles << chart->Title;
      ++count;
    } else if (const TGraphWindowState* graph = w->Graph()) {
      WriteGraphSection(out, set, *graph);
      ++count;
    }
  }
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    if (layer.Theme().GetRangeCount() == 0 || chartTitles.contains(layer.Name())) continue;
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

void Write(TSavedFile& file, const QString& fileName, const std::string& text) {
  if (!file.Write(text))
    throw EInOutError(QStringLiteral("Cannot write the map set file \"%1\": %2")
                          .arg(fileName, QString::fromStdString(file.Failure()))
                          .toStdString());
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
      layer.Theme().Assign(chart->Theme);
      layer.ChartOptions().Assign(&chart->ChartOptions);
    }
    MapSetWindows().MarkSaved(w->Handle);
  }
}

}  // namespace

bool SaveMapSet(TGridSet& set) {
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
  if (const QString problem =
          GridGeometryProblem(set.OriginLat(), set.OriginLon(), set.Columns(), set.Rows(), set.CellSize());
      !problem.isEmpty())
    throw EInOutError(QStringLiteral("The map set cannot be saved: %1.").arg(problem).toStdString());

  host::IProgress& progress = host::Progress();
  progress.Start(QStringLiteral("Saving Map Set..."), QFileInfo(set.FFileName).fileName());
  host::ProgressCloser closer(progress);

  // Forced to the disk before and after the rename: a crash or a power cut leaves the old
  // set or the new one.
  TSavedFile file(QFile::encodeName(set.FFileName).toStdString(), TSaveSync::FileAndFolder);
  if (!file.Ok())
    throw EInOutError(QStringLiteral("Cannot create the map set file \"%1\": %2")
                          .arg(set.FFileName, QString::fromStdString(file.Failure()))
                          .toStdString());

  LineWriter head;
  WriteHeaderAndLayers(head, set);
  Write(file, set.FFileName, head.text);

  std::vector<const TMatrixDouble*> cells;
  for (int i = 1; i <= set.LayerCount(); ++i) cells.push_back(&set.GetLayer(i).Cells());
  std::string row;
  for (int r = 1; r <= set.Rows(); ++r) {
    if (progress.Cancelled()) {
      file.Cancel();
      return false;
    }
    progress.SetPosition(int((r - 1) * 100LL / set.Rows()));
    progress.ProcessEvents();
    row.clear();
    for (int c = 1; c <= set.Columns(); ++c) {
      for (const TMatrixDouble* layer : cells) {
        AppendShortest(row, (*layer)[c][std::size_t(r)]);
        row += ' ';
      }
      row += "\r\n";
    }
    Write(file, set.FFileName, row);
  }

  int count = 0;
  const std::string sections = WindowSections(set, windows, count);
  Write(file, set.FFileName, "\r\n" + FormatInt(count) + "\r\n");
  Write(file, set.FFileName, sections);
  if (!file.Commit())
    throw EInOutError(QStringLiteral("Cannot write the map set file \"%1\": %2")
                          .arg(set.FFileName, QString::fromStdString(file.Failure()))
                          .toStdString());
  set.FModified = false;
  set.FDiskStamp = FileStampOf(file.Destination());
  return true;
}

TMapSetLock::TMapSetLock(const QString& fileName, std::chrono::milliseconds wait)
    : lock_(QFile::encodeName(fileName).toStdString(), wait) {
  if (!lock_.Locked())
    throw EInOutError(QStringLiteral("The map set file \"%1\" cannot be changed now: %2. Try again later.")
                          .arg(fileName, QString::fromStdString(lock_.Failure()))
                          .toStdString());
}

std::optional<TChangedOnDisk> AskAboutChangedMapSet(const TGridSet& set) {
  const std::string path = QFile::encodeName(set.FFileName).toStdString();
  if (!set.FDiskStamp.Exists() || set.FDiskStamp.path != path || FileStampOf(path) == set.FDiskStamp)
    return std::nullopt;
  static const QStringList choices{QStringLiteral("Reload"), QStringLiteral("Overwrite"), QStringLiteral("Save As")};
  const int chosen = host::Prompts().Choose(
      QStringLiteral("The map set file \"%1\" has been changed by another program since it was read here.\n\n"
                     "Reload it (the changes made here are lost), overwrite it with this map set (the other "
                     "program's changes are lost), or save this map set as another file?")
          .arg(set.FFileName),
      ProgramTitle, host::MessageIcon::Warning, choices);
  switch (chosen) {
    case 0: return TChangedOnDisk::Reload;
    case 1: return TChangedOnDisk::Overwrite;
    case 2: return TChangedOnDisk::SaveAs;
    default: return TChangedOnDisk::Cancel;
  }
}

}  // namespace quorvan
