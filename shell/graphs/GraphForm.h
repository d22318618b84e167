#pragma once
// The graph window: one statistical graph of the open map set on a 2-D chart, a scatter plot
// of two layers with their least-squares line, a histogram of one layer, or the experimental
// variogram of the source points behind one layer. The window keeps its own graph options,
// header and footer texts and the chart's view, which the map-set file stores.
//
// Callers bind a window in one order: SetGridSet, optionally SetHeaderText, SetFooterText and
// SetOptions, then one of the builders. The window refers to its set and holds its layers by
// id, never owning them, and follows the set's signals: it closes when a layer it draws is
// deleted, writes its automatic texts anew when one is renamed, and builds its graph again when
// one's cells are rewritten. It must be closed before its set is freed. Chart changes are
// batched and every batch ends on every path. It reaches the main window through
// GraphWindowHost().

#include <QSize>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "mapsets/gridding/Kriging.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/charts/Chart2D.h"
#include "shell/main/ChartTool.h"

class QLabel;
class QMenu;

namespace quorvan {

class TGraphForm : public QWidget {
  Q_OBJECT

 public:
  // One lag of a variogram: the number of point pairs and the sum of their squared value
  // differences.
  struct TLag {
    double pairs = 0;
    double sum = 0;
  };
  static constexpr int LagCount = 25;
  // A graph's own size, and the least at which its titles, axes and legend still fit: a window
  // opens at the first and is never made smaller than the second (a cascade, a saved size).
  static constexpr QSize GraphSize{450, 320};
  static constexpr QSize MinimumGraphSize{320, 240};

  // FormCreate: a scatter plot not yet built, options from the stored defaults, automatic
  // texts; "Loading Graph..." shows until a builder shows the chart.
  explicit TGraphForm(QWidget* parent = nullptr);
  ~TGraphForm() override;

  QSize sizeHint() const override { return GraphSize; }

  void SetGridSet(TGridSet* set);
  void SetHeaderText(const QString& text) { FHeaderText = text; }
  void SetFooterText(const QString& text) { FFooterText = text; }
  void SetOptions(const TGraphOptions& options) { FOptions.Assign(&options); }

  // The scatter plot of layer Y against layer X (std::out_of_range when the set has no such
  // layer), its regression, titles and texts.
  void BuildScatterPlot(TLayerId xLayer, TLayerId yLayer);
  // The histogram of a layer (DrawHistogram), texts and options.
  void BuildHistogram(TLayerId layer);
  // Whether the layer's source points can make a variogram: its source file is one of the
  // set's, and the set holds that file's points with a value for the layer.
  bool VariogramUsable(TLayerId layer) const;
  // The variogram of the layer's source points, under an hourglass: every pair of the file's
  // points closer than half the diagonal of the data bounds, in 25 lags. With more than 200
  // points the graph is redrawn as it grows. False, with nothing drawn, when not
  // VariogramUsable: the caller then closes the window.
  bool BuildVariogram(TLayerId layer);
  // VariogramUsable, then BuildVariogram once the window first shows (at once when it is
  // shown already), so that the window is there while the pairs are counted. The window
  // closes itself should the layer no longer be usable by then.
  bool StartVariogram(TLayerId layer);
  void DrawVariogram();
  // A variogram model drawn as a curve over the experimental points, with its parameters in the
  // chart's note; none: the points alone.
  void SetVariogramModel(const std::optional<TVariogramModel>& model);

  // The options, texts and titles onto the chart.
  void ApplyGraphTexts();
  // After the options, a layer's name or the regression switch changed: the texts and options
  // again (a histogram's classes too), then the main window's commands.
  void RefreshGraph();
  // The whole ranges again.
  void ResetGraphView();
  // The main window recomputes its commands for this window.
  void SyncMainActions();
  // 0 select, 1 zoom in, 2 zoom out, 3 rotate, 4 move; the chart's cursor and the action the
  // tool drags.
  void SetTool(TChartTool tool);
  // Writes the graph's picture: Kind 1 JPEG (quality 85), 2 bitmap, 3 PNG, 4 and 5 SVG (the
  // metafile entries). An empty name or Kind 0 asks with the save-picture dialog, starting in
  // the map set's folder. Errors are shown; true when a file was written.
  bool SavePicture(const QString& fileName = QString(), int kind = 0);

  // State.
  TGridSet* GridSet() const { return FGridSet; }
  int GraphKind() const { return FGraphKind; }
  TLayerId Layer() const { return FLayer; }
  TLayerId SecondLayer() const { return FSecondLayer; }
  const QString& HeaderText() const { return FHeaderText; }
  const QString& FooterText() const { return FFooterText; }
  TGraphOptions& Options() { return FOptions; }
  const TGraphOptions& Options() const { return FOptions; }
  double Slope() const { return FSlope; }
  double Intercept() const { return FIntercept; }
  double RSquared() const { return FRSquared; }
  // The regression of the scatter plot is defined (two points or more, X not constant).
  bool RegressionDefined() const { return FRegressionDefined; }
  TChartTool Tool() const { return FTool; }
  const std::vector<TLag>& Lags() const { return FLags; }
  int MaxLag() const { return FMaxLag; }
  double LagWidth() const { return FLagWidth; }
  charts::Chart2D* Chart() const { return GraphChart; }
  bool ChartShown() const;
  // The chart's view as the map-set file keeps it, and back.
  std::array<int, 4> ViewValues() const { return GraphChart->GetModel().view; }
  void SetViewValues(const std::array<int, 4>& values);
  // What the map-set file keeps of the window; the placement is the main window's to fill.
  TGraphWindowState State() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const TGrid* LayerAt(TLayerId id) const;  // null when the set has none such
  const TGrid& LayerOf(TLayerId id) const;  // std::out_of_range when the set has none such
  // Id is a layer the graph draws.
  bool Shows(TLayerId id) const;
  void ShowGraph();
  void GraphChartMouseDown(QMouseEvent* event);
  void GraphChartMouseMove(QMouseEvent* event);
  void GraphChartMouseUp(QMouseEvent* event);
  void GraphChartDblClick(QMouseEvent* event);
  void GraphChartRepaint(QPainter* painter);
  void ShowPopupMenu(const QPoint& globalPos);

  QLabel* LoadLbl = nullptr;
  charts::Chart2D* GraphChart = nullptr;
  QMenu* GraphPopupMenu = nullptr;

  int FMaxLag = 0;
  double FLagWidth = 0;
  std::vector<TLag> FLags;
  int FGraphKind = 0;
  TChartTool FTool = TChartTool::Selector;
  int FToolAction = 0;
  TGraphOptions FOptions;
  TLayerId FSecondLayer = TLayerId::None;
  TLayerId FLayer = TLayerId::None;
  QString FFooterText = AutomaticText;
  QString FHeaderText = AutomaticText;
  double FSlope = 0;
  double FIntercept = 0;
  double FRSquared = 0;
  bool FRegressionDefined = false;
  long long FPointCount = 0;  // pairs of the scatter plot
  TGridSet* FGridSet = nullptr;
  bool FDragging = false;
  std::optional<TVariogramModel> FVariogramModel;
  TLayerId FPendingVariogram = TLayerId::None;  // the layer whose variogram waits for the first show
};

}  // namespace quorvan
