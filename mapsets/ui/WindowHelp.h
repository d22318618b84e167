#pragma once
// Where a window's help is: one declaration on the window (or on a part of it with a topic of
// its own: a control, a page), which F1 and the window's Help button both read. The topic is
// the nearest one above 0 declared from a widget up to its window; none opens the program
// help's contents. A window whose topic follows its state (the page a wizard or the options show, the
// command a dialog edits) declares it anew as the state changes.

#include <QString>
#include <optional>

#include "mapsets/options/ShowHelpTopic.h"

class QWidget;

namespace quorvan {

// The program's own topics (in "Quorvan.hlp") of its windows that have no others.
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
  kPointColumnsHelp = 1013,
};

struct TWindowHelpTopic {
  QString helpFile;
  int context = 0;
  QString window;  // the help's secondary window ("second"), or empty
};

void SetHelpTopic(QWidget* widget, int context, const QString& helpFile = ProgramHelpFile,
                  const QString& window = QString());
// The topic declared nearest from Widget up to its window; none when nothing on the way has one.
std::optional<TWindowHelpTopic> HelpTopicOf(const QWidget* widget);
// Opens the topic of Widget; the program help's contents when it has none.
void ShowHelpFor(const QWidget* widget);

}  // namespace quorvan
