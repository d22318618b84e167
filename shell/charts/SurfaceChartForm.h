#pragma once
// The layer chart window: one layer of the open map set as a 3-D or flat chart shaded by the
// window's theme, optionally with a second layer draped over it (an overlay). It shows the
// value under the mouse (hint, status bar, cell-data window), carries the view tools,
// saves pictures, switches a layer between numeric and categorical, and keeps its view
// settings, which the map-set file stores.
//
// Callers bind a new window in one order: SetGridSet, the optional SetZDefaultScale, SetZMin,
// SetZMax, SetTitle and SetWorkSpace, ShowLayer, optionally ShowOverlay and ApplyTheme (with
// a copy of stored chart options in ChartOptions()), RefreshChart, ShowChart. The window
// refers to its map set and holds its layers by id, never owning them, and follows the set's
// signals: it closes when its layer is deleted, shows its layer alone when the overlay is,
// takes a renamed layer's name into its caption and draws rewritten cells anew. It must be
// closed before its set is freed.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/GridTheme.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/charts/Chart3D.h"
#include "shell/charts/ChartWindowHost.h"
#include "shell/main/ChartTool.h"

class QAction;
class QLabel;
class QMenu;

namespace quorvan {

// The picture formats of SavePicture, as the save-picture dialog's filter numbers them.
enum class TChartPicture { Ask = 0, Jpeg = 1, Bitmap = 2, Png = 3, Metafile = 4, EnhancedMetafile = 5, Vrml = 6 };

// A cell under the mouse: column and row from 1, and the position under the mouse.
struct TPickedCell {
  int Column = 0;
  int Row = 0;
  double Latitude = 0;
  double Longitude = 0;
};

class TSurfaceChartForm : public QWidget {
  Q_OBJECT

 public:
  // FormCreate: no layer yet; chart options from the stored defaults.
  explicit TSurfaceChartForm(QWidget* parent = nullptr);
  ~TSurfaceChartForm() override;

  // Binding.
  void SetGridSet(TGridSet* gridSet);
  void SetTitle(const QString& title);  // AutomaticText: the layer's name
  void SetWorkSpace(bool flag);
  void SetZDefaultScale(bool flag);
  void SetZMin(double value);
  void SetZMax(double value);
  // Shows layer Id (std::out_of_range when the set has none such) alone, with its default
  // theme (or the theme it had before an overlay was shown).
  void ShowLayer(TLayerId id);
  // Drapes layer Id over the shown layer: its values choose the zone colours.
  void ShowOverlay(TLayerId id);
  // A copy of Theme becomes the working theme and is shown; null is ignored.
  void ApplyTheme(const TGridTheme* theme);
  // The shading manager's apply callback: puts Theme on the chart as the zones of Layer.
  void ApplyThemeToChart(QObject* sender, const TGrid& layer, const TGridTheme& theme, bool* closeDialog = nullptr);
  void ApplyChartOptions();
  void RefreshChart();
  void RepaintChart();
  void ShowChart();

  // The main window's commands follow the view: it recomputes them from its enabling table.
  void SyncMainActions();
  // Fills Menu with "&None", a separator and one radio entry per other layer of the set.
  void BuildOverlayMenu(QMenu& menu);
  // 0 select, 1 zoom in, 2 zoom out, 3 rotate, 4 move.
  void SetTool(TChartTool tool);
  void ResetView();
  // Format Ask (or an empty name) asks for the file and format. Errors are shown in an error
  // box; nothing is written after a cancel or a failure. True when a file was written.
  bool SavePicture(const QString& fileName, TChartPicture format);
  // Switches Layer between numeric and categorical, asking before making more than 25
  // categories; then shows it with its default theme.
  void ToggleDataType(TGrid& layer);
  // Surfer does not run here: says so.
  void ViewInSurfer(int kind);

  TGrid* CurrentLayer() const;
  TGrid* OverlayLayer() const;  // null without an overlay
  QString CurrentLayerName() const;
  // Fills the cell-data window with every layer's value at the cell (Column -1: no cell)
  // and shows it.
  void ShowCellData(int column, int row, double longitude, double latitude);
  // The data cell under a chart point; nothing off the data or before ShowChart.
  std::optional<TPickedCell> PickCell(const QPoint& point) const;
  void HideHint();

  // FormCloseQuery: may the window close? Asks "Do you want to save your changes?" when the
  // view changed, unless the host's SaveChangesAnswer holds the answer; Yes gives the window's theme and
  // chart options to the layers named by its title.
  bool FormCloseQuery();

  // State.
  TGridSet* GridSet() const { return FGridSet; }
  TChartOptions& ChartOptions() { return FChartOptions; }
  const TChartOptions& ChartOptions() const { return FChartOptions; }
  TGridTheme& Theme() { return FTheme; }
  const TGridTheme& Theme() const { return FTheme; }
  const QString& Title() const { return FTitle; }
  TLayerId LayerId() const { return FLayerId; }
  TLayerId OverlayId() const { return FOverlayId; }  // None without an overlay
  bool Numeric() const { return FNumeric; }
  double ZMin() const { return FZMin; }
  double ZMax() const { return FZMax; }
  bool ZDefaultScale() const { return FZDefaultScale; }
  bool WorkSpace() const { return FWorkSpace; }
  bool ChartShown() const { return FChartShown; }
  TChartTool Tool() const { return FTool; }
  // The view changed since the map set was saved.
  bool Changed() const { return FChanged; }
  void SetChanged(bool changed) { FChanged = changed; }
  // The settings the map-set file keeps for this window.
  TChartWindowState State() const;
  charts::Chart3D* Chart() const { return FChart; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The size a new window opens with, where no placement was given.
  QSize sizeHint() const override { return {409, 275}; }
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The set's signals.
  void LayerRemoved(TLayerId id);
  // Shown here as the layer or the overlay: the caption and an automatic title (one that
  // follows the layer, or was its old name) follow the new name.
  void LayerRenamed(TLayerId id, const QString& oldName);
  // The chart draws the shown layers' cells as they are now (rewritten, or the grid changed).
  void TakeCells();
  // The cells, kind, labels or units of the layer shown (or of its overlay), Id, changed.
  void LayerDataChanged(TLayerId id);
  TGrid& LayerOf(TLayerId id) const;  // std::out_of_range when the set has none such

  void CreateGridChart();
  void DefaultThemeForLayer(const TGrid& layer);
  void TakeAlternateLabels(TGrid& layer);
  void MarkModified();
  void SetWindowOpenFlags(bool open);
  QWidget* Frame() const;  // the MDI frame around the window, or the window itself

  void GridChartMouseDown(QMouseEvent* event);
  void GridChartMouseMove(QMouseEvent* event);
  void GridChartMouseUp(QMouseEvent* event);
  void GridChartDblClick(QMouseEvent* event);
  void GridChartKeyDown(QKeyEvent* event);
  void GridChartView3DModify(charts::ViewChange* change);
  void GridChartViewportModify(double scaleFactor, double horizontalShift, double verticalShift);
  void HintTimerTimer();
  void OverlayMenuSelect(TLayerId id);
  void SaveWorkSpaceClick();
  void ShowPopupMenu(const QPoint& globalPos);

  TGridSet* FGridSet = nullptr;
  charts::Chart3D* FChart = nullptr;
  QLabel* FLoadingLabel = nullptr;
  TChartOptions FChartOptions;
  TLayerId FLayerId = TLayerId::None;
  TLayerId FOverlayId = TLayerId::None;
  TGridTheme FTheme;
  std::unique_ptr<TGridTheme> FLayerTheme;
  QString FTitle = AutomaticText;
  QString FMapSetName;
  bool FNumeric = true;
  bool FAwaitingLayer = true;
  bool FChartShown = false;
  TChartTool FTool = TChartTool::Selector;
  int FToolAction = 0;
  bool FDragging = false;
  bool FZDefaultScale = true;
  double FZMin = -999;
  double FZMax = 999;
  bool FWorkSpace = false;
  bool FChanged = false;
  QPointer<QLabel> FHintWindow;
  QRect FHintRect;
  QString FHintText;
  QTimer FHintTimer;
  int FHintTag = 0;
  int FLastX = -1;
  int FLastY = -1;
  QString FStatusText;
  QRect FNormalGeometry;
  QMenu* FPopupMenu = nullptr;
  QAction* FSaveWorkSpaceAction = nullptr;
  QMenu* FSurferMenu = nullptr;
};

}  // namespace quorvan
