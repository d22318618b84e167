#pragma once
// The main window as a layer chart window sees it: the commands it offers in its pop-up menu
// and asks to follow its view, the status bar, the cell-data window, the other chart
// windows and the answer that windows closing together share. The main window installs its
// own; until it does, a stand-in offers no command, drops status texts, has no
// cell-data window, lists the chart windows that exist, newest first, and keeps an
// answer of its own.

#include <QString>
#include <cstdint>
#include <vector>

class QAction;

namespace quorvan {

class TSurfaceChartForm;

// The main-window commands that act on chart windows.
enum class TChartCommand {
  Chart3d,              // "&3d"
  LayerContoured,       // layer "&Contoured"
  LayerContourLines,    // layer "Contour &Lines"
  LayerMesh,            // "X-Y &Mesh"
  FloorContoured,       // floor "&Contoured"
  FloorContourLines,    // floor "Contour &Lines"
  CeilingContoured,     // ceiling "&Contoured"
  CeilingContourLines,  // ceiling "Contour &Lines"
  LayerUseCells,        // "&Use Cells"
  LegendNone,           // legend "&None"
  LegendRight,
  LegendLeft,
  LegendTop,
  LegendBottom,
  ResetView,       // "&Reset View"
  CopyView,        // "&Copy View"
  DataType,        // "&DataType"
  Properties,      // "&Properties..."
  ShadingManager,  // "&Shading Manager..."
  SavePictureAs,   // "Save Picture &As..."
  CloseMap,        // "Clo&se Map"
};
inline constexpr int ChartCommandCount = int(TChartCommand::CloseMap) + 1;

// The cell-data window, as chart windows fill it: a caption over rows of a caption, a
// value and units.
class IDataInspection {
 public:
  virtual ~IDataInspection() = default;
  virtual bool IsShown() const = 0;
  virtual int RowCount() const = 0;
  virtual void ClearRows() = 0;
  // A row with empty value and units.
  virtual void AddRow(const QString& caption) = 0;
  virtual QString RowValue(int row) const = 0;  // rows from 0
  virtual void SetRow(int row, const QString& value, const QString& units) = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void ShowWindow() = 0;
};

// The answer the windows and the set share while they close together: not given yet (each asks
// itself), or Yes or No given once for all of them.
enum class TSaveChangesAnswer : std::uint8_t { Ask, Yes, No };

class IChartWindowHost {
 public:
  virtual ~IChartWindowHost() = default;
  // The main window's action for Command; null when it has none.
  virtual QAction* ChartAction(TChartCommand command) = 0;
  // The main window recomputes its commands' states (the active window's view among them).
  virtual void UpdateActions() = 0;
  virtual void SetStatusText(const QString& text) = 0;
  // Null when there is no cell-data window.
  virtual IDataInspection* DataInspection() = 0;
  // The open chart windows, front first.
  virtual std::vector<TSurfaceChartForm*> ChartWindows() const = 0;
  // One answer to "Do you want to save your changes?" for the windows and the map set while
  // they close together. A window that closes resets it to Ask; so does the main window when it
  // saves the map set.
  virtual TSaveChangesAnswer& SaveChangesAnswer() = 0;
};

IChartWindowHost& ChartWindowHost();

namespace detail {
void AddLiveChartWindow(TSurfaceChartForm* window);
void RemoveLiveChartWindow(TSurfaceChartForm* window);
}  // namespace detail
// Installs Host (null: the stand-in); returns what was installed before.
IChartWindowHost* InstallChartWindowHost(IChartWindowHost* host);

}  // namespace quorvan
