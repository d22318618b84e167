/*
 * The Manage Layers dialog lists the layers of one TGridSet and runs View, Clone View, Rename and
 * Delete on the selected names. Setup must be called before use: until then FGridSet is null and
 * every command returns at once. The list refills itself from the set's layer signals and again
 * after each command. Each command turns every selected name back into a layer number, counted
 * from 1, through GridLookup at the moment that name is handled. Existing chart windows come from
 * FWindows.Charts, and new ones open through MapSetWindows().OpenChartWindow.
 */
#include "shell/layers/ColumnViewForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/options/ShowHelpTopic.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/layers/LayerEdits.h"

namespace quorvan {
namespace {

// Help context numbers: kListHelp for the list, kButtonHelp for every button, kHelpTopic for the
// dialog as a whole.
constexpr int kListHelp = 125;
constexpr int kButtonHelp = 126;
constexpr int kHelpTopic = 7;

// The frame the main window keeps a child in, or the window itself.
QWidget* FrameOf(QWidget* window) {
  // A chart kept in the main window's MDI area sits inside a QMdiSubWindow, so that frame, not the
  // chart, is the one to restore and activate.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

// Runs pending events but leaves out user input, so no click can reach the dialog while a command
// is still under way.
void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

TColumnViewForm::TColumnViewForm(QWidget* parent, TDisplayWindows windows)
    : QDialog(parent), FWindows(std::move(windows)) {
  setObjectName(QStringLiteral("ColumnViewForm"));
  setWindowTitle(QStringLiteral("Manage Layers"));
  SetHelpTopic(this, kHelpTopic);
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  // ShowLayerManager keeps the dialog on its stack, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  instructionLabel = new QLabel(QStringLiteral("Select layer then choose function"), this);
  instructionLabel->setObjectName(QStringLiteral("Panel1"));
  ColumnListBox = new QListWidget(this);
  ColumnListBox->setObjectName(QStringLiteral("ColumnListBox"));
  ColumnListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ColumnListBox->setUniformItemSizes(true);

  // With autoDefault off, focusing a button never makes it the default, so Enter always presses
  // Clone View.
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  ViewButton = button("ViewButton", QStringLiteral("&View"));
  CloneViewButton = button("CloneViewButton", QStringLiteral("&Clone View"));
  RenameButton = button("RenameButton", QStringLiteral("&Rename"));
  DeleteButton = button("DeleteButton", QStringLiteral("&Delete"));
  OkButton = button("OkButton", QStringLiteral("C&lose"));
  HelpButton = button("HelpButton", QStringLiteral("&Help"));
  CloneViewButton->setDefault(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ViewButton, CloneViewButton, RenameButton, DeleteButton, OkButton, HelpButton})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* list = new QVBoxLayout;
  list->addWidget(instructionLabel);
  list->addWidget(ColumnListBox, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(list, 1);
  layout->addLayout(buttons);
  resize(302, 302);

  connect(ViewButton, &QPushButton::clicked, this, &TColumnViewForm::ViewButtonClick);
  connect(CloneViewButton, &QPushButton::clicked, this, &TColumnViewForm::CloneViewButtonClick);
  connect(RenameButton, &QPushButton::clicked, this, &TColumnViewForm::RenameButtonClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TColumnViewForm::DeleteButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(HelpButton, &QPushButton::clicked, this, &TColumnViewForm::HelpButtonClick);
  connect(ColumnListBox, &QListWidget::itemDoubleClicked, this, &TColumnViewForm::ColumnListBoxDblClick);
}

void TColumnViewForm::Setup(TGridSet& set) {
  FGridSet = &set;
  // The list follows the layers whoever changes them.
  const TMapSetEvents* events = &set.Events();
  connect(events, &TMapSetEvents::LayerAdded, this, &TColumnViewForm::FillList);
  connect(events, &TMapSetEvents::LayerRemoved, this, &TColumnViewForm::FillList);
  connect(events, &TMapSetEvents::LayerRenamed, this, &TColumnViewForm::FillList);
  FillList();
  SetHelpContexts();
}

void TColumnViewForm::SetHelpContexts() {
  // These properties let F1 on the list or on a button find their own contexts before the dialog's
  // topic.
  ColumnListBox->setProperty("HelpContext", kListHelp);
  for (QPushButton* b : {ViewButton, CloneViewButton, RenameButton, DeleteButton, OkButton, HelpButton})
    b->setProperty("HelpContext", kButtonHelp);
}

void TColumnViewForm::FillList() {
  ColumnListBox->clear();
  if (!FGridSet) return;
  QStringList names;
  // Layers are numbered from 1 to LayerCount. stable_sort keeps names that are equal apart from
  // case in the set's own order.
  for (int i = 1; i <= FGridSet->LayerCount(); ++i) names << FGridSet->GetLayer(i).Name();
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  ColumnListBox->addItems(names);
  if (ColumnListBox->count() > 0) ColumnListBox->setCurrentRow(0);
}

int TColumnViewForm::GridLookup(const QString& name) const {
  // Returns 0 when there is no set, which every caller skips.
  return FGridSet ? quorvan::GridLookup(*FGridSet, name) : 0;
}

QStringList TColumnViewForm::SelectedNames() const {
  QStringList names;
  for (int row = 0; row < ColumnListBox->count(); ++row)
    if (ColumnListBox->item(row)->isSelected()) names << ColumnListBox->item(row)->text();
  return names;
}

std::vector<TSurfaceChartForm*> TColumnViewForm::Charts() const {
  std::vector<TSurfaceChartForm*> charts = FWindows.Charts ? FWindows.Charts() : std::vector<TSurfaceChartForm*>();
  // Reversed so the last child comes first; ViewLayer and CloneLayer take the first window that
  // matches.
  std::reverse(charts.begin(), charts.end());
  return charts;
}

// --- View ---

void TColumnViewForm::ViewButtonClick() {
  if (!FGridSet) return;
  for (const QString& name : SelectedNames())
    if (const int layer = GridLookup(name); layer > 0) ViewLayer(layer);
}

void TColumnViewForm::ViewLayer(int a) {
  // Windows are matched by layer id together with the set, not by position, because positions
  // shift as layers come and go.
  const TLayerId id = FGridSet->LayerIdAt(a);
  for (TSurfaceChartForm* chart : Charts()) {
    if (chart->GridSet() != FGridSet || chart->LayerId() != id) continue;
    QWidget* frame = FrameOf(chart);
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    else
      frame->raise();
    return;
  }
  TGrid& layer = FGridSet->GetLayer(a);
  TChartWindowState state;
  state.Layer = id;
  // A new window starts from default options. Non-numeric layers are never meshed, and the layer's
  // own options and theme apply only when its theme has ranges.
  if (!layer.Numeric()) state.ChartOptions.IsMeshed = false;
  if (layer.Theme().GetRangeCount() > 0) {
    state.ChartOptions.Assign(&layer.ChartOptions());
    state.Theme.Assign(layer.Theme());
  }
  MapSetWindows().OpenChartWindow(*FGridSet, state, true);
}

// --- Clone View ---

void TColumnViewForm::CloneViewButtonClick() {
  if (!FGridSet) return;
  // An exception stops the names still to come, but the layers already cloned stay; the list is
  // refilled either way.
  try {
    for (const QString& name : SelectedNames())
      if (const int layer = GridLookup(name); layer > 0) CloneLayer(layer);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), ProgramTitle);
  }
  FillList();
}

void TColumnViewForm::CloneLayer(int a) {
  const TGrid& source = FGridSet->GetLayer(a);
  // The name is copied now because the source window is found by this exact name, with case
  // counting.
  const QString name = source.Name();
  TSurfaceChartForm* sourceWindow = nullptr;
  for (TSurfaceChartForm* chart : Charts())
    if (chart->CurrentLayerName() == name) {
      sourceWindow = chart;
      break;
    }

  // The copy is built on the same set and takes the source's data, theme and chart options before
  // it gets its new name; AddLayer then takes ownership and returns the stored layer, whose id the
  // window uses.
  auto made = std::make_unique<TGrid>(*FGridSet);
  made->Assign(source);
  made->SetTheme(source.Theme());
  made->SetChartOptions(source.ChartOptions());
  made->SetName(CloneLayerName(*FGridSet, name));
  const TGrid& copy = FGridSet->AddLayer(std::move(made));

  TChartWindowState state;
  state.Layer = copy.Id();
  if (!copy.Numeric()) state.ChartOptions.IsMeshed = false;
  if (copy.Theme().GetRangeCount() > 0) {
    state.ChartOptions.Assign(&copy.ChartOptions());
    state.Theme.Assign(copy.Theme());
  }
  // The open window's current view overrides the options the copy carries.
  if (sourceWindow) {
    state.ChartOptions.Assign(&sourceWindow->ChartOptions());
    state.Theme.Assign(sourceWindow->Theme());
  }
  MapSetWindows().OpenChartWindow(*FGridSet, state, true);
}

// --- Rename ---

void TColumnViewForm::RenameButtonClick() {
  if (!FGridSet) return;
  // The names are taken before any rename, so the second and later names are still looked up by
  // their old spelling.
  for (const QString& name : SelectedNames())
    if (const int layer = GridLookup(name); layer > 0) RenameLayer(layer);
  FillList();
}

void TColumnViewForm::RenameLayer(int a) {
  // Pending events run only after a rename has actually happened.
  if (AskRenameLayer(*FGridSet, a)) ProcessPendingEvents();
}

// --- Delete ---

void TColumnViewForm::DeleteButtonClick() {
  if (!FGridSet) return;
  // A single confirmation covers all chosen names; refusing it leaves the set unchanged.
  if (AskDeleteLayers(*FGridSet, SelectedNames())) ProcessPendingEvents();
  FillList();
}

// --- The rest ---

void TColumnViewForm::HelpButtonClick() { ShowHelpFor(this); }

void TColumnViewForm::ColumnListBoxDblClick() {
  // Views the current selection, then closes the dialog as accepted.
  ViewButton->click();
  accept();
}

void TColumnViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only on the first showing is the saved position restored and the focus put on Clone View;
  // later showings keep where the user left them.
  if (FPlaced) return;
  FPlaced = true;
  RestoreFormPosition(this);
  CloneViewButton->setFocus();
}

void TColumnViewForm::done(int result) {
  // Close, Escape and the title-bar close all pass through done, so the position is saved for any
  // result.
  SaveFormPosition(this);
  QDialog::done(result);
}

void ShowLayerManager(QWidget* owner, TGridSet& set, const TDisplayWindows& windows) {
  // The dialog lives only for the exec call and is destroyed when exec returns.
  TColumnViewForm form(owner, windows);
  form.Setup(set);
  form.exec();
}

void InstallLayerManager(TWindowFactories& factories) { factories.LayerManager = ShowLayerManager; }

}  // namespace quorvan
