#include "shell/main/ChartWindowAdapter.h"

#include <QMenu>
#include <memory>

#include "mapsets/options/DataFiles.h"
#include "shell/charts/ShadingManager.h"
#include "shell/charts/SurfaceChartForm.h"

namespace quorvan {
namespace {

// Lives as a child of its window, so it goes with it.
class TChartWindowAdapter final : public QObject, public IChartWindow {
 public:
  explicit TChartWindowAdapter(TSurfaceChartForm* chart) : QObject(chart), FChart(chart) {}

  QWidget* Widget() override { return FChart; }
  TGridSet* GridSet() const override { return FChart->GridSet(); }
  TChartWindowState State() const override { return FChart->State(); }
  TChartOptions& ChartOptions() override { return FChart->ChartOptions(); }
  bool Changed() const override { return FChart->Changed(); }
  void SetChanged(bool changed) override { FChart->SetChanged(changed); }
  bool CloseQuery() override { return FChart->FormCloseQuery(); }
  void RefreshChart() override { FChart->RefreshChart(); }
  void ToggleDataType() override {
    if (TGrid* layer = FChart->CurrentLayer()) FChart->ToggleDataType(*layer);
  }
  int Tool() const override { return FChart->Tool(); }
  void SetTool(int tool) override { FChart->SetTool(tool); }
  void ResetView() override { FChart->ResetView(); }
  void SavePicture(const QString& fileName, int format) override {
    FChart->SavePicture(fileName, format >= 1 && format <= 6 ? TChartPicture(format) : TChartPicture::Ask);
  }

  bool ShowShadingManager() override {
    TGrid* layer = FChart->OverlayLayer() ? FChart->OverlayLayer() : FChart->CurrentLayer();
    if (!layer) return false;
    FChart->Theme().SetChanged(false);
    TSurfaceChartForm* chart = FChart;
    DisplayShadingManager(FChart, DataFilePath(QStringLiteral("Shading.Ini")), 0, layer, FChart->Theme(),
                          [chart](QObject* dialog, const TGrid& shown, const TGridTheme& theme, bool& close) {
                            chart->ApplyThemeToChart(dialog, shown, theme, &close);
                          });
    return FChart->Theme().GetChanged();
  }

  void BuildOverlayMenu(QMenu* menu) override { FChart->BuildOverlayMenu(*menu); }

  void ShowResult(TGridSet& set, const TResultView& view) override {
    TChartOptions& options = FChart->ChartOptions();
    if (view.MeshOff) options.IsMeshed = options.IsRowMeshed = options.IsColMeshed = false;
    FChart->SetGridSet(&set);
    FChart->ShowLayer(view.Layer);
    options.Disp3d = view.Disp3d;
    set.FModified = true;
    FChart->SetTitle(view.Title);
    FChart->RefreshChart();
  }

  void RenumberLayers(int layer, int overlay) override {
    if (FChart->OverlayIndex() > 0 && overlay == 0) {
      FChart->ShowLayer(layer);  // the overlay's cells are gone
      FChart->RefreshChart();
    } else {
      FChart->RenumberLayers(layer, overlay);
    }
  }

 private:
  TSurfaceChartForm* FChart;
};

IChartWindow* MakeChartWindow(TGridSet& set, const TChartWindowState& state) {
  auto owned = std::make_unique<TSurfaceChartForm>();
  TSurfaceChartForm* chart = owned.get();
  auto* window = new TChartWindowAdapter(chart);
  chart->SetGridSet(&set);
  chart->SetZDefaultScale(state.ZDefaultScale);
  chart->SetZMin(state.ZMin);
  chart->SetZMax(state.ZMax);
  chart->SetTitle(state.Title);
  chart->SetWorkSpace(state.WorkSpace);
  chart->ShowLayer(state.LayerIndex);
  if (state.OverlayIndex > 0) chart->ShowOverlay(state.OverlayIndex);
  if (state.Theme.GetRangeCount() > 0) chart->ApplyTheme(&state.Theme);
  chart->ChartOptions().Assign(&state.ChartOptions);
  chart->RefreshChart();
  chart->ShowChart();
  owned.release();
  return window;
}

}  // namespace

void InstallChartWindows(TWindowFactories& factories) { factories.ChartWindow = MakeChartWindow; }

}  // namespace quorvan
