#include "shell/graphs/GraphForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/ui/WindowHelp.h"
#include "shell/charts/ChartPictureFiles.h"
#include "shell/charts/ChartWindowTools.h"
#include "shell/charts/GraphChartOptions.h"
#include "shell/charts/Histogram.h"
#include "shell/graphs/GraphTexts.h"
#include "shell/graphs/GraphWindowHost.h"
#include "platform/text/LocaleNumbers.h"
#include "shell/graphs/ScatterData.h"
#include "shell/main/ToolbarImages.h"

namespace quorvan {
namespace {

// Variograms of more points than this are redrawn while they are computed.
constexpr int kGrowingVariogramPoints = 200;
// ... but the screen is painted at most this often (milliseconds): painting after every
// point would cost more than the pairs.
constexpr int kVariogramPaintInterval = 100;

// The chart's batch for one scope, ended on every path.
class Batch {
 public:
  explicit Batch(charts::Chart2D& chart) : FChart(chart), FWas(chart.IsBatched()) { chart.SetBatched(true); }
  ~Batch() { FChart.SetBatched(FWas); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  charts::Chart2D& FChart;
  bool FWas;
};

void AutomaticAxes(charts::Chart2DModel& m) {
  for (charts::Axis2D* axis : {&m.xAxis, &m.yAxis}) {
    axis->autoMin = axis->autoMax = true;
    axis->originPlacement = 1;
  }
}

}  // namespace

TGraphForm::TGraphForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Graph"));
  SetHelpTopic(this, kGraphWindowHelp);
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setMinimumSize(MinimumGraphSize);
  resize(GraphSize);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LoadLbl = new QLabel(QStringLiteral("Loading Graph..."), this);
  QFont font(QStringLiteral("Arial"), 19);
  font.setBold(true);
  LoadLbl->setFont(font);
  LoadLbl->setAlignment(Qt::AlignCenter);
  LoadLbl->setWordWrap(true);
  layout->addWidget(LoadLbl, 0, 0);
  GraphChart = new charts::Chart2D(this);
  layout->addWidget(GraphChart, 0, 0);
  GraphChart->hide();
  connect(GraphChart, &charts::Chart2D::mouseDown, this, &TGraphForm::GraphChartMouseDown);
  connect(GraphChart, &charts::Chart2D::mouseMove, this, &TGraphForm::GraphChartMouseMove);
  connect(GraphChart, &charts::Chart2D::mouseUp, this, &TGraphForm::GraphChartMouseUp);
  connect(GraphChart, &charts::Chart2D::doubleClick, this, &TGraphForm::GraphChartDblClick);
  connect(GraphChart, &charts::Chart2D::repainted, this, &TGraphForm::GraphChartRepaint);
  FLags.assign(LagCount, TLag{});
}

TGraphForm::~TGraphForm() = default;

const TGrid* TGraphForm::LayerAt(TLayerId id) const { return FGridSet ? FGridSet->FindLayer(id) : nullptr; }

const TGrid& TGraphForm::LayerOf(TLayerId id) const {
  const TGrid* layer = LayerAt(id);
  if (!layer) throw std::out_of_range("The graph's layer is not in its map set.");
  return *layer;
}

void TGraphForm::SetGridSet(TGridSet* set) {
  if (FGridSet == set) return;
  if (FGridSet) disconnect(&FGridSet->Events(), nullptr, this, nullptr);
  FGridSet = set;
  if (!FGridSet) return;
  const TMapSetEvents* events = &FGridSet->Events();
  connect(events, &TMapSetEvents::LayerRemoved, this, [this](TLayerId id) {
    if (!Shows(id)) return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->close();
  });
  connect(events, &TMapSetEvents::LayerRenamed, this, [this](TLayerId id) {
    if (Shows(id)) RefreshGraph();
  });
  connect(events, &TMapSetEvents::LayerDataChanged, this, [this](TLayerId id) {
    if (!Shows(id)) return;
    if (FGraphKind == int(TGraphKind::ScatterPlot)) BuildScatterPlot(FLayer, FSecondLayer);
    else if (FGraphKind == int(TGraphKind::Histogram)) BuildHistogram(FLayer);
  });
}

bool TGraphForm::Shows(TLayerId id) const {
  return id != TLayerId::None &&
         (id == FLayer || (FGraphKind == int(TGraphKind::ScatterPlot) && id == FSecondLayer));
}

bool TGraphForm::ChartShown() const { return !GraphChart->isHidden(); }

void TGraphForm::ShowGraph() {
  GraphChart->show();
  LoadLbl->hide();
}

// --- Builders ---

void TGraphForm::BuildScatterPlot(TLayerId xLayer, TLayerId yLayer) {
  const TGrid& x = LayerOf(xLayer);
  const TGrid& y = LayerOf(yLayer);
  FGraphKind = 0;
  FLayer = xLayer;
  FSecondLayer = yLayer;
  {
    Batch batch(*GraphChart);
    charts::Chart2DModel& m = GraphChart->Model();
    for (charts::ChartGroup2D& group : m.groups) {
      group.type = charts::ChartType2D::Plot;
      group.series.clear();
    }
    charts::ChartGroup2D& group = m.groups[0];
    group.layout = charts::DataLayout::General;
    group.holeValue = NullCellValue;
    group.SetSeriesCount(2);
    AutomaticAxes(m);

    const TUnivariateStatistics& xs = x.Statistics();
    const TUnivariateStatistics& ys = y.Statistics();
    TScatterData data = BuildScatterData(x.Cells(), y.Cells(), FGridSet->Columns(), FGridSet->Rows(), xs.Minimum,
                                         xs.Maximum, ys.Minimum, ys.Maximum);
    FPointCount = data.Count;
    FRegressionDefined = data.Defined;
    FSlope = data.Slope;
    FIntercept = data.Intercept;
    FRSquared = data.RSquared;

    charts::Series2D& points = group.series[0];
    points.x = std::move(data.X);
    points.y = std::move(data.Y);
    points.lineStyle = 1;
    charts::Series2D& line = group.series[1];
    line.x = {xs.Minimum, xs.Maximum};
    line.y = {FSlope * xs.Minimum + FIntercept, FSlope * xs.Maximum + FIntercept};
    line.symbolShape = 1;
    const QLocale locale;
    m.note = data.Thinned ? QStringLiteral("%1 of %2 points shown")
                                .arg(locale.toString(qlonglong(points.PointCount())), locale.toString(data.Count))
                          : QString();
    ApplyGraphTexts();
  }
  ShowGraph();
}

void TGraphForm::BuildHistogram(TLayerId layer) {
  LayerOf(layer);  // throws when the set has no such layer, as the other builders do
  FGraphKind = 1;
  FLayer = layer;
  int classes = 0;
  {
    Batch batch(*GraphChart);
    charts::Chart2DModel& m = GraphChart->Model();
    m.groups[1].series.clear();
    m.note.clear();
    AutomaticAxes(m);
    classes = DrawHistogram(LayerAt(layer), GraphChart, FOptions);
    ApplyGraphTexts();
  }
  if (classes > 0) {
    ShowGraph();
  } else {
    // DrawHistogram hid the chart: say why instead of loading for ever.
    GraphChart->hide();
    const TGrid* shown = LayerAt(layer);
    LoadLbl->setText(shown && !shown->Numeric()
                         ? QStringLiteral("No histogram: the layer is not numeric.")
                         : QStringLiteral("No histogram: the layer's values are all equal or missing."));
    LoadLbl->show();
  }
}

bool TGraphForm::VariogramUsable(TLayerId layer) const {
  const TGrid* g = LayerAt(layer);
  if (!g || g->SourceFile() < 1 || g->SourceFile() > FGridSet->FileCount()) return false;
  const TFileInfo& file = FGridSet->GetFile(g->SourceFile());
  const int points = int(FGridSet->FPoints.size());
  if (file.FFirstPoint < 0 || file.FLastPoint < file.FFirstPoint || file.FLastPoint >= points) return false;
  const int value = g->PointValueIndex();
  for (int i = file.FFirstPoint; i <= file.FLastPoint; ++i)
    if (value < 1 || value > FGridSet->FPoints[std::size_t(i)].Count()) return false;
  return true;
}

bool TGraphForm::BuildVariogram(TLayerId layer) {
  BusyCursor busy;
  FGraphKind = 2;
  FLayer = layer;
  if (!VariogramUsable(layer)) return false;
  const TGrid& g = LayerOf(layer);
  const TFileInfo& file = FGridSet->GetFile(g.SourceFile());
  const TGridSet& set = *FGridSet;

  FMaxLag = int(DistanceInMeters(set.MaxLon(), set.MaxLat(), set.MinLon(), set.MinLat(), set.LonScale()) / 2);
  FLagWidth = FMaxLag / double(LagCount);
  FLags.assign(LagCount, TLag{});

  // The file's points in arrays of their own: the pair loop runs n(n − 1)/2 times.
  const int valueIndex = g.PointValueIndex();
  const int count = file.FLastPoint - file.FFirstPoint + 1;
  std::vector<double> xs(static_cast<std::size_t>(count)), ys(xs), zs(xs);
  for (int i = 0; i < count; ++i) {
    const TXYZRecord& p = set.FPoints[std::size_t(file.FFirstPoint + i)];
    xs[std::size_t(i)] = p.X;
    ys[std::size_t(i)] = p.Y;
    zs[std::size_t(i)] = p.GetValue(valueIndex);
  }
  const bool growing = count > kGrowingVariogramPoints;
  QElapsedTimer sincePaint;
  sincePaint.start();
  for (int i = 0; i < count; ++i) {
    const double zi = zs[std::size_t(i)];
    if (!IsNullCellValue(zi))
      for (int j = i + 1; j < count; ++j) {
        const double zj = zs[std::size_t(j)];
        if (IsNullCellValue(zj)) continue;
        const double d = DistanceInMeters(xs[std::size_t(i)], ys[std::size_t(i)], xs[std::size_t(j)],
                                          ys[std::size_t(j)], set.LonScale());
        if (!(d < FMaxLag)) continue;
        // d < FMaxLag keeps the quotient below 25 but for rounding.
        const int k = std::min(LagCount - 1, int(d / FLagWidth));
        FLags[std::size_t(k)].pairs += 1;
        FLags[std::size_t(k)].sum += (zi - zj) * (zi - zj);
      }
    if (growing) {
      DrawVariogram();
      if (sincePaint.elapsed() >= kVariogramPaintInterval) {
        GraphChart->repaint();
        sincePaint.restart();
      }
    }
  }
  DrawVariogram();
  return true;
}

bool TGraphForm::StartVariogram(TLayerId layer) {
  if (!VariogramUsable(layer)) return false;
  FGraphKind = 2;
  FLayer = layer;
  if (isVisible()) return BuildVariogram(layer);
  FPendingVariogram = layer;
  return true;
}

void TGraphForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FPendingVariogram == TLayerId::None) return;
  const TLayerId layer = FPendingVariogram;
  FPendingVariogram = TLayerId::None;
  // After the first paint, so that "Loading Graph..." shows while the pairs are counted.
  QTimer::singleShot(0, this, [this, layer] {
    if (BuildVariogram(layer)) return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->close();
  });
}

void TGraphForm::DrawVariogram() {
  {
    Batch batch(*GraphChart);
    charts::Chart2DModel& m = GraphChart->Model();
    m.groups[1].series.clear();
    m.note.clear();
    charts::ChartGroup2D& group = m.groups[0];
    group.type = charts::ChartType2D::Plot;
    group.layout = charts::DataLayout::General;
    group.holeValue = NullCellValue;
    group.SetSeriesCount(FVariogramModel ? 2 : 1);
    AutomaticAxes(m);
    charts::Series2D& s = group.series[0];
    s.x.assign(LagCount, NullCellValue);
    s.y.assign(LagCount, NullCellValue);
    s.lineStyle = 1;
    for (int k = 0; k < LagCount; ++k) {
      const TLag& lag = FLags[std::size_t(k)];
      if (lag.pairs <= 0) continue;
      s.x[std::size_t(k)] = MetresToDistUnits((k + 0.5) * FLagWidth);
      s.y[std::size_t(k)] = lag.sum / lag.pairs / 2;
    }
    if (FVariogramModel) {
      // The curve from just beyond the origin, where it jumps to the nugget.
      constexpr int kCurvePoints = 101;
      charts::Series2D& curve = group.series[1];
      curve.x.resize(kCurvePoints);
      curve.y.resize(kCurvePoints);
      curve.symbolShape = 1;
      curve.lineStyle = 2;
      curve.lineWidth = 2;
      curve.lineColor = Qt::darkRed;
      for (int i = 0; i < kCurvePoints; ++i) {
        const double h = i == 0 ? FMaxLag * 1e-6 : FMaxLag * double(i) / (kCurvePoints - 1);
        curve.x[std::size_t(i)] = MetresToDistUnits(h);
        curve.y[std::size_t(i)] = FVariogramModel->Gamma(h);
      }
      // In the words qv-grid and the wizard's Fit Model use; the range in the lag axis's units.
      m.note = QStringLiteral("Model: ") +
               LocaleNumbersIn(VariogramModelText(*FVariogramModel, GetDistUnitsName(), 1 / MetresToDistUnits(1)));
    }
    ApplyGraphTexts();
  }
  ShowGraph();
}

void TGraphForm::SetVariogramModel(const std::optional<TVariogramModel>& model) {
  FVariogramModel = model;
  if (FGraphKind == 2 && !FLags.empty()) DrawVariogram();
}

// --- Texts and options ---

void TGraphForm::ApplyGraphTexts() {
  charts::Chart2DModel& m = GraphChart->Model();
  ApplyGraphOptions(FOptions, m);
  for (charts::Axis2D* axis : {&m.xAxis, &m.yAxis}) axis->font = axis->titleFont = FOptions.AxisFont.font;
  if (FGraphKind == 0 && !FRegressionDefined && m.groups[0].series.size() >= 2) m.groups[0].series[1].visible = false;

  const TGrid* layer = LayerAt(FLayer);
  const TGrid* second = LayerAt(FSecondLayer);
  const QString name = layer ? layer->Name() : QString();
  const QString units = layer ? layer->Units() : QString();
  const QString secondName = second ? second->Name() : QString();
  switch (FGraphKind) {
    case 1:
      m.xAxis.title = NameWithUnits(name, units);
      m.yAxis.title = QStringLiteral("Area (%1)").arg(GetAreaUnitsName());
      break;
    case 2:
      m.xAxis.title = GetDistUnitsName();
      m.yAxis.title = name + QStringLiteral("²/2");
      break;
    default:
      m.xAxis.title = NameWithUnits(name, units);
      m.yAxis.title = NameWithUnits(secondName, second ? second->Units() : QString());
      break;
  }
  if (FOptions.TitleDefault || FHeaderText == AutomaticText)
    FHeaderText = AutomaticGraphHeader(FGraphKind, name, secondName);
  setWindowTitle(GraphCaption(FGraphKind, name, secondName));

  m.header.text = FHeaderText;
  ApplyTextOptions(m.header, FOptions.ShowTitle && !FHeaderText.isEmpty(), FOptions.TitleBorder,
                   FOptions.TitleBorderWidth, FOptions.TitleBackground, FOptions.TitleFont);

  if (FOptions.FooterDefault || FFooterText == AutomaticText) {
    FFooterText.clear();
    if (FGraphKind == 0 && FOptions.ShowRegression) {
      if (FRegressionDefined)
        FFooterText = RegressionEquationText(FIntercept, FSlope, FRSquared);
      else if (FPointCount == 0)
        FFooterText = QStringLiteral("No regression line: no cell has a value in both layers.");
      else
        FFooterText = QStringLiteral("No regression line: the X values do not vary.");
    }
  }
  m.footer.text = FFooterText;
  ApplyTextOptions(m.footer, FOptions.ShowFooter, FOptions.FooterBorder, FOptions.FooterBorderWidth,
                   FOptions.FooterBackground, FOptions.FooterFont);
}

void TGraphForm::RefreshGraph() {
  {
    Batch batch(*GraphChart);
    // A histogram's classes and bars follow the options too.
    if (FGraphKind == 1 && LayerAt(FLayer)) DrawHistogram(LayerAt(FLayer), GraphChart, FOptions);
    ApplyGraphTexts();
  }
  SyncMainActions();
}

void TGraphForm::ResetGraphView() {
  BusyCursor busy;
  Batch batch(*GraphChart);
  GraphChart->ResetView();
}

void TGraphForm::SetViewValues(const std::array<int, 4>& values) { GraphChart->Model().view = values; }

void TGraphForm::SyncMainActions() { GraphWindowHost().UpdateActions(); }

void TGraphForm::SetTool(TChartTool tool) {
  FTool = tool;
  static const int actions[] = {0, charts::Chart2D::ZoomUpdate, charts::Chart2D::Scale, charts::Chart2D::Rotate,
                                charts::Chart2D::Translate};
  FToolAction = actions[int(tool)];
  GraphChart->setCursor(ToolCursorOf(tool));
}

bool TGraphForm::SavePicture(const QString& fileName, int kind) {
  QString name = fileName;
  if (name.isEmpty() || kind == 0) {
    TFileDialog& dialog = SharedFileDialogs().SavePictureDialog;
    dialog.Request.filter = ChartPictureFilter;
    dialog.Request.initialDir = FGridSet ? QFileInfo(FGridSet->FileName()).absolutePath() : QString();
    dialog.Request.filterIndex = std::clamp(dialog.Request.filterIndex, 1, ChartPictureEntries);
    if (!dialog.Execute()) return false;
    name = dialog.FileName();
    kind = dialog.Request.filterIndex;
  }
  if (kind < 1 || kind > ChartPictureEntries) return false;
  name = WithPictureExtension(name, kind);
  QString error;
  if (GraphChart->SavePicture(name, PictureFormatOfEntry(kind), 85, &error)) return true;
  ShowErrorBox(error, QStringLiteral("Save Picture"));
  return false;
}

TGraphWindowState TGraphForm::State() const {
  TGraphWindowState state;
  state.Kind = FGraphKind;
  state.Layer = FLayer;
  state.SecondLayer = FSecondLayer;
  state.ViewValues = ViewValues();
  state.HeaderText = FHeaderText;
  state.FooterText = FFooterText;
  state.GraphOptions.Assign(&FOptions);
  return state;
}

// --- Mouse, keys and painting ---

void TGraphForm::GraphChartMouseDown(QMouseEvent* event) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  SyncMainActions();
  if (event->button() == Qt::LeftButton && FTool != TChartTool::Selector) {
    GraphChart->CallAction(FTool == TChartTool::ZoomIn ? charts::Chart2D::ZoomStart : charts::Chart2D::StartModify, event->pos());
    FDragging = true;
  }
}

void TGraphForm::GraphChartMouseMove(QMouseEvent* event) {
  if (FDragging) GraphChart->CallAction(FToolAction, event->pos());
}

void TGraphForm::GraphChartMouseUp(QMouseEvent* event) {
  if (FDragging) {
    FDragging = false;
    GraphChart->CallAction(FTool == TChartTool::ZoomIn ? charts::Chart2D::ZoomEnd : charts::Chart2D::EndModify, event->pos());
  } else if (event->button() == Qt::RightButton) {
    ShowPopupMenu(event->globalPosition().toPoint());
  }
}

void TGraphForm::GraphChartDblClick(QMouseEvent*) {
  if (QAction* properties = GraphWindowHost().GraphAction(TGraphCommand::Properties)) properties->trigger();
}

void TGraphForm::GraphChartRepaint(QPainter* painter) {
  if (FGraphKind != 1 || !FOptions.StdDevLines) return;
  const TGrid* layer = LayerAt(FLayer);
  if (!layer) return;
  const TUnivariateStatistics& s = layer->Statistics();
  const QRectF plot = GraphChart->PlotArea();
  for (int k = -3; k <= 3; ++k) {
    const double x = GraphChart->DataToPixel(s.Mean + k * s.StdDev, 0).x();
    if (!(x >= plot.left() && x <= plot.right())) continue;
    painter->setPen(QPen(k == 0 ? Qt::blue : Qt::red, 1));
    painter->drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.top()));
  }
}

void TGraphForm::ShowPopupMenu(const QPoint& globalPos) {
  IGraphWindowHost& host = GraphWindowHost();
  if (!host.GraphAction(TGraphCommand::Properties)) return;
  if (!GraphPopupMenu) {
    GraphPopupMenu = new QMenu(this);
    GraphPopupMenu->addAction(host.GraphAction(TGraphCommand::Properties));
    GraphPopupMenu->addAction(host.GraphAction(TGraphCommand::ResetView));
    GraphPopupMenu->addSeparator();
    GraphPopupMenu->addAction(host.GraphAction(TGraphCommand::SavePictureAs));
    GraphPopupMenu->addAction(host.GraphAction(TGraphCommand::CloseGraph));
  }
  GraphPopupMenu->popup(globalPos);
}

}  // namespace quorvan
