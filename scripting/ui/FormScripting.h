#pragma once
// The "Map Analysis" window: the script of map-analysis steps for the open map set, as a grid
// of rows (command word, sentence, display mode, Clean Up box; the equation hidden). Steps are
// added through the command dialogs of its tool bar, edited by opening their dialog again, run
// one at a time (Execute) or as a script (Run Script), cut, copied, pasted, deleted, dragged to
// another place, and kept in ".scr" files. There is at most one; the main window makes it on
// first use, binds the map set and frees it when OnTerminate reports that it closed. Its rows
// outlive it in the script memory it is given and come back when it is made again.
//
// For the command dialogs (see CommandDialogs.h) it offers, as the dialog family needs them:
// the layer names, whether the open dialog writes a new step, the current row to decode, and
// WriteStep to store the step (running it at once with the analysis option QuickExecute).

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/UndoHistory.h"
#include "scripting/core/Script.h"
#include "scripting/core/ScriptMemory.h"
#include "scripting/core/ScriptRunner.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

namespace quorvan {

class TFormTutorial;
class TScriptTableModel;

class TFormScripting final : public QMainWindow {
  Q_OBJECT

 public:
  // FormCreate. Parent: the main window, above which the window stays. Memory: what the
  // windows of the program keep between their lives (one of its own when none is given).
  explicit TFormScripting(QWidget* parent = nullptr, std::shared_ptr<TScriptMemory> memory = {});
  ~TFormScripting() override;

  // The map set steps run against (not owned), and the layer names refreshed from it.
  void BindGridSet(TGridSet* gridSet);
  TGridSet* GridSet() const { return FGridSet; }
  void RefreshLayerNames();

  // --- What the command dialogs use ---------------------------------------------------------
  // The map set's layer names, sorted ignoring case; a dialog adds its new output name.
  const QStringList& LayerNames() const { return FLayerNames; }
  void AddLayerName(const QString& name);
  // True while an action's dialog is open for a new step; false when a dialog edits the
  // current row.
  bool NewEntry() const { return FNewEntry; }
  void SetNewEntry(bool newEntry) { FNewEntry = newEntry; }
  // The selected row, from 1; 0 when none.
  int CurrentRow() const { return FCurrentRow; }
  void SetCurrentRow(int row);
  // The current row's five cells, for a dialog to decode; a blank row when none is current.
  TScriptRow CurrentScriptRow() const;
  // OK of a command dialog. A new step (NewEntry) fills the script's only row when it has no
  // command word, else is appended, with Row's five cells (dialogs give "2D" and a clear box)
  // and becomes the current row; an edited step gets Row's command word, sentence and
  // equation while its display mode and Clean Up box stay. With QuickExecute the step then
  // runs. False, with a message and nothing written, when a text of the step would change its
  // equation (a quote, a comma or a parenthesis inside an argument).
  bool WriteStep(const TScriptRow& row);
  // A new row with all five cells at the script's end (or in its only empty row); returns
  // its number, or 0 when refused as WriteStep refuses.
  int InsertScriptRow(const TScriptRow& row);
  // All five cells of row Row (from 1) replaced; false when refused as WriteStep refuses.
  bool ReplaceScriptRow(int row, const TScriptRow& cells);

  // --- Running -------------------------------------------------------------------------------
  // Runs the current row.
  void ExecuteStep();
  // Runs the script from the start row (1, or the row after the PAUSE that stopped the last
  // run); the window hides itself first. A run too big for the set's undo memory says so at
  // its end.
  void ExecuteScript();
  int StartRow() const;
  void SetStartRow(int row);
  bool Running() const;
  // Null restores the engine (tests put their own).
  void SetEvaluator(TEvaluator evaluator);

  // Opens the dialog of the current row's command to edit the row.
  void EditScriptEntry();
  // The "Macro" window, made on first use; it outlives this window.
  TFormTutorial* GetTutorialForm();

  const TScript& Script() const { return FScript; }
  // The history of the script's rows: every change of the grid (a cell edited, a step
  // written, rows cut, pasted, deleted or moved) undoes as one step. A new or opened script
  // starts a new history.
  TUndoHistory& History() { return FHistory; }
  TScriptTableModel* Model() const { return FModel; }

  // Fired when the window closes (the main window then frees it).
  std::function<void()> OnTerminate;

  // Menu and pop-up handlers.
  void New();
  void OpenScriptClick();
  // Reads the ".scr" file in place of the script, once the user has said what becomes of the
  // script's changes (QuerySaveScript); a file that does not read is shown and the script
  // stays. False then, or when the user cancelled.
  bool OpenScript(const QString& fileName);
  void Close1Click();
  void Save1Click();
  // Writes the script to its file, or asks for one first (a script never saved, or Untitled);
  // false when it was not written (cancelled, or the error shown).
  bool SaveScript();
  // The script's rows differ from those last read or saved (undoing back to them: no change).
  bool ScriptChanged() const;
  // Before the script goes (the script's New, Open, Close; the program's New, Open, Close,
  // a dropped file, quitting): a changed script asks "Save the changes to Sample.scr?", and
  // Yes saves it. False when the user cancelled or the save did not happen: nothing may go.
  bool QuerySaveScript();
  void SaveAs1Click();
  void Exit1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Delete1Click();
  void PauseActionExecute();
  // A command's action: its dialog for a new step.
  void CommandActionExecute(const QString& commandWord);

  QLabel* NameLabel;
  QTableView* ScriptGrid;
  QToolBar* AnalysisGroups;
  QToolButton* MacroButton;
  QAction* MacroGroupAction;  // shows the Macro button (the analysis option EnableMacro)
  QMenu* PopupMenu;
  QAction* NewAction;
  QAction* OpenAction;
  QAction* CloseAction;
  QAction* SaveAction;
  QAction* SaveAsAction;
  QAction* ExecuteAction;
  QAction* RunScriptAction;
  QAction* ExitAction;
  QAction* EditAction;
  QAction* CutAction;
  QAction* CopyAction;
  QAction* PasteAction;
  QAction* DeleteAction;
  QAction* PauseAction;
  // The action of each command word of the tool bar's menus.
  std::map<QString, QAction*> CommandActions;

  // Enables the actions for the current state: a command's action needs its dialog, Edit
  // needs the current row's dialog, Paste a cut or copied row, and nothing runs twice.
  void UpdateActions();

  // Continue of the Macro window, and closing it, reach the window the program has then:
  // the main window installs how to get it (made on demand); by default the living one.
  static void SetScriptingFormProvider(std::function<TFormScripting*()> provider);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class TRunHost;
  // The rows as they are now against the last ones seen: a change becomes a step.
  void TakeSnapshot();
  void ForgetHistory();
  void ApplyRows(const std::vector<TScriptRow>& rows);
  void BuildMenus();
  void BuildToolBar();
  void ApplyColumnWidths();
  void TakeColumnWidths();
  bool SaveTo(const QString& fileName);
  bool ReadScript(const QString& fileName);
  bool Refused(const TScriptRow& row);

  TScript FScript;
  TScriptTableModel* FModel;
  std::unique_ptr<TRunHost> FRunHost;
  std::unique_ptr<TScriptRunner> FRunner;
  std::shared_ptr<TScriptMemory> FMemory;
  bool FNewEntry = false;
  int FCurrentRow = 0;
  QStringList FLayerNames;
  TGridSet* FGridSet = nullptr;
  TUndoHistory FHistory;
  std::vector<TScriptRow> FSnapshot;
  std::vector<TScriptRow> FSavedRows;  // as last read or saved
  bool FSnapshotPending = false;
  QStringList FRowClipboard;
};

}  // namespace quorvan
