#include "shell/graphs/GraphWindows.h"

#include <memory>

#include "shell/graphs/GetGraphParamsDlg.h"
#include "shell/graphs/GraphForm.h"

namespace quorvan {
namespace {

// Lives as a child of its window, so it goes with it.
class TGraphWindowAdapter final : public QObject, public IGraphWindow {
 public:
  explicit TGraphWindowAdapter(TGraphForm* graph) : QObject(graph), FGraph(graph) {}

  QWidget* Widget() override { return FGraph; }
  TGridSet* GridSet() const override { return FGraph->GridSet(); }
  TGraphWindowState State() const override { return FGraph->State(); }
  TGraphOptions& Options() override { return FGraph->Options(); }
  void RefreshGraph() override { FGraph->RefreshGraph(); }
  void ResetGraphView() override { FGraph->ResetGraphView(); }
  int Tool() const override { return FGraph->Tool(); }
  void SetTool(int tool) override { FGraph->SetTool(tool); }
  void SavePicture() override { FGraph->SavePicture(); }
  // What the options dialog changes.
  void SetHeaderText(const QString& text) override { FGraph->SetHeaderText(text); }
  void SetFooterText(const QString& text) override { FGraph->SetFooterText(text); }
  void BuildHistogram(TLayerId layer) override { FGraph->BuildHistogram(layer); }
  double Slope() const override { return FGraph->Slope(); }
  double Intercept() const override { return FGraph->Intercept(); }
  double RSquared() const override { return FGraph->RSquared(); }


 private:
  TGraphForm* FGraph;
};

IGraphWindow* MakeGraphWindow(TGridSet& set, const TGraphWindowState& state, bool restoreView) {
  auto owned = std::make_unique<TGraphForm>();
  TGraphForm* graph = owned.get();
  graph->SetGridSet(&set);
  graph->SetHeaderText(state.HeaderText);
  graph->SetFooterText(state.FooterText);
  graph->SetOptions(state.GraphOptions);
  switch (TGraphKind(state.Kind)) {
    case TGraphKind::ScatterPlot: graph->BuildScatterPlot(state.Layer, state.SecondLayer); break;
    case TGraphKind::Histogram: graph->BuildHistogram(state.Layer); break;
    case TGraphKind::Variogram:
      if (!graph->StartVariogram(state.Layer)) return nullptr;
      break;
    default: return nullptr;
  }
  if (restoreView) graph->SetViewValues(state.ViewValues);
  auto* window = new TGraphWindowAdapter(graph);
  owned.release();
  return window;
}

}  // namespace

void InstallGraphWindows(TWindowFactories& factories) {
  factories.GraphWindow = MakeGraphWindow;
  factories.GraphParameters = ChooseGraphLayers;
}

}  // namespace quorvan
