// The main window's desktop habits offscreen: keys and accelerators of its menus, the Map
// Analysis window as a dock, and the Window menu's list of open windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "mapsets/model/LayerWindows.h"
#include "platform/host/fakes/FakeHost.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/UndoHistory.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "shell/main/LayerPanel.h"
#include "shell/main/MainForm.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

using A = TMainAction;

class DesktopHabitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    Registry().DeleteKey(QString());
    TGeneralOptions general;
    general.DispQuickStart = false;
    general.QuickStartWith = 3;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
    ASSERT_TRUE(dir.isValid());
  }

  // The fake chart and graph windows and a plain script window.
  static TWindowFactories Factories() {
    TWindowFactories f = test::FakeDisplayFactories();
    f.ScriptWindow = [](QWidget* owner, TGridSet&, std::function<void()>) {
      auto* window = new QWidget(owner, Qt::Window);
      window->setWindowTitle(QStringLiteral("Map Analysis"));
      return window;
    };
    return f;
  }

  std::unique_ptr<TMainForm> Shown(TWindowFactories factories = Factories()) {
    auto form = std::make_unique<TMainForm>(std::move(factories));
    EXPECT_TRUE(form->StartUpOK());
    form->show();
    QCoreApplication::processEvents();
    return form;
  }

  void OpenSmallSet(TMainForm& form) {
    const QString file = dir.filePath(QStringLiteral("Small.ogs"));
    test::WriteSet(file, {QStringLiteral("Elevation"), QStringLiteral("Clay"), QStringLiteral("Yield")});
    form.OpenMapSet(file);
    ASSERT_NE(form.GridSet(), nullptr);
    OpenAllLayerWindows(*form.GridSet());
  }

  QTemporaryDir dir;
  host::FakeHost host;
};

// The letter after a single '&' (none for "&&" alone).
QChar Accelerator(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Every entry of every menu (hidden ones too: they come and go with the state) carries an
// accelerator that no other entry of its menu has, no key is given to two commands, and an
// entry that opens a window says so with an ellipsis, three dots.
void CheckMenu(const QString& path, const QList<QAction*>& actions, QHash<QKeySequence, QString>& keys) {
  QHash<QChar, QString> letters;
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    const QString name = path + QLatin1String(" > ") + action->text();
    const QString dots = action->text().section(QRegularExpression(QStringLiteral("[^.]")), -1);
    EXPECT_TRUE(dots.isEmpty() || dots == QLatin1String("...")) << name.toStdString() << ": not three dots";
    const QChar letter = Accelerator(action->text());
    if (letter.isNull()) {
      ADD_FAILURE() << name.toStdString() << ": no accelerator";
    } else if (letters.contains(letter)) {
      ADD_FAILURE() << name.toStdString() << ": '" << QString(letter).toStdString() << "' also in "
                    << letters[letter].toStdString();
    } else {
      letters.insert(letter, name);
    }
    for (const QKeySequence& key : action->shortcuts()) {
      if (keys.contains(key) && keys[key] != name)
        ADD_FAILURE() << key.toString().toStdString() << " on " << name.toStdString() << " and "
                      << keys[key].toStdString();
      keys.insert(key, name);
    }
    if (QMenu* sub = action->menu()) CheckMenu(name, sub->actions(), keys);
  }
}

TEST_F(DesktopHabitsTest, MenusHaveUniqueAcceleratorsAndKeys) {
  auto form = Shown();
  OpenSmallSet(*form);
  // With every window open, the Window menu lists them too.
  form->Execute(A::LayerMath);
  QMenu* window = form->findChild<QMenu*>(QStringLiteral("WindowMenu"));
  ASSERT_NE(window, nullptr);
  form->RebuildWindowList();
  QHash<QKeySequence, QString> keys;
  CheckMenu(QStringLiteral("menu bar"), form->menuBar()->actions(), keys);

  const std::pair<A, QKeySequence::StandardKey> standard[] = {
      {A::FileNew, QKeySequence::New},       {A::FileOpen, QKeySequence::Open},
      {A::FileSave, QKeySequence::Save},     {A::FilePrint, QKeySequence::Print},
      {A::WindowClose, QKeySequence::Close}, {A::FileExit, QKeySequence::Quit},
      {A::EditCopy, QKeySequence::Copy},     {A::ContentsAndIndex, QKeySequence::HelpContents},
      {A::EditUndo, QKeySequence::Undo},     {A::EditRedo, QKeySequence::Redo},
      {A::FileSaveAs, QKeySequence::SaveAs},
  };
  for (const auto& [id, key] : standard) {
    SCOPED_TRACE(MainActionDecl(id).Name);
    EXPECT_FALSE(form->Action(id)->shortcuts().isEmpty());
    if (!QKeySequence::keyBindings(key).isEmpty())
      EXPECT_EQ(form->Action(id)->shortcuts(), QKeySequence::keyBindings(key));
  }
  // Where the platform has no key for them, the usual ones.
  if (QKeySequence::keyBindings(QKeySequence::Quit).isEmpty())
    EXPECT_EQ(form->Action(A::FileExit)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  if (QKeySequence::keyBindings(QKeySequence::SaveAs).isEmpty())
    EXPECT_EQ(form->Action(A::FileSaveAs)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
}

// Ctrl+W closes the window in front, as in every desktop program; the map set stays open.
TEST_F(DesktopHabitsTest, CtrlWClosesTheWindowNotTheMapSet) {
  auto form = Shown();
  OpenSmallSet(*form);
  form->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(form->ChildWindows().size(), 3);
  QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->ChildWindows().size(), 2);
  // Also with the focus inside a window, whose frame has a Close of its own.
  QWidget* chart = form->ChildWindows().first()->widget();
  chart->setFocusPolicy(Qt::StrongFocus);
  chart->setFocus();
  QTest::keyClick(chart, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ChildWindows().size(), 1);
  EXPECT_NE(form->GridSet(), nullptr);
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
}

TEST_F(DesktopHabitsTest, TheMapAnalysisWindowIsADockOfTheMainWindow) {
  auto form = Shown();
  OpenSmallSet(*form);
  form->Execute(A::LayerMath);
  QWidget* script = form->ScriptingForm();
  QDockWidget* dock = form->ScriptingDock();
  ASSERT_NE(script, nullptr);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->widget(), script);
  EXPECT_FALSE(script->isWindow());  // never a window of its own behind the main window
  EXPECT_EQ(form->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(dock->isVisible());
  EXPECT_TRUE(script->isVisible());
  script->setWindowTitle(QStringLiteral("Map Analysis - Yield.scr"));
  EXPECT_EQ(dock->windowTitle(), "Map Analysis - Yield.scr");

  // Closed by its title bar, it comes back from the menu, the same window.
  dock->close();
  EXPECT_FALSE(script->isVisible());
  form->Execute(A::LayerMath);
  EXPECT_EQ(form->ScriptingForm(), script);
  EXPECT_TRUE(script->isVisible());

  // Pulled out, it floats above the main window as its tool window.
  dock->setFloating(true);
  EXPECT_TRUE(dock->isWindow());
  EXPECT_EQ(dock->parentWidget(), form.get());

  // Closing the set frees window and dock.
  QPointer<QDockWidget> watch(dock);
  form->CloseMapSet(true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->ScriptingForm(), nullptr);
  EXPECT_TRUE(watch.isNull());
}

TEST_F(DesktopHabitsTest, TheWindowMenuListsAndActivatesEveryOpenWindow) {
  auto form = Shown();
  OpenSmallSet(*form);  // a chart window per layer
  form->Execute(A::LayerMath);
  auto* report = new QWidget(form.get(), Qt::Window);
  report->setWindowTitle(QStringLiteral("Report & Notes"));
  report->show();
  auto* hidden = new QWidget(form.get(), Qt::Window);
  hidden->setWindowTitle(QStringLiteral("Hidden"));

  QMenu* menu = form->findChild<QMenu*>(QStringLiteral("WindowMenu"));
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  emit menu->aboutToShow();  // rebuilt, not appended
  QStringList listed;
  for (QAction* action : menu->actions())
    if (action->objectName().startsWith(QLatin1String("OpenWindow"))) listed << action->text();
  EXPECT_EQ(listed, QStringList({"&1 Layer : Elevation", "&2 Layer : Clay", "&3 Layer : Yield", "&4 Map Analysis",
                                 "&5 Report && Notes"}));

  // Choosing one brings it to the front; the active one is checked.
  QAction* first = menu->findChild<QAction*>(QStringLiteral("OpenWindow1"));
  if (!first)
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String("OpenWindow1")) first = action;
  ASSERT_NE(first, nullptr);
  first->trigger();
  ASSERT_NE(form->ActiveChild(), nullptr);
  EXPECT_EQ(form->ActiveChild()->windowTitle(), "Layer : Elevation");
  emit menu->aboutToShow();
  for (QAction* action : menu->actions())
    if (action->objectName() == QLatin1String("OpenWindow1")) EXPECT_TRUE(action->isChecked());

  // A minimised chart comes back; the script window's dock shows again after its close.
  form->ActiveChild()->showMinimized();
  form->ScriptingDock()->close();
  const QList<host::HostWindow> windows = form->OpenWindows();
  ASSERT_EQ(windows.size(), 5);
  form->ActivateWindow(windows[0].handle);
  EXPECT_FALSE(form->ActiveChild()->isMinimized());
  form->ActivateWindow(windows[3].handle);
  EXPECT_TRUE(form->ScriptingDock()->isVisible());
}

// --- The layer panel ---

QStringList Column(const TLayerPanel& panel, int column) {
  QStringList list;
  for (int i = 0; i < panel.topLevelItemCount(); ++i) list << panel.topLevelItem(i)->text(column);
  return list;
}

QList<bool> Ticks(const TLayerPanel& panel) {
  QList<bool> list;
  for (int i = 0; i < panel.topLevelItemCount(); ++i)
    list << (panel.topLevelItem(i)->checkState(TLayerPanel::ColName) == Qt::Checked);
  return list;
}

// The panel's context menu renames and deletes a layer with the layer manager's questions and
// refusals; a right click on a row brings it up.
TEST_F(DesktopHabitsTest, TheLayerPanelsMenuRenamesAndDeletesLayers) {
  auto form = Shown();
  OpenSmallSet(*form);
  TLayerPanel* panel = form->LayerPanel();
  TGridSet& set = *form->GridSet();
  const TLayerId clay = set.LayerIdAt(2);
  EXPECT_EQ(panel->ContextMenu(nullptr), nullptr);

  QStringList shown;
  test::Eventually([&shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) shown << action->text();
    menu->close();
    return true;
  });
  const QPoint row = panel->visualItemRect(panel->ItemOf(clay)).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, row, panel->viewport()->mapToGlobal(row));
  QApplication::sendEvent(panel->viewport(), &click);
  EXPECT_EQ(shown, QStringList({"&Open", "&Rename...", "&Delete..."}));
  EXPECT_EQ(TLayerPanel::IdOf(panel->currentItem()), clay);

  const auto trigger = [&](const char* action) {
    std::unique_ptr<QMenu> menu = panel->ContextMenu(panel->ItemOf(clay));
    ASSERT_NE(menu, nullptr);
    QAction* chosen = menu->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(chosen, nullptr) << action;
    chosen->trigger();
  };
  // A name another layer bears is refused and asked again; Cancel keeps the name.
  host.prompts.texts = {QStringLiteral("yield"), std::nullopt};
  trigger("RenameLayerAction");
  EXPECT_EQ(set.GetLayer(2).Name(), "Clay");
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.messages[0].text, "There is already a layer named \"Yield\".");
  host.prompts.texts = {QStringLiteral("Clay 2025")};
  trigger("RenameLayerAction");
  EXPECT_EQ(set.GetLayer(2).Name(), "Clay 2025");
  EXPECT_EQ(Column(*panel, TLayerPanel::ColName), QStringList({"Elevation", "Clay 2025", "Yield"}));

  host.prompts.messages.clear();
  host.prompts.answers = {host::Answer::No};
  trigger("DeleteLayerAction");
  EXPECT_EQ(set.LayerCount(), 3);
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.messages[0].text, "Are you sure you want to delete: \r\nClay 2025");
  host.prompts.answers = {host::Answer::Yes};
  trigger("DeleteLayerAction");
  EXPECT_EQ(set.IndexOf(clay), 0);
  EXPECT_EQ(Column(*panel, TLayerPanel::ColName), QStringList({"Elevation", "Yield"}));
}

TEST_F(DesktopHabitsTest, TheLayerPanelListsTheLayersAndFollowsTheSet) {
  auto form = Shown();
  TLayerPanel* panel = form->LayerPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(form->LayerPanelDock()->isVisible());
  EXPECT_EQ(panel->topLevelItemCount(), 0);
  OpenSmallSet(*form);
  TGridSet& set = *form->GridSet();
  // The panel hears of a new kind and units from the layers themselves.
  set.GetLayer(2).SetNumeric(false);
  set.GetLayer(3).SetUnits(QStringLiteral("bu/ac"));
  EXPECT_EQ(Column(*panel, TLayerPanel::ColName), QStringList({"Elevation", "Clay", "Yield"}));
  EXPECT_EQ(Column(*panel, TLayerPanel::ColKind), QStringList({"Continuous", "Categories", "Continuous"}));
  EXPECT_EQ(Column(*panel, TLayerPanel::ColUnits), QStringList({"m", "m", "bu/ac"}));
  EXPECT_EQ(Ticks(*panel), QList<bool>({true, true, true}));

  // Renamed, removed and added layers: the rows follow, each still its layer's.
  const TLayerId yield = set.LayerIdAt(3);
  set.GetLayer(3).SetName(QStringLiteral("Yield 2024"));
  const TLayerId elevation = set.LayerIdAt(1);
  set.DeleteLayer(1);
  for (QMdiSubWindow* sub : form->LayerChartWindows(elevation)) sub->close();  // as a real chart does
  QCoreApplication::processEvents();
  auto extra = std::make_unique<TGrid>(set);
  extra->SetName(QStringLiteral("Slope"));
  set.AddLayer(std::move(extra));
  form->UpdateActions();
  EXPECT_EQ(Column(*panel, TLayerPanel::ColName), QStringList({"Clay", "Yield 2024", "Slope"}));
  EXPECT_EQ(TLayerPanel::IdOf(panel->topLevelItem(1)), yield);
  EXPECT_EQ(Ticks(*panel), QList<bool>({true, true, false}));  // Slope has no window yet

  // The tick hides the chart (still open, saved as minimised) and shows it again.
  panel->ItemOf(yield)->setCheckState(TLayerPanel::ColName, Qt::Unchecked);
  ASSERT_EQ(form->LayerChartWindows(yield).size(), 1);
  QMdiSubWindow* chart = form->LayerChartWindows(yield).front();
  EXPECT_TRUE(chart->isHidden());
  EXPECT_EQ(Ticks(*panel), QList<bool>({true, false, false}));
  const QString saved = dir.filePath(QStringLiteral("Hidden.ogs"));
  ASSERT_EQ(form->Document()->SaveAs(saved), TMapSetDocument::TSaveEnd::Saved);
  panel->ItemOf(yield)->setCheckState(TLayerPanel::ColName, Qt::Checked);
  EXPECT_FALSE(chart->isHidden());
  EXPECT_EQ(form->ActiveChild(), chart);

  // Ticking a layer without a window opens one; a double click brings it to the front.
  const TLayerId slope = set.LayerIdAt(3);
  panel->ItemOf(slope)->setCheckState(TLayerPanel::ColName, Qt::Checked);
  ASSERT_EQ(form->LayerChartWindows(slope).size(), 1);
  EXPECT_EQ(Ticks(*panel), QList<bool>({true, true, true}));
  emit panel->itemDoubleClicked(panel->ItemOf(yield), 0);
  EXPECT_EQ(form->ActiveChild(), chart);
  EXPECT_EQ(form->LayerChartWindows(yield).size(), 1);  // no second window

  // The hidden window was saved with the set: it comes back minimised.
  form->CloseMapSet(true);
  EXPECT_EQ(panel->topLevelItemCount(), 0);
  form->OpenMapSet(saved);
  ASSERT_NE(form->GridSet(), nullptr) << host.prompts.LastMessage().toStdString();
  ASSERT_EQ(form->GridSet()->GetLayer(2).Name(), "Yield 2024");
  const QList<QMdiSubWindow*> reopened = form->LayerChartWindows(form->GridSet()->LayerIdAt(2));
  ASSERT_EQ(reopened.size(), 1);
  EXPECT_TRUE(reopened.front()->isMinimized());
}

// --- Undo ---

TEST_F(DesktopHabitsTest, EditUndoTakesBackChangesOfTheSetOrOfTheFocusedScript) {
  TWindowFactories factories = Factories();
  TUndoHistory scriptHistory;
  factories.ScriptHistory = [&](QWidget*) { return &scriptHistory; };
  auto form = Shown(factories);
  OpenSmallSet(*form);
  form->UpdateActions();
  EXPECT_FALSE(form->Action(A::EditUndo)->isEnabled());  // opening is no change
  TGridSet& set = *form->GridSet();
  const TLayerId clay = set.LayerIdAt(2);
  set.DeleteLayer(2);
  for (QMdiSubWindow* sub : form->LayerChartWindows(clay)) sub->close();  // as a real chart does
  QCoreApplication::processEvents();
  form->UpdateActions();
  ASSERT_TRUE(form->Action(A::EditUndo)->isEnabled());
  EXPECT_EQ(form->Action(A::EditUndo)->text(), "&Undo Remove Layer Clay");
  form->Execute(A::EditUndo);
  ASSERT_EQ(set.LayerCount(), 3);
  EXPECT_EQ(set.LayerIdAt(2), clay);
  EXPECT_EQ(form->LayerChartWindows(clay).size(), 1);  // its chart is back
  EXPECT_EQ(form->Action(A::EditRedo)->text(), "&Redo Remove Layer Clay");
  form->Execute(A::EditRedo);
  EXPECT_EQ(set.LayerCount(), 2);
  EXPECT_EQ(form->LayerPanel()->topLevelItemCount(), 2);

  // The script grid's history while it has the focus.
  form->Execute(A::LayerMath);
  form->activateWindow();
  form->ScriptingForm()->setFocusPolicy(Qt::StrongFocus);
  form->ScriptingForm()->setFocus();
  QCoreApplication::processEvents();
  if (QApplication::focusWidget() != form->ScriptingForm()) GTEST_SKIP() << "no focus offscreen";
  EXPECT_EQ(form->ActiveHistory(), &scriptHistory);
}

// --- Drag and drop ---

// Drags Files over the form and drops them there; true when the form took the drag.
bool Drop(TMainForm& form, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setAccepted(false);
  QCoreApplication::sendEvent(&form, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QCoreApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(drop.isAccepted());
  QCoreApplication::processEvents();  // the work runs after the drop
  return true;
}

QString WriteFile(const QString& path, const QByteArray& bytes = "x") {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

TEST_F(DesktopHabitsTest, DroppedFilesOpenImportOrStartTheWizard) {
  TWindowFactories factories = Factories();
  QStringList scripts, imports;
  factories.OpenScriptFile = [&](QWidget*, const QString& file) {
    scripts << file;
    return true;
  };
  factories.ImportGrid = [&](QWidget*, TGridSet&, bool newSet, int filter, const QString& file) {
    imports << QStringLiteral("%1 %2 %3").arg(QFileInfo(file).fileName()).arg(filter).arg(newSet);
    return false;
  };
  auto form = Shown(factories);

  // Files that are none of the kinds, or not there, are not taken.
  EXPECT_FALSE(Drop(*form, {WriteFile(dir.filePath("notes.pdf"))}));
  EXPECT_FALSE(Drop(*form, {dir.filePath("Gone.ogs")}));

  // A script alone asks for the map set to run on; without one it is not opened.
  const QString script = WriteFile(dir.filePath("Steps.scr"));
  EXPECT_TRUE(Drop(*form, {script}));
  EXPECT_TRUE(scripts.isEmpty());
  ASSERT_FALSE(host.prompts.fileDialogs.isEmpty());
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Open the Map Set to Run Steps.scr On");

  // A map set (any case of its extension) opens.
  const QString set = dir.filePath("Field.OGS");
  test::WriteSet(set, {QStringLiteral("Yield")});
  EXPECT_TRUE(Drop(*form, {set}));
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->GridSet()->FileName(), set);

  // Now the script opens in the script window, shown in its dock.
  EXPECT_TRUE(Drop(*form, {script}));
  EXPECT_EQ(scripts, QStringList({script}));
  ASSERT_NE(form->ScriptingDock(), nullptr);
  EXPECT_TRUE(form->ScriptingDock()->isVisible());

  // Rasters are imported, each by its own filter.
  EXPECT_TRUE(Drop(*form, {WriteFile(dir.filePath("dem.asc")), WriteFile(dir.filePath("soil.grd")),
                           WriteFile(dir.filePath("ortho.tif"))}));
  EXPECT_EQ(imports, QStringList({"dem.asc 2 0", "soil.grd 1 0", "ortho.tif 5 0"}));
}

// The desktop entry passes the files opened together from a file manager: a script named with
// its map set, in either order, opens in the script window on that set; a script opened alone
// (a double-click) asks for the set to run on, in its folder, the set beside it proposed.
TEST_F(DesktopHabitsTest, AScriptOnTheCommandLineOpensOnTheMapSetNamedWithIt) {
  const QString script = WriteFile(dir.filePath("Steps.scr"));
  const QString set = dir.filePath("Field.ogs"), other = dir.filePath("Steps.ogs");
  test::WriteSet(set, {QStringLiteral("Yield")});
  test::WriteSet(other, {QStringLiteral("Yield")});
  struct Case {
    QStringList parameters;
    std::optional<QString> chosenSet;  // the answer to "Open the Map Set to Run Steps.scr On"
    bool setOpen;
    bool scriptOpened;
    QString message;
  };
  const std::vector<Case> cases = {
      {{script, set}, std::nullopt, true, true, {}},
      {{set, script}, std::nullopt, true, true, {}},
      {{script}, other, true, true, {}},
      {{script}, QString(), false, false, {}},
      {{dir.filePath("Gone.scr"), set}, std::nullopt, true, false,
       QStringLiteral("The script %1 was not found.").arg(dir.filePath("Gone.scr"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.join(' ').toStdString());
    host.prompts.messages.clear();
    host.prompts.fileDialogs.clear();
    if (c.chosenSet && !c.chosenSet->isEmpty()) host.prompts.fileResults.push_back(host::FileDialogResult{{*c.chosenSet}, 1});
    TWindowFactories factories = Factories();
    QStringList scripts;
    factories.OpenScriptFile = [&](QWidget*, const QString& file) {
      scripts << file;
      return true;
    };
    TMainForm form(std::move(factories));
    ASSERT_TRUE(form.StartUpOK());
    form.SetStartUpParameters(c.parameters);
    form.WMStartUp();
    EXPECT_EQ(form.GridSet() != nullptr, c.setOpen);
    EXPECT_EQ(scripts, c.scriptOpened ? QStringList({script}) : QStringList());
    if (!c.message.isEmpty()) EXPECT_EQ(host.prompts.LastMessage(), c.message);
    EXPECT_EQ(host.prompts.fileDialogs.size(), c.chosenSet ? 1 : 0);
    if (c.chosenSet) {
      const host::FileDialogRequest& asked = host.prompts.fileDialogs.front();
      EXPECT_EQ(asked.title, "Open the Map Set to Run Steps.scr On");
      EXPECT_EQ(asked.initialDir, QFileInfo(script).absolutePath());
      EXPECT_EQ(asked.fileName, "Steps.ogs") << "the set of the script's name, beside it";
    }
    if (c.chosenSet && !c.chosenSet->isEmpty()) {
      EXPECT_EQ(form.GridSet()->FileName(), *c.chosenSet);
    }
  }
}

TEST_F(DesktopHabitsTest, ADroppedPointFileStartsTheGridWizardWithIt) {
  const QString points = dir.filePath("Points.shp");
  {
    TMapFile file(points, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.CreateFiles("test");
    for (int i = 0; i < 3; ++i) {
      file.WriteFieldValue(0, 100.0 + i);
      file.WritePoint(41, -96 + i * 0.001, 1, 1, 0);
    }
    file.CloseFiles();
  }
  auto form = Shown();
  int files = -1;
  QString listed;
  test::WhenShown<TCreateGridWizard>([&](TCreateGridWizard& wizard) {
    files = wizard.GridSet() ? wizard.GridSet()->FileCount() : -1;
    if (files > 0) listed = wizard.GridSet()->GetFile(1).FFileName;
    wizard.reject();
  });
  EXPECT_TRUE(Drop(*form, {points}));
  EXPECT_EQ(files, 1);
  EXPECT_EQ(listed, points);
  EXPECT_EQ(form->GridSet(), nullptr);  // cancelled: no set
}

}  // namespace
}  // namespace quorvan
