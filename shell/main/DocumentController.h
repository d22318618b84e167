#pragma once
// The open map set's life cycle as the main window runs it: opening, making (the wizard's set,
// an import into a new set), adding layers, saving, and closing, with the questions about
// unsaved work that come before anything closes: the set's, then its script's.
//
// The controller decides; the window asks. A step that needs the user returns what to ask
// (TAsk), the window asks it and hands the answer back, until a step returns Nothing; then
// Proceeding() tells whether the step may go on. So File > Close is
//     Follow(controller.QueryClose(false, true)) && (controller.Close(), true)
// and nothing is closed, saved under another name or forgotten while a question is open:
// Cancel at any question leaves the set, its windows and its script as they were. The set's
// windows, the script window and the recent files are the window's (IDocumentWindows).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "mapsets/io/MapSetDocument.h"
#include "platform/host/Prompts.h"
#include "shell/charts/ChartWindowHost.h"

namespace quorvan {

class TGridSet;

// The message for a map-set file that is not there, or is a folder, a FIFO or a device.
QString MapSetNotFoundMessage(const QString& fileName);

// What the controller needs of the main window.
class IDocumentWindows {
 public:
  virtual ~IDocumentWindows() = default;
  // The chart windows' unsaved view changes are settled: the question about them was answered.
  virtual void ClearChartChanges() = 0;
  // The set's windows go: its charts and graphs, the cell-data window, the script window.
  virtual void CloseSetWindows() = 0;
  // The script (the script window's, or the rows a closed one left) has changes not saved.
  virtual bool ScriptChanged() const = 0;
  // The script goes with its set: its kept rows are forgotten.
  virtual void ForgetScript() = 0;
  // A set's file was opened or saved here: the recent files take it.
  virtual void FileUsed(const QString& fileName) = 0;
};

class TDocumentController {
 public:
  explicit TDocumentController(IDocumentWindows& windows);
  ~TDocumentController();
  TDocumentController(const TDocumentController&) = delete;
  TDocumentController& operator=(const TDocumentController&) = delete;

  // The open set; null when none is.
  TMapSetDocument* Document() const { return FDocument.get(); }
  TGridSet* GridSet() const;
  // The one answer the chart windows and the set share while they close together.
  TSaveChangesAnswer& SaveChangesAnswer() { return FSaveChangesAnswer; }

  // What a step asks of the window before it goes on.
  enum class TAsk {
    Nothing,      // the step has ended: Proceeding() says whether what follows may go on
    SaveSet,      // SetQuestion(), Yes, No or Cancel: to AnswerSet
    SaveScript,   // the script window's own question (QuerySaveScript): to AnswerScript
    SetFileName,  // a file to save the set as (the Save As dialog): to SaveAs, none when cancelled
  };

  // The questions before the open set and its script go (Close, New, Open, a dropped set,
  // quitting): the set's when it is modified, then the script's when it has changes; none with
  // Force (their changes are dropped). SharedAnswer: the chart windows' answer, given while they closed, answers for
  // the set (closing the program or the set); else the set's question is asked apart.
  TAsk QueryClose(bool force, bool sharedAnswer);
  // "Do you want to save the changes to Field.ogs" and whether it comes with the windows'
  // shared answer (a question) or alone (before New and Open).
  QString SetQuestion() const;
  bool SharedQuestion() const { return FQuery.shared; }
  TAsk AnswerSet(host::Answer answer);
  // True: the script was saved, or its changes may go; false: cancelled.
  TAsk AnswerScript(bool mayGo);
  // File > Save: the set under its own name (a never saved one asks for a name first).
  TAsk Save();
  // File > Save As: asks for the name.
  TAsk BeginSaveAs();
  // The name chosen for Save As (as the dialog gives it); none: cancelled.
  TAsk SaveAs(const std::optional<QString>& fileName);
  // After Nothing: whether the step may go on (nothing cancelled, every save asked for done).
  bool Proceeding() const { return !FQuery.stopped; }
  // The user chose to read the set's file again (another program changed it): the window
  // opens it once the step is done, after QueryReload. Asked once.
  std::optional<QString> TakeReload();
  // The questions before that reload: the script's only (the set's changes were given up), so
  // that Cancel there leaves the set as it was, modified.
  TAsk QueryReload();

  // Closes the open set without a question: its windows, its script, its temporary tables.
  void Close();

  // Reads FileName in place of the open set (the questions were asked): a file that is not
  // there is said and leaves the open set; one that cannot be read is said and leaves no set.
  // True when the set was opened.
  bool Open(const QString& fileName);
  // The wizard's new set (Made, named Name, empty or gridded) in place of the open one; its
  // layers open in windows.
  void Adopt(std::unique_ptr<TMapSetDocument> made, const QString& name, bool empty);
  // Layers made from point files for the open set: added as one undo step, each in a window.
  void AddLayers(const TGridSet& added);
  // Runs Import on the open set or, with none open, on a new one, which stays only when the
  // import took the grid (Import returns true). A failure of Import passes to the caller.
  bool Import(const std::function<bool(TGridSet& set, bool newSet)>& import);

 private:
  // The set saved under its name within the step under way.
  TAsk SaveSet();
  // A save's end followed: what to ask next, or where the step stands.
  TAsk FollowSave(TMapSetDocument::TSaveEnd end);
  // The questions of a closing go on from the one answered.
  TAsk NextQuestion();
  // Every question answered: what the answers let go, goes.
  TAsk Proceed();
  TAsk Stop();
  void DeleteTemporaryFiles();

  IDocumentWindows& FWindows;
  std::unique_ptr<TMapSetDocument> FDocument;
  TSaveChangesAnswer FSaveChangesAnswer = TSaveChangesAnswer::Ask;
  // Where a step stands while it asks.
  struct TQuery {
    bool closing = false;   // the questions before a close; else a save alone
    bool shared = false;
    bool setDone = false;   // the set's question is settled
    bool dropChartChanges = false;  // No to the set's question: its windows' changes go too
    bool stopped = false;
  } FQuery;
  std::optional<QString> FReload;
};

}  // namespace quorvan
