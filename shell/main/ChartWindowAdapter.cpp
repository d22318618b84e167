/*
 * Adapts a TSurfaceChartForm to the IChartWindow interface that the main window drives, and
 * registers the factory that makes one. The adapter forwards each call to the form or to the chart
 * folder's free functions. It is a QObject child of the form, so Qt deletes it with the form. The
 * factory binds the form to its set and state before returning the adapter.
 */
#include "shell/main/ChartWindowAdapter.h"

#include <QMenu>
#include <memory>

#include "mapsets/options/DataFiles.h"
#include "shell/charts/ChartCommands.h"
#include "shell/charts/ChartWindowBinding.h"
#include "shell/charts/SurfaceChartForm.h"

namespace quorvan {
namespace {

// Lives as a child of its window, so it goes with it. Everything it does is the chart
// folder's own binding and commands.
class TChartWindowAdapter final : public QObject, public IChartWindow {
 public:
  explicit TChartWindowAdapter(TSurfaceChartForm* chart) : QObject(chart), FChart(chart) {}

  QWidget* Widget() override { return FChart; }
  TGridSet* GridSet() const override { return FChart->GridSet(); }
  TChartWindowState State() const override { return FChart->State(); }
  TMapSetWindow Entry() const override { return ChartWindowEntry(*FChart); }
  TChartOptions& ChartOptions() override { return FChart->ChartOptions(); }
  void SetChanged(bool changed) override { FChart->SetChanged(changed); }
  bool CloseQuery() override { return FChart->FormCloseQuery(); }
  TChartTool Tool() const override { return FChart->Tool(); }
  void SetTool(TChartTool tool) override { FChart->SetTool(tool); }
  bool SavePicture(const QString& fileName, int format) override {
    // Only format values from 1 to 6 become a TChartPicture of that value; any other value passes
    // Ask.
    return FChart->SavePicture(fileName, format >= 1 && format <= 6 ? TChartPicture(format) : TChartPicture::Ask);
  }

  void Command(TChartCommand command, bool checked) override {
    switch (command) {
      case TChartCommand::ResetView: ResetChartView(*FChart); break;
      case TChartCommand::CopyView: CopyViewToAll(*FChart, ChartWindowHost().ChartWindows()); break;
      case TChartCommand::ShadingManager:
        RunShadingManager(*FChart, DataFilePath(QStringLiteral("Shading.Ini")), FChart);
        break;
      // Any command without its own case goes to ApplyChartSwitch together with Checked.
      default: ApplyChartSwitch(*FChart, command, checked); break;
    }
  }

  void BuildOverlayMenu(QMenu* menu) override { FChart->BuildOverlayMenu(*menu); }

  void ShowResult(TGridSet& set, const TResultView& view) override { ShowResultInChartWindow(*FChart, set, view); }

 private:
  TSurfaceChartForm* FChart;
};

IChartWindow* MakeChartWindow(TGridSet& set, const TChartWindowState& state) {
  // Until release, the unique_ptr owns the form. If BindChartWindow throws, the form is deleted,
  // and the adapter goes with it as its child. After release, the form lives on as the adapter's
  // parent, reachable through Widget().
  auto owned = std::make_unique<TSurfaceChartForm>();
  auto* window = new TChartWindowAdapter(owned.get());
  BindChartWindow(*owned, set, state);
  owned.release();
  return window;
}

}  // namespace

void InstallChartWindows(TWindowFactories& factories) { factories.ChartWindow = MakeChartWindow; }

}  // namespace quorvan
