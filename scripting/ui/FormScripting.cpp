/*
 * The script window: a main window showing FScript's steps in a table through TScriptTableModel,
 * with menus, a tool bar of command groups and a runner that executes steps on the bound grid set.
 * Edits reach FScript through the table model, and each burst of model signals schedules one
 * deferred TakeSnapshot, which pushes the rows before and after as one undo step. Rows are
 * numbered from 1, and FCurrentRow 0 means no row. Command dialogs are found by command word and
 * call back into WriteStep, which inserts a step when FNewEntry is set and rewrites the current
 * row otherwise. On close the script, start row and saved rows go into the shared TScriptMemory,
 * from which a window constructed with that memory restores them.
 */
#include "scripting/ui/FormScripting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mapsets/model/MapSetEvents.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/RegistryValues.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/ScriptMemory.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/CommandDialogs.h"
#include "scripting/ui/FormTutorial.h"
#include "scripting/ui/ReportTextWindow.h"
#include "scripting/ui/ScriptTableModel.h"

namespace quorvan {
namespace {

// Lower- and upper-case extensions are both listed, so either spelling of the file shows in the
// dialogs.
const QString kScriptFilter = QStringLiteral("Script files (*.scr)|*.scr;*.SCR");

// One menu entry: its caption, and the command word that finds its dialog in CommandDialogs and
// keys CommandActions.
struct TCommandEntry {
  const char* caption;
  const char* word;
};

// A tool bar button's caption with its menu entries in the order shown.
struct TCommandGroup {
  const char* caption;
  std::vector<TCommandEntry> entries;
};

// The tool bar's drop-down buttons and their menus; PAUSE opens no dialog.
const std::vector<TCommandGroup>& CommandGroups() {
  // A function-local static, built on the first call and shared by later ones.
  static const std::vector<TCommandGroup> groups{
      {"Reclassify", {{"Clump", "CLUMP"}, {"Configure", "CONFIGURE"}, {"Renumber", "RENUMBER"}, {"Slice", "SLICE"},
                      {"Size", "SIZE"}}},
      {"Overlay", {{"Calculate", "CALCULATE"}, {"Composite", "COMPOSITE"}, {"Compute", "COMPUTE"}, {"Cover", "COVER"},
                   {"Crosstab", "CROSSTAB"}, {"Intersect", "INTERSECT"}}},
      {"Distance", {{"Drain", "DRAIN"}, {"Radiate", "RADIATE"}, {"Span", "SPAN"}, {"Spread", "SPREAD"},
                    {"Stream", "STREAM"}}},
      {"Neighbors", {{"Interpolate", "INTERPOLATE"}, {"Orient", "ORIENT"}, {"Profile", "PROFILE"}, {"Scan", "SCAN"},
                     {"Slope", "SLOPE"}}},
      {"Statistical", {{"Analyze", "ANALYZE"}, {"Cluster", "CLUSTER"}, {"Compare", "COMPARE"},
                       {"Correlate", "CORRELATE"}, {"Regress", "REGRESS"}, {"Relate", "RELATE"}}},
      {"Import/Export", {{"Import", "IMPORT"}, {"Export", "EXPORT"}}},
      {"Macro", {{"Describe", "DESCRIBE"}, {"Help", "HELP"}, {"Note", "NOTE"}, {"Pause", "PAUSE"},
                 {"Remove", "REMOVE"}}},
  };
  return groups;
}

// The display mode chosen from its three words in place.
class TDisplayDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The editor offers only these three words, whatever the cell holds.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("2D"), QStringLiteral("3D"), QStringLiteral("None")});
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // findText gives -1 for text that is not one of the three words, and max turns that into index
    // 0, so a cell holding "" opens with "2D" chosen.
    combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The chosen word goes back through the EditRole, so the table model decides what is stored.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }
};

// The most recently constructed window; a QPointer becomes null when its window is destroyed, so
// callbacks that outlive a window get null rather than a dangling pointer.
QPointer<TFormScripting>& LiveForm() {
  static QPointer<TFormScripting> form;
  return form;
}

// One tutorial window for all script windows; it becomes null when that window is destroyed, and
// GetTutorialForm then makes a new one.
QPointer<TFormTutorial>& TutorialForm() {
  static QPointer<TFormTutorial> form;
  return form;
}

// Empty until SetScriptingFormProvider sets it; while set, ProvidedForm asks it instead of
// LiveForm.
std::function<TFormScripting*()>& Provider() {
  static std::function<TFormScripting*()> provider;
  return provider;
}

// The window that the tutorial's Continue runs, which may be null when no window is live and no
// provider is set.
TFormScripting* ProvidedForm() { return Provider() ? Provider()() : LiveForm().data(); }

QString ScriptsFolder() {
  // An empty result when the registry holds no data path, so the dialogs then get no initial
  // folder; a data path D gives D/Scripts.
  const QString data = ReadAppRegString(QStringLiteral("GridSetDataPath"), QString());
  return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Scripts"));
}

// ".scr" is added to a name whose file part has no ".".
QString WithScriptExtension(const QString& fileName) {
  // Only the file part is checked, so a dot in a folder name does not count: "maps.v2/run" becomes
  // "maps.v2/run.scr", and "run.txt" is kept as it is.
  return QFileInfo(fileName).fileName().contains(QLatin1Char('.')) ? fileName : fileName + QStringLiteral(".scr");
}

}  // namespace

// The runner's hooks into this window: the wait cursor, repainting, hiding the window, opening
// reports and the tutorial output.
class TFormScripting::TRunHost final : public IScriptRunHost {
 public:
  explicit TRunHost(TFormScripting& form) : form_(form) {}
  // Calls must pair: each SetBusy(true) pushes an override cursor that exactly one SetBusy(false)
  // pops.
  void SetBusy(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  // Repaints only: a click now could start another command on the map set the step uses.
  void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
  // Docked, the window covers no map and stays (hidden there, it would shrink the dock to its
  // title bar); floating, its dock goes as a window of its own would.
  void HideScriptWindow() override {
    // When the window is docked, its parent widget is the dock.
    if (auto* dock = qobject_cast<QDockWidget*>(form_.parentWidget())) {
      if (dock->isFloating()) dock->hide();
      return;
    }
    form_.hide();
  }
  // A step's report opens in a window of the program, not in whatever the desktop offers.
  void OpenDocument(const QString& fileName) override { TReportTextWindow::Show(fileName, form_.parentWidget()); }
  // The tutorial window is made on first use.
  ITutorialOutput& TutorialOutput() override { return *form_.GetTutorialForm(); }

 private:
  // The window that owns this host through FRunHost.
  TFormScripting& form_;
};

// With a parent the window still gets the Qt::Window flag and stays a top-level window; a null
// memory is replaced by a new one, so FMemory is never null.
TFormScripting::TFormScripting(QWidget* parent, std::shared_ptr<TScriptMemory> memory)
    : QMainWindow(parent, parent ? Qt::Window : Qt::WindowFlags()),
      FModel(new TScriptTableModel(FScript, this)),
      FRunHost(std::make_unique<TRunHost>(*this)),
      FRunner(std::make_unique<TScriptRunner>(FScript, *FRunHost)),
      FMemory(memory ? std::move(memory) : std::make_shared<TScriptMemory>()) {
  setObjectName(QStringLiteral("FormScripting"));
  SetHelpTopic(this, kMapAnalysisWindowHelp);
  setWindowTitle(QStringLiteral("Map Analysis"));
  resize(700, 360);
  // Saved bounds, where there are any, replace the default size set just before.
  RestoreFormBounds(this);

  auto* central = new QWidget(this);
  NameLabel = new QLabel(FScript.Name, central);
  ScriptGrid = new QTableView(central);
  ScriptGrid->setModel(FModel);
  // The equation column stays in the model but is not shown.
  ScriptGrid->setColumnHidden(TScriptTableModel::ColEquation, true);
  ScriptGrid->setItemDelegateForColumn(TScriptTableModel::ColDisplay, new TDisplayDelegate(ScriptGrid));
  ScriptGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ScriptGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells go into editing only on a click in an already selected cell or on the edit key, which
  // leaves a double click free to open the step's dialog.
  ScriptGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  ScriptGrid->setWordWrap(true);
  ScriptGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  ScriptGrid->horizontalHeader()->setStretchLastSection(false);
  QHeaderView* rows = ScriptGrid->verticalHeader();
  rows->setMinimumSectionSize(21);
  rows->setDefaultSectionSize(21);
  // Rows grow to fit wrapped text but are never lower than 21 pixels.
  rows->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Movable sections let a row be dragged by its header; the sectionMoved handler turns that into
  // a move in the model.
  rows->setSectionsMovable(true);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(NameLabel);
  layout->addWidget(ScriptGrid, 1);
  setCentralWidget(central);

  BuildMenus();
  BuildToolBar();
  // The Macro group shows only when the option is on.
  MacroGroupAction->setVisible(MainOptions().Analysis().EnableMacro);

  connect(ScriptGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { FCurrentRow = current.isValid() ? current.row() + 1 : 0; });
  connect(ScriptGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The clicked row is made current first, so EditScriptEntry works on it.
    SetCurrentRow(index.row() + 1);
    EditScriptEntry();
  });
  connect(ScriptGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = ScriptGrid->indexAt(pos);
    // A right click on empty space keeps the current row; UpdateActions runs before exec so the
    // menu's enabled states match that row.
    if (index.isValid()) SetCurrentRow(index.row() + 1);
    UpdateActions();
    PopupMenu->exec(ScriptGrid->viewport()->mapToGlobal(pos));
  });
  // A dragged row header moves the step; the header itself keeps its order.
  connect(rows, &QHeaderView::sectionMoved, this, [this, rows](int, int oldVisual, int newVisual) {
    {
      // The blocker keeps the move back from calling this handler again. Dragging the first header
      // to third place gives oldVisual 0 and newVisual 2, so script row 1 moves to row 3 and row 3
      // becomes current.
      const QSignalBlocker blocker(rows);
      rows->moveSection(newVisual, oldVisual);
    }
    FModel->MoveRow(oldVisual + 1, newVisual + 1);
    SetCurrentRow(newVisual + 1);
  });
  // After a reset no row is current, since the new script may have fewer rows.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FCurrentRow = 0; });
  // One change of the grid sends several signals: they are looked at together, once.
  const auto changed = [this] {
    // The flag stays set until the zero-delay timer fires and TakeSnapshot clears it, so further
    // signals in the same pass of the event loop schedule nothing more.
    if (FSnapshotPending) return;
    FSnapshotPending = true;
    QTimer::singleShot(0, this, [this] { TakeSnapshot(); });
  };
  connect(FModel, &QAbstractItemModel::dataChanged, this, changed);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, changed);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(FModel, &QAbstractItemModel::rowsMoved, this, changed);
  connect(FModel, &QAbstractItemModel::modelReset, this, changed);

  // Restoring a kept script also restores its saved rows, so changes unsaved at close still count
  // as changed.
  if (TScript kept; FMemory->Restore(kept, FSavedRows)) {
    FModel->Reset(std::move(kept));
    NameLabel->setText(FScript.Name);
    FRunner->SetStartRow(FMemory->StartRow);
  } else {
    // With nothing kept, the empty script counts as saved.
    FSavedRows = FScript.Rows();
  }
  // The starting rows become the undo baseline, and no undo step reaches back past them.
  ForgetHistory();
  ApplyColumnWidths();
  // Later windows replace this one as the live form.
  LiveForm() = this;
  UpdateActions();
}

TFormScripting::~TFormScripting() = default;

namespace {

// An undo step holding the whole row lists before and after an edit; undo and redo both rebuild
// the script through the same apply function.
class TScriptRowsStep final : public TUndoStep {
 public:
  using TApply = std::function<void(const std::vector<TScriptRow>&)>;
  TScriptRowsStep(std::vector<TScriptRow> before, std::vector<TScriptRow> after, TApply apply)
      : FBefore(std::move(before)), FAfter(std::move(after)), FApply(std::move(apply)) {}
  QString Text() const override { return QStringLiteral("Script Edit"); }
  void Undo() override { FApply(FBefore); }
  void Redo() override { FApply(FAfter); }
  // A size estimate for the undo memory: for both lists, each row's struct plus 2 bytes per
  // character (QString's UTF-16) of its three strings. A row with 5, 20 and 30 characters adds
  // sizeof(TScriptRow) plus 110.
  std::size_t Bytes() const override {
    std::size_t n = 0;
    for (const auto* rows : {&FBefore, &FAfter})
      for (const TScriptRow& r : *rows)
        n += sizeof(TScriptRow) + 2 * std::size_t(r.Command.size() + r.Sentence.size() + r.Equation.size());
    return n;
  }

 private:
  std::vector<TScriptRow> FBefore, FAfter;
  TApply FApply;
};

}  // namespace

void TFormScripting::TakeSnapshot() {
  FSnapshotPending = false;
  // Nothing is pushed when the rows are unchanged, such as for a dataChanged that wrote an equal
  // value, or for the reset that ApplyRows makes.
  if (FScript.Rows() == FSnapshot) return;
  std::vector<TScriptRow> now = FScript.Rows();
  // The rows become the new snapshot, so the next edit is compared against them.
  FHistory.Push(std::make_unique<TScriptRowsStep>(FSnapshot, now, [this](const std::vector<TScriptRow>& rows) {
    ApplyRows(rows);
  }));
  FSnapshot = std::move(now);
}

void TFormScripting::ForgetHistory() {
  // The baseline is taken first, so the next TakeSnapshot compares against the current rows.
  FSnapshot = FScript.Rows();
  FHistory.Clear();
}

// Undo and redo use this: the rows are put into a copy of the script, which keeps its name, file
// and widths. FSnapshot is set after the reset, so the TakeSnapshot that the reset schedules finds
// no change and pushes no step.
void TFormScripting::ApplyRows(const std::vector<TScriptRow>& rows) {
  TScript script = FScript;
  script.SetRows(rows);
  // Read before the reset, whose modelReset handler sets FCurrentRow to 0. The row is then
  // clamped: row 7 in a script now 4 rows long becomes 4, row 0 becomes 1, and an empty script
  // gets no current row.
  const int row = FCurrentRow;
  FModel->Reset(std::move(script));
  FSnapshot = FScript.Rows();
  SetCurrentRow(std::min(std::max(row, 1), FScript.RowCount()));
  UpdateActions();
}

void TFormScripting::BuildMenus() {
  // Each action calls the given member of this window when triggered.
  auto action = [this](const QString& text, void (TFormScripting::*handler)()) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  NewAction = action(QStringLiteral("&New"), &TFormScripting::New);
  OpenAction = action(QStringLiteral("&Open"), &TFormScripting::OpenScriptClick);
  CloseAction = action(QStringLiteral("&Close"), &TFormScripting::Close1Click);
  SaveAction = action(QStringLiteral("&Save"), &TFormScripting::Save1Click);
  SaveAsAction = action(QStringLiteral("Save &As"), &TFormScripting::SaveAs1Click);
  ExecuteAction = action(QStringLiteral("&Execute"), &TFormScripting::ExecuteStep);
  RunScriptAction = action(QStringLiteral("&Run Script"), &TFormScripting::ExecuteScript);
  ExitAction = action(QStringLiteral("E&xit"), &TFormScripting::Exit1Click);
  EditAction = action(QStringLiteral("&Edit"), &TFormScripting::EditScriptEntry);
  CutAction = action(QStringLiteral("&Cut"), &TFormScripting::Cut1Click);
  CopyAction = action(QStringLiteral("C&opy"), &TFormScripting::Copy1Click);
  PasteAction = action(QStringLiteral("&Paste"), &TFormScripting::Paste1Click);
  DeleteAction = action(QStringLiteral("Delete"), &TFormScripting::Delete1Click);

  QMenu* script = menuBar()->addMenu(QStringLiteral("&Script"));
  script->addActions({NewAction, OpenAction, CloseAction});
  script->addSeparator();
  script->addActions({SaveAction, SaveAsAction});
  script->addSeparator();
  script->addActions({ExecuteAction, RunScriptAction});
  script->addSeparator();
  script->addAction(ExitAction);
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addActions({EditAction, CutAction, CopyAction, PasteAction});

  // The grid's pop-up menu: the same commands under plain captions.
  PopupMenu = new QMenu(this);
  // Each pop-up entry triggers its main action and follows that action's enabled state, so
  // UpdateActions only has to set the main actions.
  auto popup = [this](const QString& text, QAction* same) {
    QAction* a = PopupMenu->addAction(text);
    connect(a, &QAction::triggered, same, &QAction::trigger);
    connect(same, &QAction::enabledChanged, a, &QAction::setEnabled);
  };
  popup(QStringLiteral("Cut"), CutAction);
  popup(QStringLiteral("Copy"), CopyAction);
  popup(QStringLiteral("Paste"), PasteAction);
  popup(QStringLiteral("Edit"), EditAction);
  popup(QStringLiteral("Delete"), DeleteAction);
  popup(QStringLiteral("Execute"), ExecuteAction);
  popup(QStringLiteral("Run Script"), RunScriptAction);
}

void TFormScripting::BuildToolBar() {
  AnalysisGroups = addToolBar(QStringLiteral("Analysis Groups"));
  AnalysisGroups->setObjectName(QStringLiteral("AnalysisGroups"));
  AnalysisGroups->setMovable(false);
  // Buttons and their entries follow the order of CommandGroups.
  for (const TCommandGroup& group : CommandGroups()) {
    auto* button = new QToolButton(AnalysisGroups);
    button->setText(QString::fromLatin1(group.caption));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    for (const TCommandEntry& entry : group.entries) {
      const QString word = QString::fromLatin1(entry.word);
      QAction* a = menu->addAction(QString::fromLatin1(entry.caption));
      if (word == PauseWord) {
        PauseAction = a;
        connect(a, &QAction::triggered, this, &TFormScripting::PauseActionExecute);
      } else {
        // Every other entry is keyed by its command word, so UpdateActions can enable it by
        // whether a dialog exists for that word.
        CommandActions[word] = a;
        connect(a, &QAction::triggered, this, [this, word] { CommandActionExecute(word); });
      }
    }
    button->setMenu(menu);
    QAction* placed = AnalysisGroups->addWidget(button);
    // The Macro group is found by its caption.
    if (QString::fromLatin1(group.caption) == QLatin1String("Macro")) {
      MacroButton = button;
      MacroGroupAction = placed;  // a tool bar shows or hides its widgets through their actions
    }
  }
}

void TFormScripting::BindGridSet(TGridSet* gridSet) {
  // Signals from the previously bound set stop reaching this window.
  if (FGridSet && FGridSet != gridSet) disconnect(&FGridSet->Events(), nullptr, this, nullptr);
  FGridSet = gridSet;
  FRunner->SetGridSet(gridSet);
  // The names are taken at once, before any layer event arrives.
  RefreshLayerNames();
  // Docked, the window is not activated again when layers come and go: it follows the set.
  if (!gridSet) return;
  const TMapSetEvents* events = &gridSet->Events();
  connect(events, &TMapSetEvents::LayerAdded, this, [this] { RefreshLayerNames(); });
  connect(events, &TMapSetEvents::LayerRemoved, this, [this] { RefreshLayerNames(); });
  connect(events, &TMapSetEvents::LayerRenamed, this, [this] { RefreshLayerNames(); });
}

// Replaces the whole list, including names that AddLayerName added.
void TFormScripting::RefreshLayerNames() { FLayerNames = LayerNamesOf(FGridSet); }

// A name that differs only in case from a known one is not added. Otherwise it goes where
// lower_bound finds it in case-insensitive order, which needs the list already in that order: with
// "Elev" and "Roads", "Forest" goes between them, and "ROADS" is not added.
void TFormScripting::AddLayerName(const QString& name) {
  for (const QString& known : FLayerNames)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return;
  auto at = std::lower_bound(FLayerNames.begin(), FLayerNames.end(), name, [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  FLayerNames.insert(at, name);
}

// Any row outside 1 to RowCount, including 0, clears the current index.
void TFormScripting::SetCurrentRow(int row) {
  FCurrentRow = row >= 1 && row <= FScript.RowCount() ? row : 0;
  if (FCurrentRow > 0)
    ScriptGrid->setCurrentIndex(FModel->index(FCurrentRow - 1, TScriptTableModel::ColCommand));
  else
    ScriptGrid->selectionModel()->clearCurrentIndex();
}

TScriptRow TFormScripting::CurrentScriptRow() const {
  // Outside the rows, a blank row is returned.
  return FCurrentRow >= 1 && FCurrentRow <= FScript.RowCount() ? FScript.Row(FCurrentRow) : BlankRow();
}

// True only after the problem is shown; an empty problem text means the row is accepted.
bool TFormScripting::Refused(const TScriptRow& row) {
  const QString problem = StepRowProblem(row);
  if (problem.isEmpty()) return false;
  host::Prompts().ShowError(problem);
  return true;
}

int TFormScripting::InsertScriptRow(const TScriptRow& row) {
  if (Refused(row)) return 0;
  // PlaceNewStep chooses the position and returns the new row's number, which WriteStep makes
  // current; a refused row returns 0.
  const int at = FModel->PlaceNewStep(row);
  UpdateActions();
  return at;
}

bool TFormScripting::ReplaceScriptRow(int row, const TScriptRow& cells) {
  // The range is checked first, so a bad row number returns false with no message.
  if (row < 1 || row > FScript.RowCount() || Refused(cells)) return false;
  FModel->ReplaceRow(row, cells);
  UpdateActions();
  return true;
}

// Called from a command dialog's OK. FNewEntry, set by CommandActionExecute and cleared by
// EditScriptEntry, chooses between inserting the step and rewriting the current row. With the
// QuickExecute option the written step runs at once, but a refused step is neither written nor
// run.
bool TFormScripting::WriteStep(const TScriptRow& row) {
  if (FNewEntry) {
    const int at = InsertScriptRow(row);
    if (at == 0) return false;
    SetCurrentRow(at);
  } else {
    if (FCurrentRow < 1 || FCurrentRow > FScript.RowCount() || Refused(row)) return false;
    FModel->RewriteStep(FCurrentRow, row.Command, row.Sentence, row.Equation);
  }
  UpdateActions();
  if (MainOptions().Analysis().QuickExecute) ExecuteStep();
  return true;
}

void TFormScripting::ExecuteStep() {
  FRunner->ExecuteStep(FCurrentRow);
  // The names are taken again, since a step can add, remove or rename layers.
  RefreshLayerNames();
  UpdateActions();
}

void TFormScripting::ExecuteScript() {
  const TRunEnd end = FRunner->ExecuteScript();
  RefreshLayerNames();
  UpdateActions();
  // A run undoes as one step within the undo memory; one that outgrew it kept nothing.
  if (FGridSet && end != TRunEnd::Nothing && end != TRunEnd::Refused && FGridSet->History().Overflowed())
    host::Prompts().ShowInfo(
        QStringLiteral("This run cannot be undone: the layers it changed take more than the %1 MB kept for "
                       "undoing, and the changes before it cannot be undone either.")
            .arg(FGridSet->History().Budget() >> 20));
}

int TFormScripting::StartRow() const { return FRunner->StartRow(); }
void TFormScripting::SetStartRow(int row) { FRunner->SetStartRow(row); }
bool TFormScripting::Running() const { return FRunner->Running(); }
void TFormScripting::SetEvaluator(TEvaluator evaluator) { FRunner->SetEvaluator(std::move(evaluator)); }

// Opens the dialog for the current row's command, and FNewEntry false makes its OK rewrite this
// row. Rows with no command, or whose command has no dialog, are left as they are.
void TFormScripting::EditScriptEntry() {
  if (FCurrentRow <= 0 || FCurrentRow > FScript.RowCount()) return;
  const QString command = FScript.Row(FCurrentRow).Command;
  if (command.isEmpty()) return;
  const TCommandDialog* dialog = CommandDialogs().Find(command);
  if (!dialog) return;
  FNewEntry = false;
  (*dialog)(*this);
  UpdateActions();
}

void TFormScripting::CommandActionExecute(const QString& commandWord) {
  const TCommandDialog* dialog = CommandDialogs().Find(commandWord);
  if (!dialog) return;
  FNewEntry = true;
  // TReset clears FNewEntry on the way out, also when the dialog throws, so a later dialog opened
  // from the grid is not taken as a new step.
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{FNewEntry};
  (*dialog)(*this);
  UpdateActions();
}

void TFormScripting::PauseActionExecute() {
  // A pause step is always added at the end, not at the current row.
  FModel->InsertRow(FScript.RowCount() + 1, PauseRow());
  UpdateActions();
}

TFormTutorial* TFormScripting::GetTutorialForm() {
  if (!TutorialForm()) {
    // Owned by the program's window, above any dock this window sits in: it outlives this one.
    QWidget* owner = parentWidget();
    while (owner && owner->parentWidget()) owner = owner->parentWidget();
    auto* form = new TFormTutorial(owner);
    // The window is found through ProvidedForm, not this one, so Continue reaches whichever script
    // window is live when it is pressed.
    form->OnContinue = [] {
      if (TFormScripting* script = ProvidedForm()) script->ExecuteScript();
    };
    // The Macro window closed: the next run starts at row 1.
    form->OnTerminate = [memory = FMemory] {
      memory->StartRow = 1;
      if (TFormScripting* live = LiveForm()) live->SetStartRow(1);
    };
    TutorialForm() = form;
  }
  return TutorialForm();
}

void TFormScripting::SetScriptingFormProvider(std::function<TFormScripting*()> provider) {
  Provider() = std::move(provider);
}

void TFormScripting::UpdateActions() {
  const bool idle = !FRunner->Running();
  // A command entry is enabled only while no run is going and a dialog exists for its word.
  for (auto& [word, action] : CommandActions) action->setEnabled(idle && CommandDialogs().Find(word));
  PauseAction->setEnabled(idle);
  const QString current = FCurrentRow > 0 && FCurrentRow <= FScript.RowCount() ? FScript.Row(FCurrentRow).Command
                                                                                 : QString();
  EditAction->setEnabled(idle && !current.isEmpty() && CommandDialogs().Find(current));
  // Paste depends only on the clipboard, not on a run.
  PasteAction->setEnabled(!FRowClipboard.isEmpty());
  ExecuteAction->setEnabled(idle);
  RunScriptAction->setEnabled(idle);
}

void TFormScripting::ApplyColumnWidths() {
  // Only the columns before ColEquation, so the hidden equation column has no kept width;
  // ColumnWidths must hold at least that many entries.
  for (int c = 0; c < TScriptTableModel::ColEquation; ++c)
    ScriptGrid->setColumnWidth(c, FScript.ColumnWidths[std::size_t(c)]);
}

void TFormScripting::TakeColumnWidths() {
  for (int c = 0; c < TScriptTableModel::ColEquation; ++c)
    FScript.ColumnWidths[std::size_t(c)] = ScriptGrid->columnWidth(c);
}

// Script menu.

void TFormScripting::New() {
  // Widths are taken before the reset, so the empty script keeps the current column widths.
  if (!QuerySaveScript()) return;
  TakeColumnWidths();
  TScript empty;
  empty.ColumnWidths = FScript.ColumnWidths;
  FModel->Reset(std::move(empty));
  FSavedRows = FScript.Rows();
  ForgetHistory();
  NameLabel->setText(FScript.Name);
  // The memory forgets the kept script and marks it untitled, so Save asks for a name.
  FMemory->Forget();
  FMemory->Untitled = true;
  FRunner->SetStartRow(1);
  UpdateActions();
}

// Closing the script is the same as starting a new one.
void TFormScripting::Close1Click() { New(); }

void TFormScripting::OpenScriptClick() {
  if (!QuerySaveScript()) return;
  host::FileDialogRequest request;
  request.title = QStringLiteral("Open");
  request.filter = kScriptFilter;
  request.defaultExt = QStringLiteral("scr");
  request.initialDir = ScriptsFolder();
  request.mustExist = true;
  const auto chosen = host::Prompts().OpenFile(request);
  // A cancelled dialog gives no result or no files; only the first chosen file is read.
  if (!chosen || chosen->files.isEmpty()) return;
  ReadScript(chosen->files.first());
}

bool TFormScripting::OpenScript(const QString& fileName) { return QuerySaveScript() && ReadScript(fileName); }

// ReadScriptFile throws before Reset, so on a read error the current script stays as it was and
// false is returned.
bool TFormScripting::ReadScript(const QString& fileName) {
  try {
    FModel->Reset(ReadScriptFile(fileName));
  } catch (const std::exception& e) {
    host::Prompts().ShowError(QString::fromStdString(e.what()));
    return false;
  }
  FSavedRows = FScript.Rows();
  FMemory->Untitled = false;  // read from its file, it is saved there
  ForgetHistory();
  NameLabel->setText(FScript.Name);
  ApplyColumnWidths();
  FRunner->SetStartRow(1);
  UpdateActions();
  return true;
}

bool TFormScripting::SaveTo(const QString& fileName) {
  // Widths are taken first so the file stores them. On a failed write the file name and saved rows
  // stay, so the script still counts as changed.
  TakeColumnWidths();
  try {
    WriteScriptFile(fileName, FScript);
  } catch (const std::exception& e) {
    host::Prompts().ShowError(QString::fromStdString(e.what()));
    return false;
  }
  FScript.FileName = fileName;
  FScript.Name = ScriptNameOfFile(fileName);
  FSavedRows = FScript.Rows();
  NameLabel->setText(FScript.Name);
  return true;
}

void TFormScripting::SaveAs1Click() {
  host::FileDialogRequest request;
  request.title = QStringLiteral("Save As");
  request.filter = kScriptFilter;
  request.initialDir = ScriptsFolder();
  request.fileName = FScript.Name + QStringLiteral(".scr");
  request.overwritePrompt = true;
  const auto chosen = host::Prompts().SaveFile(request);
  if (!chosen || chosen->files.isEmpty()) return;
  SaveTo(WithScriptExtension(chosen->files.first()));
}

void TFormScripting::Save1Click() { SaveScript(); }

bool TFormScripting::SaveScript() {
  // A titled script that has a file is written in place without a dialog.
  if (!FMemory->Untitled && !FScript.FileName.isEmpty()) return SaveTo(FScript.FileName);
  host::FileDialogRequest request;
  request.title = QStringLiteral("Save");
  request.filter = kScriptFilter;
  request.initialDir = ReadAppRegString(QStringLiteral("GridSetDataPath"), QString());
  request.fileName = FScript.Name + QStringLiteral(".scr");
  request.overwritePrompt = true;
  const auto chosen = host::Prompts().SaveFile(request);
  if (!chosen || chosen->files.isEmpty()) return false;
  if (!SaveTo(WithScriptExtension(chosen->files.first()))) return false;
  // Untitled is cleared only after a successful write.
  FMemory->Untitled = false;
  return true;
}

// Only rows are compared, so changing column widths alone asks nothing.
bool TFormScripting::ScriptChanged() const { return FScript.Rows() != FSavedRows; }

bool TFormScripting::QuerySaveScript() {
  if (!ScriptChanged()) return true;
  // The question names the file, or the script name plus ".scr" when there is no file yet.
  const QString file = FScript.FileName.isEmpty() ? FScript.Name + QStringLiteral(".scr") : QFileInfo(FScript.FileName).fileName();
  switch (host::Prompts().Message(QStringLiteral("Save the changes to %1?").arg(file), windowTitle(),
                                  host::MessageIcon::Question, host::Buttons::YesNoCancel)) {
    // Yes goes on only if the save succeeds, so cancelling the save dialog cancels the whole
    // action; the default case covers Cancel and a closed box.
    case host::Answer::Yes: return SaveScript();
    case host::Answer::No: return true;
    default: return false;
  }
}

void TFormScripting::Exit1Click() { close(); }

// Edit menu and pop-up.

void TFormScripting::Copy1Click() {
  if (FCurrentRow <= 0) return;
  // The row is kept as strings, which Paste turns back into a row.
  FRowClipboard = RowStrings(FScript.Row(FCurrentRow));
  UpdateActions();
}

void TFormScripting::Cut1Click() {
  if (FCurrentRow <= 0) return;
  Copy1Click();
  Delete1Click();
}

void TFormScripting::Delete1Click() {
  if (FCurrentRow <= 0) return;
  const int row = FCurrentRow;
  FModel->DeleteRow(row);
  // The next row becomes current; after deleting the last row, the one above it does, and an empty
  // script has no current row.
  SetCurrentRow(std::min(row, FScript.RowCount()));
  UpdateActions();
}

void TFormScripting::Paste1Click() {
  if (FCurrentRow <= 0 || FRowClipboard.isEmpty()) return;
  const int row = FCurrentRow;
  // The pasted row goes before the current one, takes its number and becomes current, and the old
  // row moves down one.
  FModel->InsertRow(row, RowFromStrings(FRowClipboard));
  SetCurrentRow(row);
  UpdateActions();
}

void TFormScripting::closeEvent(QCloseEvent* event) {
  TakeColumnWidths();
  // The close is never refused; unsaved rows go into the memory together with the saved rows, so
  // they still count as changed when restored.
  FMemory->Keep(FScript, FRunner->StartRow(), FSavedRows);
  SaveFormBounds(this);
  event->accept();
  if (OnTerminate) OnTerminate();
}

void TFormScripting::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // With a single row, activating the window makes it current, so Edit and Execute have a row to
  // use.
  if (FScript.RowCount() == 1) SetCurrentRow(1);
  RefreshLayerNames();
  UpdateActions();
}

}  // namespace quorvan
