#include "shell/main/DocumentController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>
#include <utility>

#include "mapsets/io/TempFiles.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/options/RegistryValues.h"
#include "platform/host/Services.h"

namespace quorvan {

QString MapSetNotFoundMessage(const QString& fileName) {
  // A folder, a FIFO or a device is there to be found: say what it is.
  const QFileInfo info(fileName);
  if (info.isDir()) return QStringLiteral("The map set file \"%1\" cannot be opened: it is a folder.").arg(fileName);
  if (info.exists() && !info.isFile())
    return QStringLiteral("The map set file \"%1\" cannot be opened: it is not a regular file.").arg(fileName);
  return QStringLiteral("The map set file \"%1\" cannot be found.").arg(fileName);
}

namespace {

void ShowError(const std::exception& e) { ShowErrorBox(QString::fromStdString(e.what()), ProgramTitle); }

}  // namespace

TDocumentController::TDocumentController(IDocumentWindows& windows) : FWindows(windows) {}

TDocumentController::~TDocumentController() = default;

TGridSet* TDocumentController::GridSet() const { return FDocument ? &FDocument->Set() : nullptr; }

// --- Questions ---

TDocumentController::TAsk TDocumentController::QueryClose(bool force, bool sharedAnswer) {
  FQuery = {.closing = true, .shared = sharedAnswer, .setDone = force || !FDocument || !FDocument->Modified()};
  if (force) return TAsk::Nothing;
  if (FQuery.setDone) return NextQuestion();
  // The windows closing together answered once for all of them.
  if (sharedAnswer && FSaveChangesAnswer == TSaveChangesAnswer::Yes) return AnswerSet(host::Answer::Yes);
  if (sharedAnswer && FSaveChangesAnswer == TSaveChangesAnswer::No) return AnswerSet(host::Answer::No);
  return TAsk::SaveSet;
}

QString TDocumentController::SetQuestion() const {
  return QStringLiteral("Do you want to save the changes to ") +
         QFileInfo(FDocument ? FDocument->FileName() : UntitledMapSetName).fileName();
}

TDocumentController::TAsk TDocumentController::QueryReload() {
  // The set's changes were given up for the file's when the user chose to read it again.
  FQuery = {.closing = true, .setDone = true, .dropChartChanges = true};
  return NextQuestion();
}

TDocumentController::TAsk TDocumentController::AnswerSet(host::Answer answer) {
  switch (answer) {
    case host::Answer::Yes:
      FWindows.ClearChartChanges();
      return SaveSet();
    case host::Answer::No:
      // The windows' changes go too, but only once nothing after this is cancelled.
      FQuery.dropChartChanges = true;
      FQuery.setDone = true;
      return NextQuestion();
    default: return Stop();
  }
}

TDocumentController::TAsk TDocumentController::NextQuestion() {
  if (!FQuery.closing) return TAsk::Nothing;
  if (!FQuery.setDone) return TAsk::SaveSet;
  if (FWindows.ScriptChanged()) return TAsk::SaveScript;
  return Proceed();
}

TDocumentController::TAsk TDocumentController::AnswerScript(bool mayGo) { return mayGo ? Proceed() : Stop(); }

TDocumentController::TAsk TDocumentController::Proceed() {
  if (FQuery.dropChartChanges) FWindows.ClearChartChanges();
  return TAsk::Nothing;
}

TDocumentController::TAsk TDocumentController::Stop() {
  FQuery.stopped = true;
  return TAsk::Nothing;
}

std::optional<QString> TDocumentController::TakeReload() { return std::exchange(FReload, std::nullopt); }

// --- Saving ---

TDocumentController::TAsk TDocumentController::Save() {
  FQuery = {};
  return SaveSet();
}

TDocumentController::TAsk TDocumentController::BeginSaveAs() {
  FQuery = {};
  return FDocument ? TAsk::SetFileName : Stop();
}

TDocumentController::TAsk TDocumentController::SaveSet() {
  if (!FDocument) return Stop();
  if (FDocument->IsNew()) return TAsk::SetFileName;
  FSaveChangesAnswer = TSaveChangesAnswer::Ask;  // a save starts the windows' questions afresh
  try {
    return FollowSave(FDocument->Save());
  } catch (const std::exception& e) {
    ShowError(e);
    return Stop();
  }
}

TDocumentController::TAsk TDocumentController::SaveAs(const std::optional<QString>& fileName) {
  if (!fileName || !FDocument) return Stop();
  FSaveChangesAnswer = TSaveChangesAnswer::Ask;
  const QString chosen = QFileInfo(*fileName).absoluteFilePath();
  try {
    // Unless saved, the set stays what it was: its old name, never saved if it never was.
    const TMapSetDocument::TSaveEnd end = FDocument->SaveAs(chosen);
    if (end == TMapSetDocument::TSaveEnd::Saved) {
      WriteAppRegString(QStringLiteral("GridSetDataPath"), QFileInfo(chosen).path());
      FWindows.FileUsed(chosen);
    }
    return FollowSave(end);
  } catch (const std::exception& e) {
    ShowError(e);
    return Stop();
  }
}

TDocumentController::TAsk TDocumentController::FollowSave(TMapSetDocument::TSaveEnd end) {
  switch (end) {
    case TMapSetDocument::TSaveEnd::Saved:
      FQuery.setDone = true;
      return NextQuestion();
    case TMapSetDocument::TSaveEnd::Cancelled: return Stop();
    case TMapSetDocument::TSaveEnd::SaveAs: return TAsk::SetFileName;
    case TMapSetDocument::TSaveEnd::Reload:
      // Read again once the step's callers are done with the set: reading replaces it. The set
      // stays modified until then: the reload may yet stop at the script's question.
      FReload = FDocument->FileName();
      return Stop();
  }
  return Stop();
}

// --- Closing, opening, making ---

void TDocumentController::Close() {
  FSaveChangesAnswer = TSaveChangesAnswer::Ask;
  if (!FDocument) return;
  DeleteTemporaryFiles();
  FWindows.ClearChartChanges();
  FWindows.CloseSetWindows();
  FWindows.ForgetScript();
  FDocument.reset();
}

void TDocumentController::DeleteTemporaryFiles() {
  const TGridSet& set = FDocument->Set();
  for (int i = 1; i <= set.FileCount(); ++i) {
    const QString table = set.GetFile(i).FTempTable;
    if (table.isEmpty() || !QFileInfo::exists(table)) continue;
    ShellDeleteFile(table);
    const QString base = table.left(table.size() - QFileInfo(table).suffix().size());
    for (const char* ext : {"id", "dat", "map"}) ShellDeleteFile(base + QLatin1String(ext));
  }
}

bool TDocumentController::Open(const QString& fileName) {
  // A file that is not there leaves the open set as it is.
  if (!QFileInfo(fileName).isFile()) {
    ShowErrorBox(MapSetNotFoundMessage(fileName), ProgramTitle);
    return false;
  }
  const QString name = QFileInfo(fileName).absoluteFilePath();
  QCoreApplication::processEvents();
  Close();
  FDocument = std::make_unique<TMapSetDocument>();
  FWindows.FileUsed(name);
  WriteAppRegString(QStringLiteral("GridSetDataPath"), QFileInfo(name).path());
  // A file that could not be read, or that the reader gave up on (an old version, or
  // Cancel), leaves no half-read set open.
  try {
    if (FDocument->Open(name)) return true;
  } catch (const std::exception& e) {
    Close();
    ShowError(e);
    return false;
  }
  Close();
  return false;
}

void TDocumentController::Adopt(std::unique_ptr<TMapSetDocument> made, const QString& name, bool empty) {
  Close();
  FDocument = std::move(made);
  FDocument->Create(name);
  if (empty)
    FDocument->Set().MarkModified();  // a configured empty set has no layers to grid; it is new work, never saved
  else
    OpenAllLayerWindows(FDocument->Set());
}

void TDocumentController::AddLayers(const TGridSet& added) {
  if (!FDocument) return;
  TGridSet& set = FDocument->Set();
  host::ProgressJob job(QStringLiteral("Creating Maps..."), QFileInfo(set.FileName()).fileName());
  const TUndoGroup undo = set.UndoGroup(QStringLiteral("Add New Layers"));
  const int count = added.LayerCount();
  for (int f = 1; f <= count; ++f) {
    job->SetPosition((f - 1) * 100 / count);
    job->ProcessEvents();
    auto layer = std::make_unique<TGrid>(set);
    layer->Assign(added.GetLayer(f));
    const TLayerId id = set.AddLayer(std::move(layer)).Id();
    OpenLayerWindow(set, id);
  }
}

bool TDocumentController::Import(const std::function<bool(TGridSet& set, bool newSet)>& import) {
  const bool made = !FDocument;
  if (made) FDocument = std::make_unique<TMapSetDocument>();
  bool taken = false;
  try {
    taken = import(FDocument->Set(), made);
  } catch (...) {
    if (made) Close();
    throw;
  }
  if (!made) return taken;
  if (!taken) {
    Close();
    return false;
  }
  FDocument->Create();
  return true;
}

}  // namespace quorvan
