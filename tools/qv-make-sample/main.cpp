// qv-make-sample <file.ogs> [<points.csv>]: writes the sample map set the program ships
// (data/sample/Sample.ogs): a 12-hectare field of 40 x 30 cells of 10 m with its elevation, soil
// type, organic matter and yield, each in an open chart window; and, when asked, the survey
// points of the same field (data/sample/SamplePoints.csv: longitude, latitude, elevation,
// organic matter and yield of every other cell, placed off the cells' centres), from which a
// map set can be gridded. Everything is computed, so the files are the same on every run;
// options are the program's defaults, whatever the settings store holds.
#include <QCoreApplication>
#include <QSaveFile>
#include <QString>
#include <array>
#include <utility>
#include <cmath>
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "mapsets/options/ColorRamps.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/NullCell.h"
#include "platform/text/CNumbers.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr int kColumns = 40;
constexpr int kRows = 30;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kGreen = 0x008000;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kLime = 0x00FF00;

// V to Decimals places; dividing by the power of ten gives the double nearest the decimal.
double Round(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// The field: the north-east corner lies across the creek and a pond sits in the west.
bool InField(int c, int r) {
  const bool pond = std::pow((c - 10) / 3.5, 2) + std::pow((r - 20) / 2.5, 2) <= 1;
  return c + r <= 58 && !pond;
}

double Elevation(int c, int r) {
  const double hill = 3.5 * std::exp(-((c - 28) * (c - 28) + (r - 10) * (r - 10)) / 60.0);
  return 352.0 + 0.12 * c - 0.08 * r + hill + 0.6 * std::sin(c / 4.0) * std::cos(r / 5.0);
}

int SoilType(double elevation) { return elevation < 353.5 ? 0 : elevation < 355.5 ? 1 : 2; }

double OrganicMatter(double elevation, int c, int r) {
  return std::max(0.5, 3.8 - 0.35 * (elevation - 352) + 0.15 * std::sin(c * 0.7 + r * 0.3));
}

double Yield(double organicMatter, int soil, int c, int r) {
  return 185 + 12 * (organicMatter - 2.5) - (soil == 2 ? 6 : 0) + 8 * std::sin(c / 6.0) * std::sin(r / 7.0);
}

TGrid& AddLayer(TGridSet& set, const QString& name, const QString& units, const QString& source, int column) {
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetName(name);
  layer.SetUnits(units);
  layer.SetSourceFileName(source);
  layer.SetSourceColumn(column);
  TChartOptions view = layer.ChartOptions();
  view.SetDefaults();
  layer.SetChartOptions(view);
  layer.SetWindowOpen(true);
  return layer;
}

void AddRange(TGridTheme& theme, double min, double max, TColor color, double value, const QString& label) {
  TRangeItem& r = theme.AddRange();
  r.SetMinValue(min);
  r.SetMaxValue(max);
  r.SetColor(color);
  r.SetValue(value);
  r.SetLabel(label);
}

// Seven equal ranges from red through yellow to green, as a new numeric layer gets them.
void EqualRangesTheme(const TGrid& layer, int decimals, TGridTheme& theme) {
  std::array<TColor, 7> colors{};
  InterpolateColorsHSV(kRed, kYellow, 2, std::span(colors).first(4));
  InterpolateColorsHSV(kYellow, kGreen, 2, std::span(colors).last(4));
  const double min = Round(layer.Statistics().Minimum, decimals);
  const double max = Round(layer.Statistics().Maximum, decimals);
  theme.SetInterpolateMethod(1);
  theme.SetCalculationMode(TCalculationMode::EqualRanges);
  theme.SetRoundBy(Round(std::pow(10.0, -decimals), decimals));
  for (int i = 0; i < 7; ++i) {
    const double lower = Round(min + (max - min) * i / 7, decimals);
    const double upper = i == 6 ? max : Round(min + (max - min) * (i + 1) / 7, decimals);
    const QString label = QString::fromStdString(FormatFixed(lower, decimals) + " - " + FormatFixed(upper, decimals));
    AddRange(theme, lower, upper, colors[std::size_t(i)], 0, label);
  }
  theme.SetRangeFixed(3, true);
  theme.SetChanged(false);
}

// The four chart windows, tiled two by two, listed front first.
std::vector<TMapSetWindow> SampleWindows(const TGridSet& set) {
  std::vector<TMapSetWindow> windows;
  for (int i = set.LayerCount(); i >= 1; --i) {
    const TGrid& layer = set.GetLayer(i);
    TChartWindowState s;
    s.Layer = layer.Id();
    s.Title = layer.Name();
    s.ChartOptions = layer.ChartOptions();
    s.Theme.Assign(layer.Theme());
    s.Placement = {(i - 1) % 2 * 480, (i - 1) / 2 * 330, 480, 330, 0};
    TMapSetWindow w;
    w.Caption = QStringLiteral("Layer : ") + layer.Name();
    w.State = std::move(s);
    windows.push_back(std::move(w));
  }
  return windows;
}

// One point in every other cell of the field, off its centre by up to a third of a cell.
void WritePoints(const TGridSet& set, const QString& fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + fileName.toStdString());
  std::string text = "Longitude,Latitude,Elevation,OM,Yield\r\n";
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      if ((c + r) % 2 != 0 || !InField(c, r)) continue;
      const double dx = 0.33 * std::sin(c * 12.9898 + r * 78.233), dy = 0.33 * std::cos(c * 39.3468 + r * 11.135);
      const double e = Round(Elevation(c, r), 2);
      const double om = Round(OrganicMatter(e, c, r), 2);
      text += FormatFixed(set.CellCentreLon(c) + dx * set.CellWidthDeg(), 7) + "," +
              FormatFixed(set.CellCentreLat(r) + dy * set.CellHeightDeg(), 7) + "," + FormatFixed(e, 2) + "," +
              FormatFixed(om, 2) + "," + FormatFixed(Round(Yield(om, SoilType(e), c, r), 1), 1) + "\r\n";
    }
  file.write(text.data(), qint64(text.size()));
  if (!file.commit()) throw std::runtime_error("cannot write " + fileName.toStdString());
}

void MakeSample(const QString& fileName, const QString& pointsFile) {
  TGridSet set;
  set.SetUndoEnabled(false);
  set.SetGeometry(41.48, -96.21, kColumns, kRows, 10);

  TGrid& elevation = AddLayer(set, "Elevation", "m", "Field survey.csv", 3);
  TGrid& soil = AddLayer(set, "Soil Type", "", "Soil survey.shp", 2);
  TGrid& organic = AddLayer(set, "Organic Matter", "%", "Soil samples.csv", 4);
  TGrid& yield = AddLayer(set, "Yield", "bu/ac", "Yield monitor.csv", 5);
  soil.SetNumeric(false);
  soil.SetLabels({"Silty Clay Loam", "Silt Loam", "Loamy Sand"});

  {
    const TGrid::TEdit elevationEdit = elevation.Edit(), soilEdit = soil.Edit(), organicEdit = organic.Edit(),
                       yieldEdit = yield.Edit();
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) {
        if (!InField(c, r)) {
          for (const TGrid::TEdit* edit : {&elevationEdit, &soilEdit, &organicEdit, &yieldEdit})
            edit->Cells()[c][r] = NullCellValue;
          continue;
        }
        const double e = Round(Elevation(c, r), 2);
        const int s = SoilType(e);
        const double om = Round(OrganicMatter(e, c, r), 2);
        elevationEdit.Cells()[c][r] = e;
        soilEdit.Cells()[c][r] = s;
        organicEdit.Cells()[c][r] = om;
        yieldEdit.Cells()[c][r] = Round(Yield(om, s, c, r), 1);
      }
  }

  for (const auto& [layer, decimals] : {std::pair{&elevation, 1}, std::pair{&organic, 2}, std::pair{&yield, 0}}) {
    TGridTheme theme;
    EqualRangesTheme(*layer, decimals, theme);
    layer->SetTheme(theme);
  }
  const std::array<TColor, 3> soilColors = {kSilver, kRed, kLime};
  TGridTheme soilTheme;
  for (int i = 0; i < 3; ++i) AddRange(soilTheme, i, i, soilColors[std::size_t(i)], i, soil.Labels()[i]);
  soilTheme.SetCalculationMode(TCalculationMode::UserDefinedRanges);
  soilTheme.SetChanged(false);
  soil.SetTheme(soilTheme);
  for (TGrid* flat : {&soil, &organic, &yield}) {
    TChartOptions view = flat->ChartOptions();
    view.Disp3d = false;
    if (flat == &soil) view.IsMeshed = view.IsRowMeshed = view.IsColMeshed = false;
    flat->SetChartOptions(view);
  }

  THeadlessMapSetWindows windows;
  windows.SetWindows(SampleWindows(set));
  ScopedMapSetWindows scope(windows);
  SaveMapSet(set, fileName);
  if (!pointsFile.isEmpty()) WritePoints(set, pointsFile);
}

}  // namespace
}  // namespace quorvan

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  quorvan::KeepCNumbers();
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: qv-make-sample <file.ogs> [<points.csv>]\n");
    return 2;
  }
  try {
    quorvan::MakeSample(QString::fromLocal8Bit(argv[1]), argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv-make-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
