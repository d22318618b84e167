#pragma once
// F1 anywhere in the program opens the help of what has the focus, found in this order, from
// the focused widget up to its window:
//   1. the first widget with a "HelpContext" property above 0 (a control's own topic), in the
//      help file of the first "HelpFile" property from there up, else the program's;
//   2. the window's Help button, pressed (so the topic follows the page a dialog shows);
//   3. the topic of the first window on the way that the table below knows (the main window,
//      map, graph and script windows, the dialogs without a Help button);
//   4. the program help's contents.
// Install one THelpKey on the application; it takes F1 before any shortcut does.

#include <QObject>
#include <vector>

class QWidget;

namespace quorvan {

// The program's own topics (in "Quorvan.hlp") of windows that have no Help button.
enum TWindowHelp : int {
  kMainWindowHelp = 1000,
  kMapWindowHelp = 1001,
  kGraphWindowHelp = 1002,
  kMapAnalysisWindowHelp = 1003,
  kDataInspectionHelp = 1004,
  kMacroWindowHelp = 1005,
  kQuickStartHelp = 1006,
  kImportGridHelp = 1007,
  kGridParametersHelp = 1008,
  kExportLayersHelp = 1009,
  kExportRasterHelp = 1010,
  kUnitsPickerHelp = 1011,
  kMapInfoFilesHelp = 1012,
};

struct TWindowTopic {
  const char* className;  // as the meta-object names it
  int context;
};
// The windows step 3 knows.
const std::vector<TWindowTopic>& WindowTopics();

// Opens the help of Widget by the rules above; with no widget, the contents.
void ShowHelpFor(QWidget* widget);

class THelpKey final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvan
