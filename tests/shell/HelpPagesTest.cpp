// The help the program ships: every topic its windows ask for (Help buttons on every page of
// every dialog, the controls' own topics, the HELP steps' topics, the windows F1 knows) has a
// page, and the pages hold together (links and sections resolve, every page is in the contents).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <functional>
#include <set>

#include "mapsets/model/GridSet.h"
#include "mapsets/export/ExportKind.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/ui/AffineForm.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/ExportLayerForm.h"
#include "mapsets/ui/GridCommon.h"
#include "mapsets/ui/GridDialogForm.h"
#include "mapsets/ui/PointColumnsForm.h"
#include "mapsets/ui/SelectUnitForm.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "scripting/core/CommandHelp.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/CommandDialogs.h"
#include "scripting/ui/FormScripting.h"
#include "scripting/ui/FormTutorial.h"
#include "shell/app/QuickStartForm.h"
#include "shell/app/HelpService.h"
#include "shell/charts/IndShadingDlg.h"
#include "shell/charts/ShadingDlg.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/graphs/GetGraphParamsDlg.h"
#include "shell/graphs/GraphForm.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "shell/gridio/ImportGridDlg.h"
#include "shell/help/HelpBooks.h"
#include "shell/help/HelpBrowser.h"
#include "shell/layers/ColumnViewForm.h"
#include "shell/main/DrillDownForm.h"
#include "shell/main/LayerPanel.h"
#include "shell/main/MainForm.h"
#include "shell/options/OptionsBindings.h"
#include "shell/options/OptionsForm.h"
#include "shell/reports/ReportSelectForm.h"
#include "shell/reports/ReportTemplate.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/FreshSettings.h"

namespace quorvan {
namespace {

// Every case starts from no stored settings: another suite's recent files would be menu
// entries here.
class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    Registry().DeleteKey(QString());
  }
};

struct TAsked {
  QString helpFile;
  int context;
  QString where;
};

class TAskedTopics {
 public:
  std::vector<TAsked> asked;
  host::FakeHost host;

  // What the fake help was asked since the last call.
  void TakeShown(const QString& where) {
    for (const auto& topic : host.help.topics) asked.push_back({topic.helpFile, topic.context, where});
    host.help.topics.clear();
  }
  // The controls' own topics, as F1 would find them.
  void TakeControls(QWidget& window) {
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets)
      if (const int context = w->property("HelpContext").toInt(); context > 0)
        asked.push_back({ProgramHelpFile, context, window.objectName() + "." + w->objectName()});
  }
  void PressHelp(QWidget& window, const QString& where) {
    bool pressed = false;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
      if (b->text().remove('&') == "Help") {
        b->click();
        pressed = true;
        break;
      }
    EXPECT_TRUE(pressed) << "no Help button on " << where.toStdString();
    TakeShown(where);
  }
};

// A set of one layer, Elev, for the command dialogs to offer.
void FillOneLayer(TGridSet& set) {
  set.SetGeometry(0, 0, 3, 3, set.CellSize());
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetName("Elev");
  layer.SetCells(TMatrixDouble(4, 4));
}

TEST_F(HelpPages, EveryTopicTheProgramAsksForHasItsPage) {
  test::EnsureApplication();
  TAskedTopics t;

  // Every command dialog of the script window, opened as the window opens it.
  TGridSet set;
  FillOneLayer(set);
  TFormScripting script;
  script.BindGridSet(&set);
  const QStringList words = CommandDialogs().Words();
  EXPECT_GE(words.size(), 30);
  for (const QString& word : words) {
    test::WhenShown<QDialog>([&](QDialog& dialog) {
      t.PressHelp(dialog, word);
      dialog.reject();
    });
    (*CommandDialogs().Find(word))(script);
  }
  for (const THelpTopic& topic : HelpTopics()) t.asked.push_back({CommandHelpFile, topic.Context, "HELP " + topic.Name});

  {
    TCreateGridWizard wizard;
    auto* pages = wizard.findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      t.PressHelp(wizard, "wizard page " + QString::number(i));
    }
  }
  {
    TOptionsForm options(nullptr, MainOptions(), {});
    t.TakeControls(options);
    // Every page that holds no pages of its own answers its Help button.
    for (QTabWidget* tabs : options.findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) {
        const QWidget* page = tabs->widget(i);
        if (page->findChild<QTabWidget*>()) continue;
        for (bool chart : {false, true}) {
          const int context = OptionsPageTopic(page->objectName(), chart);
          EXPECT_GT(context, 0) << "the options page " << page->objectName().toStdString() << " has no topic";
          t.asked.push_back({ProgramHelpFile, context, "options page " + page->objectName()});
        }
      }
  }
  {
    TReportTemplateForm report;
    TReportSelectForm select(report);
    t.TakeControls(select);
    t.PressHelp(select, "report printing");
  }
  {
    TShadingDlg shading;
    t.TakeControls(shading);
    t.PressHelp(shading, "shading manager");
    TIndShadingDlg individual;
    t.PressHelp(individual, "individual shading");
  }
  {
    TColumnViewForm layers(nullptr, {});
    t.TakeControls(layers);
    t.PressHelp(layers, "manage layers");
  }
  for (int kind = 0; kind < 3; ++kind) {
    TGetGraphParamsDlg graph;
    graph.SetGraphType(kind);
    t.PressHelp(graph, "graph variables " + QString::number(kind));
  }
  t.asked.push_back({ProgramHelpFile, 0, "Help > Contents and Index"});
  t.asked.push_back({CommandHelpFile, 0, "HELP step of no topic"});

  EXPECT_GT(t.asked.size(), 90u);
  for (const TAsked& a : t.asked) {
    const QUrl page = HelpTopicUrl(a.helpFile, a.context);
    EXPECT_FALSE(page.isEmpty()) << a.where.toStdString() << " asks for topic " << a.context << " of "
                                 << a.helpFile.toStdString() << ", which has no page";
    EXPECT_TRUE(page.isEmpty() || QFileInfo::exists(page.toLocalFile())) << page.toString().toStdString();
  }
}

// The text of the page (and section) of a topic, lower case; empty when it has none.
QString TopicText(const TWindowHelpTopic& topic) {
  const QUrl url = HelpTopicUrl(topic.helpFile, topic.context);
  const THelpBooks::TPage* page = url.isEmpty() ? nullptr : THelpBooks::Installed().PageOf(url.adjusted(QUrl::RemoveFragment));
  return page ? page->text : QString();
}

// What a page calls a window: its title up to a name it shows (" - Elevation", ": Yield").
QString TitleStem(const QString& title) {
  return title.section(QStringLiteral(" - "), 0, 0).section(QStringLiteral(" : "), 0, 0).section(QLatin1Char('['), 0, 0)
      .trimmed()
      .toLower();
}

// Every window and dialog of the program but the command dialogs (which the script window
// opens modally), made as the program makes them, not shown.
std::vector<std::unique_ptr<QWidget>> ProgramWindows(TReportTemplateForm& report) {
  static TGeneralOptions general;
  std::vector<std::unique_ptr<QWidget>> windows;
  const auto add = [&windows](QWidget* w) { windows.emplace_back(w); };
  add(new TMainForm(TWindowFactories{}));
  auto* chart = new TSurfaceChartForm;
  chart->setWindowTitle(QStringLiteral("Layer : Elev"));  // as the main window names it
  add(chart);
  add(new TGraphForm);
  add(new TDrillDownForm(nullptr));
  add(new TFormTutorial);
  add(new TFormScripting);
  add(new TQuickStartForm(nullptr, general));
  add(new TImportGridDlg);
  add(new TImpOptDlg);
  add(new TGridDialogForm);
  add(new TExportLayerForm);
  add(new TExpRasterDlg);
  add(new TSelectUnitForm);
  add(new TAffineForm);
  add(new TPointColumnsForm(QStringLiteral("points.csv"), {QStringLiteral("X"), QStringLiteral("Y")}));
  add(new TOptionsForm(nullptr, MainOptions(), {}));
  add(new TShadingDlg);
  add(new TIndShadingDlg);
  add(new TColumnViewForm(nullptr, {}));
  for (int kind : {0, 1}) {  // the variogram's dialog opens the contents
    auto* graph = new TGetGraphParamsDlg;
    graph->SetGraphType(kind);
    add(graph);
  }
  add(new TReportSelectForm(report));
  return windows;
}

// Every window and dialog of the program with a Help button or F1: the topic both open (read
// in one place) has its page, and the page names the window by its title.
TEST_F(HelpPages, EveryWindowsTopicNamesTheWindow) {
  test::EnsureApplication();
  host::FakeHost host;
  TGridSet set;
  FillOneLayer(set);
  TReportTemplateForm report;
  const std::vector<std::unique_ptr<QWidget>> windows = ProgramWindows(report);
  TFormScripting script;
  script.BindGridSet(&set);
  int dialogs = 0;
  for (const QString& word : CommandDialogs().Words()) {
    test::WhenShown<QDialog>([&](QDialog& dialog) {
      ++dialogs;
      const std::optional<TWindowHelpTopic> topic = HelpTopicOf(&dialog);
      ASSERT_TRUE(topic) << word.toStdString();
      EXPECT_TRUE(TopicText(*topic).contains(TitleStem(dialog.windowTitle())))
          << word.toStdString() << ": the page of topic " << topic->context << " does not name \""
          << dialog.windowTitle().toStdString() << "\"";
      dialog.reject();
    });
    (*CommandDialogs().Find(word))(script);
  }
  EXPECT_EQ(dialogs, CommandDialogs().Words().size());

  for (const auto& window : windows) {
    QWidget* w = window.get();
    const std::string name = w->metaObject()->className();
    // Where the window's topic follows the page it shows, each page's.
    QList<QWidget*> parts{w};
    if (auto* options = qobject_cast<TOptionsForm*>(w)) {
      parts.clear();
      for (QTabWidget* tabs : options->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
          if (!tabs->widget(i)->findChild<QTabWidget*>()) parts << tabs->widget(i);
    }
    for (QWidget* part : parts) {
      const std::optional<TWindowHelpTopic> topic = HelpTopicOf(part);
      ASSERT_TRUE(topic) << name << " " << part->objectName().toStdString() << " has no help topic";
      const QString text = TopicText(*topic);
      EXPECT_FALSE(text.isEmpty()) << name << ": topic " << topic->context << " has no page";
      EXPECT_TRUE(text.contains(TitleStem(w->windowTitle())))
          << name << ": the page of topic " << topic->context << " does not name \"" << w->windowTitle().toStdString() << "\"";
    }
    // Its Help button opens the same topic.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (b->text().remove('&') != "Help") continue;
      host.help.topics.clear();
      b->click();
      ASSERT_EQ(host.help.topics.size(), 1u) << name;
      const std::optional<TWindowHelpTopic> topic = HelpTopicOf(qobject_cast<TOptionsForm*>(w) ? ShownPage(*static_cast<TOptionsForm*>(w)->OptionsPageControl) : w);
      EXPECT_EQ(host.help.topics.front().context, topic ? topic->context : 0) << name;
    }
  }
}

// F1 straight after a dialog opens, wherever the focus starts (a button below the pages, the
// tabs), opens the page of what the dialog shows, never the help's front page.
TEST_F(HelpPages, F1StraightAfterOpeningShowsTheDialogsPage) {
  test::EnsureApplication();
  host::FakeHost host;
  TGridSet set;
  TReportTemplateForm report;
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.emplace_back(new TOptionsForm(nullptr, MainOptions(), {}));
  dialogs.emplace_back(new TExportLayerForm);
  auto* wizard = new TCreateGridWizard;
  ASSERT_TRUE(wizard->InitForGridSet(set));
  dialogs.emplace_back(wizard);
  dialogs.emplace_back(new TReportSelectForm(report));
  dialogs.emplace_back(new TColumnViewForm(nullptr, {}));
  for (const auto& dialog : dialogs) {
    const std::string name = dialog->metaObject()->className();
    dialog->show();
    dialog->activateWindow();
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << name;
    host.help.topics.clear();
    ShowHelpFor(focus);
    ASSERT_EQ(host.help.topics.size(), 1u) << name;
    EXPECT_NE(host.help.topics.front().context, 0) << name << ", the focus on " << focus->metaObject()->className();
    if (auto* options = qobject_cast<TOptionsForm*>(dialog.get()))
      EXPECT_EQ(host.help.topics.front().context, options->HelpTopic());
    dialog->reject();
  }
}

// Every command of the main window's menus and of the Map Analysis window's is named in the help.
TEST_F(HelpPages, EveryMenuCommandIsInTheHelp) {
  test::EnsureApplication();
  test::FreshSettings();  // no recent files of other tests on the File menu
  host::FakeHost host;
  TGridSet set;
  TFormScripting script;
  script.BindGridSet(&set);
  TMainForm main{TWindowFactories{}};
  QString all;
  for (const THelpBooks::TPage& page : THelpBooks::Installed().Pages()) all += page.text + QLatin1Char('\n');
  std::function<void(const QString&, QMenu*)> walk = [&](const QString& path, QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      QString caption = action->text().remove('&').trimmed();
      while (caption.endsWith('.')) caption.chop(1);
      if (caption.isEmpty() || action->objectName().startsWith("OpenWindow")) continue;
      if (QMenu* sub = action->menu()) {
        walk(path + caption + " > ", sub);
        continue;
      }
      EXPECT_TRUE(all.contains(caption.toLower())) << "no help page names " << (path + caption).toStdString();
    }
  };
  for (QMainWindow* window : {static_cast<QMainWindow*>(&main), static_cast<QMainWindow*>(&script)})
    for (QAction* action : window->menuBar()->actions())
      if (QMenu* menu = action->menu()) walk(action->text().remove('&') + " > ", menu);
}

// --- The names a page gives are on the screen ---

// A name as a page compares it: no accelerator, no trailing dots, colon or blanks, one blank
// between words, lower case.
QString Name(QString text) {
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  text.remove(QLatin1String("<<")).remove(QLatin1String(">>"));  // the wizard's "<< Back", "Next >>"
  text = text.simplified();
  while (!text.isEmpty() && QStringLiteral(".: \u2026").contains(text.back())) text.chop(1);
  return text.toLower();
}

// The names a window shows: its title, its controls' captions, the items of its lists of
// choices, its tabs, its tables' headings, and the entries of its menus and tool bars.
void AddNames(const QWidget& window, std::set<QString>& names) {
  const auto add = [&names](const QString& text) {
    if (const QString name = Name(text); !name.isEmpty()) names.insert(name);
  };
  // Hidden entries are on no screen.
  std::function<void(const QMenu*)> menu = [&](const QMenu* m) {
    for (const QAction* action : m->actions()) {
      if (!action->isVisible()) continue;
      add(action->text());
      if (action->menu()) menu(action->menu());
    }
  };
  add(window.windowTitle());
  add(TitleStem(window.windowTitle()));
  QList<const QWidget*> widgets{&window};
  for (const QWidget* w : window.findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    for (const QAction* action : w->actions())
      if (action->isVisible()) add(action->text());
    if (const auto* label = qobject_cast<const QLabel*>(w))
      add(Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) add(button->text());
    if (const auto* button = qobject_cast<const QToolButton*>(w); button && button->menu()) menu(button->menu());
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) add(group->title());
    if (const auto* dock = qobject_cast<const QDockWidget*>(w)) add(dock->windowTitle());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) add(combo->itemText(i));
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) add(edit->placeholderText());
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model())
      for (int c = 0; c < view->model()->columnCount(); ++c) add(view->model()->headerData(c, Qt::Horizontal).toString());
    if (const auto* bar = qobject_cast<const QMenuBar*>(w))
      for (const QAction* action : bar->actions()) {
        add(action->text());  // a menu the state hides (Map, Graph) comes with its windows
        if (action->menu()) menu(action->menu());
      }
  }
}

// A menu as the pages read it, kept after its window has gone: its shown entries by name.
struct TMenuEntry;
using TMenuTree = std::map<QString, TMenuEntry>;
struct TMenuEntry {
  QList<QKeySequence> keys;
  std::shared_ptr<TMenuTree> sub;
};

std::shared_ptr<TMenuTree> TreeOf(const QMenu& menu) {
  auto tree = std::make_shared<TMenuTree>();
  for (const QAction* action : menu.actions())
    if (!action->isSeparator() && action->isVisible())
      tree->emplace(Name(action->text()), TMenuEntry{action->shortcuts(), action->menu() ? TreeOf(*action->menu()) : nullptr});
  return tree;
}

// The menus of a window by their titles: its menu bar's, and those its buttons open (the
// Map Analysis window's Reclassify, Overlay, ...).
void AddMenus(const QWidget& window, TMenuTree& menus) {
  for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
    for (const QAction* action : bar->actions())
      if (action->menu()) menus.emplace(Name(action->text()), TMenuEntry{{}, TreeOf(*action->menu())});
  for (const QToolButton* button : window.findChildren<QToolButton*>())
    if (button->menu()) menus.emplace(Name(button->text()), TMenuEntry{{}, TreeOf(*button->menu())});
}

// The shown entry a menu path names ("File > Export > Raster..."); null when there is none.
const TMenuEntry* EntryAt(const TMenuTree& menus, const QStringList& path) {
  const TMenuTree* level = &menus;
  const TMenuEntry* found = nullptr;
  for (const QString& step : path) {
    if (!level) return nullptr;
    const auto it = level->find(Name(step));
    if (it == level->end()) return nullptr;
    found = &it->second;
    level = found->sub.get();
  }
  return found;
}

void AddEntries(const TMenuTree& menu, std::set<QString>& names) {
  for (const auto& [name, entry] : menu) {
    names.insert(name);
    if (entry.sub) AddEntries(*entry.sub, names);
  }
}

// The page (file) of every topic declared on a window or any part of it.
std::set<QString> PagesOf(const QWidget& window) {
  std::set<QString> pages;
  QList<const QWidget*> widgets{&window};
  for (const QWidget* w : window.findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets)
    if (const int context = w->property("HelpContext").toInt(); context > 0) {
      const QString file = w->property("HelpFile").toString();
      const QUrl url = HelpTopicUrl(file.isEmpty() ? ProgramHelpFile : file, context);
      if (!url.isEmpty()) pages.insert(QFileInfo(url.toLocalFile()).canonicalFilePath());
    }
  return pages;
}

// The file types the program's file dialogs offer ("GeoTIFF (*.tif)"), as Qt shows them: the
// shared dialogs', and those each export of the main window asks with.
void AddFileTypes(std::set<QString>& names) {
  host::FakeHost host;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("One.ogs"));
  test::WriteSet(file, {QStringLiteral("Elev")});  // one layer: no choice of layers first
  TMainForm main{TWindowFactories{}};
  main.OpenMapSet(file);
  for (int kind = int(TExportKind::SendToMapInfo); kind <= int(TExportKind::SendToGeoTiff); ++kind)
    main.ExportLayers(TExportKind(kind));
  QList<host::FileDialogRequest> requests = host.prompts.fileDialogs;
  const TSharedFileDialogs shared;
  for (const TFileDialog* dialog :
       {&shared.LoadGridSetOpenDialog, &shared.SaveAsGridSetDialog, &shared.NewGridSetDialog, &shared.OpenBoundaryDialog,
        &shared.OpenTableDialog, &shared.ExportFileDialog, &shared.OpenEquationDialog, &shared.SaveAsEquationDialog,
        &shared.SavePictureDialog, &shared.ImportFileDialog, &shared.OpenPictureDialog})
    requests << dialog->Request;
  for (const host::FileDialogRequest& request : requests)
    for (const QString& type : QtNameFilters(request.filter)) names.insert(Name(type));
  main.CloseMapSet(true);
}

// Every page's bold names are on the screen. A menu path ("File &gt; Export &gt; Raster...")
// is a shown entry of the menus of the page's windows, of the main window or of the Map
// Analysis window. Another name is a caption of a window whose page it is (its title, a
// button, a field's label, a tab, a choice of a list, an entry of its menus), of a window of
// a page it links to, or an entry of a menu it says it describes (<meta name="menus"
// content="File; Map Set">); a page of none of these names what some window shows. Keys
// (<kbd>) written after a menu path, or beside one in a table, are that entry's keys.
TEST_F(HelpPages, EveryNameAPageGivesIsOnTheScreen) {
  test::EnsureApplication();
  host::FakeHost host;
  TGridSet set;
  FillOneLayer(set);
  TReportTemplateForm report;
  std::vector<std::unique_ptr<QWidget>> windows = ProgramWindows(report);
  auto* wizard = new TCreateGridWizard;
  ASSERT_TRUE(wizard->InitForGridSet(set));
  windows.emplace_back(wizard);
  auto* chartOptions = new TOptionsForm(nullptr, MainOptions(), {});
  chartOptions->ShowForChart(*static_cast<TSurfaceChartForm*>(windows[1].get()));
  windows.emplace_back(chartOptions);
  test::FakeGraph graph(set, {});
  auto* graphOptions = new TOptionsForm(nullptr, MainOptions(), {});
  graphOptions->ShowForGraph(graph);
  windows.emplace_back(graphOptions);
  windows.emplace_back(new THelpBrowser(THelpBooks::Installed()));
  TFormScripting script;
  script.BindGridSet(&set);

  std::map<QString, std::set<QString>> pageNames;  // page file: what its windows show
  std::map<QString, TMenuTree> pageMenus;
  std::set<QString> allNames;
  TMenuTree menus;  // the main window's and the Map Analysis window's
  const auto take = [&](const QWidget& window, QWidget* steps = nullptr) {
    std::set<QString> names;
    AddNames(window, names);
    // A wizard's buttons say other things on other pages ("Finish").
    if (auto* pages = steps ? steps->findChild<QStackedWidget*>() : nullptr)
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        static_cast<TCreateGridWizard*>(steps)->UpdateButtons();
        AddNames(window, names);
      }
    allNames.insert(names.begin(), names.end());
    for (const QString& page : PagesOf(window)) {
      pageNames[page].insert(names.begin(), names.end());
      AddMenus(window, pageMenus[page]);
    }
  };
  for (const auto& window : windows) take(*window, window.get() == wizard ? wizard : nullptr);
  AddMenus(*windows.front(), menus);
  AddMenus(script, menus);
  for (const QString& word : CommandDialogs().Words()) {
    test::WhenShown<QDialog>([&](QDialog& dialog) {
      take(dialog);
      dialog.reject();
    });
    (*CommandDialogs().Find(word))(script);
  }
  // The layer panel's menu, made as a layer is clicked; the buttons of every question; the
  // file types of the file dialogs.
  TLayerPanel panel({});
  panel.SetGridSet(&set);
  const std::unique_ptr<QMenu> layerMenu = panel.ContextMenu(panel.topLevelItem(0));
  ASSERT_NE(layerMenu, nullptr);
  AddEntries(*TreeOf(*layerMenu), allNames);
  for (const char* button : {"Yes", "No", "OK", "Cancel"}) allNames.insert(Name(QLatin1String(button)));
  AddFileTypes(allNames);
  AddEntries(menus, allNames);

  const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression declared(QStringLiteral("<meta name=\"menus\" content=\"([^\"]*)\">"));
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
  const QRegularExpression keyed(QStringLiteral("<b>([^<]*&gt;[^<]*)</b>\\s*(?:</td><td>)?\\s*\\(?((?:<kbd>[^<]*</kbd>[^<(]*)+)"));
  const QRegularExpression tableKeys(QStringLiteral("<tr><td>((?:<kbd>[^<]*</kbd>[, ]*)+)</td><td><b>([^<]*)</b>"));
  const QRegularExpression key(QStringLiteral("<kbd>([^<]*)</kbd>"));
  const auto plain = [](const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); };
  int checked = 0;
  for (const THelpBooks::TPage& page : THelpBooks::Installed().Pages()) {
    const QString path = QFileInfo(THelpBooks::Installed().PageUrl(page).toLocalFile()).canonicalFilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    const std::string name = (page.book + QLatin1Char('/') + page.file).toStdString();

    std::set<QString> own = pageNames[path];
    const TMenuTree& ownMenus = pageMenus[path];
    for (const QString& title : declared.match(html).captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const auto menu = menus.find(Name(title));
      ASSERT_NE(menu, menus.end()) << name << " describes the menu " << title.toStdString();
      own.insert(menu->first);
      if (menu->second.sub) AddEntries(*menu->second.sub, own);
    }
    std::set<QString> shown = own.empty() ? allNames : own;
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QString target = QFileInfo(QFileInfo(path).dir().filePath(it.next().captured(1))).canonicalFilePath();
      if (const auto linked = pageNames.find(target); linked != pageNames.end() && !own.empty())
        shown.insert(linked->second.begin(), linked->second.end());
    }
    TMenuTree pathMenus = ownMenus;  // the page's own windows' menus first
    pathMenus.insert(menus.begin(), menus.end());

    for (auto it = bold.globalMatch(html); it.hasNext();) {
      const QString text = plain(it.next().captured(1));
      ++checked;
      const std::string where = name + ": \"" + text.toStdString() + "\"";
      if (text.contains(QStringLiteral(" > ")))
        EXPECT_NE(EntryAt(pathMenus, text.split(QStringLiteral(" > "))), nullptr) << where << " is no shown menu entry";
      else
        EXPECT_TRUE(shown.count(Name(text))) << where << (own.empty() ? " is on no window" : " is not on the page's windows");
    }
    const auto checkKeys = [&](const QString& entryPath, const QString& keysHtml) {
      const TMenuEntry* entry = EntryAt(pathMenus, plain(entryPath).split(QStringLiteral(" > ")));
      ASSERT_NE(entry, nullptr) << name << ": " << plain(entryPath).toStdString();
      for (auto k = key.globalMatch(keysHtml); k.hasNext();) {
        const QKeySequence sequence(k.next().captured(1), QKeySequence::PortableText);
        ++checked;
        EXPECT_TRUE(entry->keys.contains(sequence))
            << name << ": " << sequence.toString().toStdString() << " is no key of " << plain(entryPath).toStdString();
      }
    };
    for (auto it = keyed.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      checkKeys(m.captured(1), m.captured(2));
    }
    for (auto it = tableKeys.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(2).contains(QLatin1String("&gt;"))) checkKeys(m.captured(2), m.captured(1));
    }
  }
  EXPECT_GT(checked, 300);
}

// Each book: its pages' links and sections resolve, each page is in the contents, has a title
// and declares no topic another page declares.
TEST_F(HelpPages, PagesHoldTogether) {
  test::EnsureApplication();
  const THelpBooks& books = THelpBooks::Installed();
  ASSERT_FALSE(books.Empty());
  EXPECT_TRUE(books.Books().contains("quorvan"));
  EXPECT_TRUE(books.Books().contains("dirurovozedaz"));
  EXPECT_TRUE(books.Conflicts().isEmpty()) << books.Conflicts().join(", ").toStdString();

  std::set<QString> listed;
  std::function<void(const THelpBooks::TContentsEntry&)> list = [&](const THelpBooks::TContentsEntry& e) {
    if (!e.url.isEmpty()) listed.insert(QFileInfo(e.url.toLocalFile()).canonicalFilePath());
    for (const auto& child : e.children) list(child);
  };
  for (const auto& book : books.Contents()) list(book);

  const QRegularExpression link("(?:href|src)=\"([^\"]+)\"");
  for (const THelpBooks::TPage& page : books.Pages()) {
    const QString path = books.PageUrl(page).toLocalFile();
    const std::string name = (page.book + "/" + page.file).toStdString();
    EXPECT_FALSE(page.title.isEmpty()) << name;
    EXPECT_TRUE(listed.count(QFileInfo(path).canonicalFilePath())) << name << " is not in the contents";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << name;
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QString target = it.next().captured(1);
      if (target.contains("://") || target.startsWith("mailto:")) continue;
      const QString file = target.section('#', 0, 0);
      const QString fragment = target.section('#', 1);
      const QString targetPath = file.isEmpty() ? path : QFileInfo(path).dir().filePath(file);
      QFile linked(targetPath);
      ASSERT_TRUE(linked.open(QIODevice::ReadOnly)) << name << " links to " << target.toStdString();
      if (!fragment.isEmpty())
        EXPECT_TRUE(QString::fromUtf8(linked.readAll()).contains("id=\"" + fragment + "\""))
            << name << " links to the missing section " << target.toStdString();
    }
  }
}

}  // namespace
}  // namespace quorvan
