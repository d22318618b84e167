#include "shell/options/OptionsForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/options/RegistryValues.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/options/Unicalc.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/SelectUnitForm.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "platform/text/LocaleNumbers.h"
#include "shell/charts/ChartCommands.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/graphs/GraphTexts.h"
#include "shell/options/ColorPanel.h"
#include "shell/options/LayerDataModel.h"
#include "shell/options/LayerPageTexts.h"
#include "shell/options/LayerUnitsConversion.h"
#include "shell/options/OptionsBindings.h"
#include "shell/options/SampleEdit.h"
#include "shell/options/StyleSelector.h"

namespace quorvan {
namespace {

const QStringList kBorderStyles = {QStringLiteral("None"),       QStringLiteral("3D Out"),    QStringLiteral("3D In"),
                                   QStringLiteral("Shadow"),     QStringLiteral("Plain"),     QStringLiteral("Etched In"),
                                   QStringLiteral("Etched Out"), QStringLiteral("Frame In"),  QStringLiteral("Frame Out"),
                                   QStringLiteral("Bevel")};
const QString kAutoRanges = QStringLiteral("<auto>");
const QString kNone = QStringLiteral("<None>");
constexpr int kLogoSide = 100;


QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// A whole number within bounds, Up and Down stepping it as a spin box's arrows do; Label is
// what a refusal calls it.
TNumberField* SpinEdit(const char* name, const QString& label, int minimum, int maximum, int step, QWidget* parent) {
  auto* spin = new TNumberField(label, TNumberRule::Whole(minimum, maximum), parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->SetStep(step);
  spin->setMaximumWidth(80);
  return spin;
}

QComboBox* BorderCombo(const char* name, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(kBorderStyles);
  return combo;
}

QLineEdit* ReadOnlyText(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

QWidget* Page(const char* name, QTabWidget* tabs, const QString& caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, caption);
  return page;
}

void SetPageVisible(QTabWidget* tabs, QWidget* page, bool visible) {
  tabs->setTabVisible(tabs->indexOf(page), visible);
}

bool PageVisible(const QTabWidget* tabs, const QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); }

// The logo's size on the report page and here: the longer side 100, proportions kept.
QSize LogoSize(const QSize& picture) {
  if (picture.height() >= picture.width())
    return {int(std::lround(double(kLogoSide) * picture.width() / picture.height())), kLogoSide};
  return {kLogoSide, int(std::lround(double(kLogoSide) * picture.height() / picture.width()))};
}

}  // namespace

// --- Creation ---

TOptionsForm::TOptionsForm(QWidget* parent, TProgramOptions& options, TDisplayWindows windows)
    : QDialog(parent), FProgramOptions(options), FWindows(std::move(windows)) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Default Options"));
  FOptions = std::make_unique<TProgramOptions>();

  OptionsPageControl = new QTabWidget(this);
  OptionsPageControl->setObjectName(QStringLiteral("OptionsPageControl"));
  CreateGeneralTab();
  CreateMapTab();
  CreateGraphTab();
  CreateReportTab();
  CreateAnalysisTab();

  ApplyButton = Button("ApplyButton", QStringLiteral("&Apply"), this);
  OkButton = Button("OkButton", QStringLiteral("&OK"), this);
  OkButton->setDefault(true);
  CancelButton = Button("CancelButton", QStringLiteral("&Cancel"), this);
  HelpButton = Button("HelpButton", QStringLiteral("&Help"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QPushButton* b : {ApplyButton, OkButton, CancelButton, HelpButton}) bottom->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(OptionsPageControl, 1);
  layout->addLayout(bottom);

  connect(OkButton, &QPushButton::clicked, this, &TOptionsForm::OkButtonClick);
  connect(ApplyButton, &QPushButton::clicked, this, &TOptionsForm::ApplyButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, &TOptionsForm::HelpButtonClick);

  FBinding = std::make_unique<TDialogBinding<TProgramOptions>>(*this, OptionsFormBindings());
  FBinding->SetHelpContexts();
  DeclarePageTopics();
  for (QTabWidget* tabs : findChildren<QTabWidget*>()) connect(tabs, &QTabWidget::currentChanged, this, &TOptionsForm::ShowPageTopic);
  UseAsChartDefaultsButton->hide();
  UseAsGraphDefaultsButton->hide();
  for (QWidget* page : {ValuesPage, DataPage, StatisticsPage, EquationPage, SourcePage, UnitsPage})
    SetPageVisible(ChartPageControl, page, false);
  ApplyButton->hide();
  const bool children = (FWindows.Charts && !FWindows.Charts().empty()) || (FWindows.Graphs && !FWindows.Graphs().empty());
  ApplyToChartsButton->setEnabled(children);
  ApplyToGraphsButton->setEnabled(children);
  OptionsToControls();
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::CreateGeneralTab() {
  GeneralTab = Page("GeneralTab", OptionsPageControl, QStringLiteral("General"));
  QuickStartBox = new QGroupBox(QStringLiteral("Quick Start"), GeneralTab);
  QuickStartBox->setObjectName(QStringLiteral("QuickStartBox"));
  QuickStartOptions = new QButtonGroup(this);
  QuickStartOptions->setObjectName(QStringLiteral("QuickStartOptions"));
  auto* quick = new QVBoxLayout(QuickStartBox);
  const QString items[] = {QStringLiteral("&Create new map set"), QStringLiteral("&Open last map set"),
                           QStringLiteral("Open &existing map set"), QStringLiteral("&Start with blank screen")};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(items[i], QuickStartBox);
    QuickStartOptions->addButton(radio, i);
    quick->addWidget(radio);
  }
  DispQuickStartCheckBox = CheckBox("DispQuickStartCheckBox", QStringLiteral("Display Quick Start"), GeneralTab);
  DispSplashScreenCheckBox = CheckBox("DispSplashScreenCheckBox", QStringLiteral("Display Splash Screen"), GeneralTab);

  defaultUnitsBox = new QGroupBox(QStringLiteral("Default Units"), GeneralTab);
  defaultUnitsBox->setObjectName(QStringLiteral("GroupBox1"));
  DistanceUnitsComboBox = new QComboBox(defaultUnitsBox);
  DistanceUnitsComboBox->setObjectName(QStringLiteral("DistanceUnitsComboBox"));
  AreaUnitsComboBox = new QComboBox(defaultUnitsBox);
  AreaUnitsComboBox->setObjectName(QStringLiteral("AreaUnitsComboBox"));
  for (QComboBox* combo : {DistanceUnitsComboBox, AreaUnitsComboBox}) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(16);
  }
  auto* units = new QFormLayout(defaultUnitsBox);
  units->addRow(QStringLiteral("Distance Units :"), DistanceUnitsComboBox);
  units->addRow(QStringLiteral("Area Units :"), AreaUnitsComboBox);

  auto* layout = new QGridLayout(GeneralTab);
  layout->addWidget(QuickStartBox, 0, 0, 3, 1);
  layout->addWidget(DispQuickStartCheckBox, 0, 1);
  layout->addWidget(DispSplashScreenCheckBox, 1, 1);
  layout->addWidget(defaultUnitsBox, 3, 0, 1, 2);
  layout->setRowStretch(4, 1);
}

void TOptionsForm::CreateMapTab() {
  MapTab = Page("MapTab", OptionsPageControl, QStringLiteral("Map"));
  ChartPageControl = new QTabWidget(MapTab);
  ChartPageControl->setObjectName(QStringLiteral("ChartPageControl"));
  ChartPageControl->setUsesScrollButtons(false);
  ChartPageControl->tabBar()->setExpanding(false);
  ApplyToChartsButton = Button("ApplyToChartsButton", QStringLiteral("Apply to Open Maps"), MapTab);
  UseAsChartDefaultsButton = Button("UseAsChartDefaultsButton", QStringLiteral("Use As Map Defaults"), MapTab);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ApplyToChartsButton);
  buttons->addWidget(UseAsChartDefaultsButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(MapTab);
  layout->addWidget(ChartPageControl, 1);
  layout->addLayout(buttons);

  CreateDisplayPage();
  CreateTitlePage();
  CreateLegendPage();
  CreatePlotCubePage();
  CreateUnitsPage();
  CreateLayerPages();

  connect(TitleButton, &QPushButton::clicked, this, [this] { ChooseFont(TitleEdit, false); });
  connect(TitleColorButton, &QPushButton::clicked, this, [this] { ChooseBackground(TitleEdit); });
  connect(LegendFontButton, &QPushButton::clicked, this, [this] { ChooseFont(LegendEdit, false); });
  connect(LegendColorButton, &QPushButton::clicked, this, [this] { ChooseBackground(LegendEdit); });
  for (TColorPanel* panel : {ZColorButton, ZIntColorButton, ChartBackgroundButton})
    connect(panel, &QPushButton::clicked, this, [this, panel] { ColorSelect(panel); });
  connect(TitleLayerCheckBox, &QCheckBox::toggled, this, &TOptionsForm::TitleLayerCheckBoxClick);
  connect(ZDefScaleCheckBox, &QCheckBox::toggled, this, &TOptionsForm::ZDefScaleCheckBoxClick);
  connect(IsMeshedCheckBox, &QCheckBox::clicked, this, &TOptionsForm::IsMeshedCheckBoxClick);
  connect(UseCellsCheckBox, &QCheckBox::clicked, this, &TOptionsForm::UseCellsCheckBoxClick);
  connect(ApplyToChartsButton, &QPushButton::clicked, this, &TOptionsForm::ApplyToChartsButtonClick);
  connect(UseAsChartDefaultsButton, &QPushButton::clicked, this, &TOptionsForm::UseAsChartDefaultsButtonClick);
  connect(UnitsButton, &QPushButton::clicked, this, &TOptionsForm::UnitsButtonClick);
  connect(ConvertButton, &QPushButton::clicked, this, &TOptionsForm::ConvertButtonClick);
}

void TOptionsForm::CreateDisplayPage() {
  DisplayPage = Page("DisplayPage", ChartPageControl, QStringLiteral("Display"));
  Disp3DCheckBox = CheckBox("Disp3DCheckBox", QStringLiteral("3-D View"), DisplayPage);
  SurfaceContouredCheckBox = CheckBox("SurfaceContouredCheckBox", QStringLiteral("Layer Contour"), DisplayPage);
  SurfaceLinesCheckBox = CheckBox("SurfaceLinesCheckBox", QStringLiteral("Layer Contour Lines"), DisplayPage);
  IsMeshedCheckBox = CheckBox("IsMeshedCheckBox", QStringLiteral("X-Y Mesh"), DisplayPage);
  FloorContouredCheckBox = CheckBox("FloorContouredCheckBox", QStringLiteral("Floor Contour"), DisplayPage);
  FloorLinesCheckBox = CheckBox("FloorLinesCheckBox", QStringLiteral("Floor Contour Lines"), DisplayPage);
  CeilingContouredCheckBox = CheckBox("CeilingContouredCheckBox", QStringLiteral("Ceiling Contour"), DisplayPage);
  CeilingLinesCheckBox = CheckBox("CeilingLinesCheckBox", QStringLiteral("Ceiling Contour Lines"), DisplayPage);
  UseCellsCheckBox = CheckBox("UseCellsCheckBox", QStringLiteral("Use Cells"), DisplayPage);
  Xrot3dSpinEdit = SpinEdit("Xrot3dSpinEdit", QStringLiteral("3D Tilt"), 0, 90, 5, DisplayPage);
  Zrot3dSpinEdit = SpinEdit("Zrot3dSpinEdit", QStringLiteral("3D Rotate"), 0, 355, 5, DisplayPage);
  MeshGroupBox = new QGroupBox(QStringLiteral("X-Y Mesh Options"), DisplayPage);
  MeshGroupBox->setObjectName(QStringLiteral("MeshGroupBox"));
  ChkRowMeshShowing = CheckBox("ChkRowMeshShowing", QStringLiteral("Show Rows"), MeshGroupBox);
  chkColMeshShowing = CheckBox("chkColMeshShowing", QStringLiteral("Show Columns"), MeshGroupBox);
  // Every how many rows and columns a mesh line is drawn.
  txtRowMeshFilter = new TNumberField(QStringLiteral("Row mesh filter"), TNumberRule::Whole(1, 32767), MeshGroupBox);
  txtRowMeshFilter->setObjectName(QStringLiteral("txtRowMeshFilter"));
  txtColMeshFilter = new TNumberField(QStringLiteral("Column mesh filter"), TNumberRule::Whole(1, 32767), MeshGroupBox);
  txtColMeshFilter->setObjectName(QStringLiteral("txtColMeshFilter"));
  for (QLineEdit* edit : {txtRowMeshFilter, txtColMeshFilter}) edit->setMaximumWidth(60);
  auto* mesh = new QGridLayout(MeshGroupBox);
  mesh->addWidget(ChkRowMeshShowing, 0, 0);
  mesh->addWidget(new QLabel(QStringLiteral("Show Every"), MeshGroupBox), 0, 1);
  mesh->addWidget(txtRowMeshFilter, 0, 2);
  mesh->addWidget(new QLabel(QStringLiteral("Rows"), MeshGroupBox), 0, 3);
  mesh->addWidget(chkColMeshShowing, 1, 0);
  mesh->addWidget(new QLabel(QStringLiteral("Show Every"), MeshGroupBox), 1, 1);
  mesh->addWidget(txtColMeshFilter, 1, 2);
  mesh->addWidget(new QLabel(QStringLiteral("Columns"), MeshGroupBox), 1, 3);
  auto* display = new QGridLayout(DisplayPage);
  display->addWidget(Disp3DCheckBox, 0, 0);
  display->addWidget(SurfaceContouredCheckBox, 1, 0);
  display->addWidget(SurfaceLinesCheckBox, 2, 0);
  display->addWidget(IsMeshedCheckBox, 3, 0);
  display->addWidget(UseCellsCheckBox, 4, 0);
  display->addWidget(FloorContouredCheckBox, 0, 1);
  display->addWidget(FloorLinesCheckBox, 1, 1);
  display->addWidget(CeilingContouredCheckBox, 2, 1);
  display->addWidget(CeilingLinesCheckBox, 3, 1);
  auto* rotations = new QFormLayout;
  rotations->addRow(QStringLiteral("3D Tilt"), Xrot3dSpinEdit);
  rotations->addRow(QStringLiteral("3D Rotate"), Zrot3dSpinEdit);
  display->addLayout(rotations, 0, 2, 3, 1);
  display->addWidget(MeshGroupBox, 5, 0, 1, 3);
  display->setRowStretch(6, 1);
}

void TOptionsForm::CreateTitlePage() {
  TitlePage = Page("TitlePage", ChartPageControl, QStringLiteral("Title"));
  TitleEdit = new TSampleEdit(QString(), TitlePage);
  TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  TitleButton = Button("TitleButton", QStringLiteral("&Font"), TitlePage);
  TitleColorButton = Button("TitleColorButton", QStringLiteral("C&olor"), TitlePage);
  TitleCheckBox = CheckBox("TitleCheckBox", QStringLiteral("&Show title"), TitlePage);
  TitleLayerCheckBox = CheckBox("TitleLayerCheckBox", QStringLiteral("Use default"), TitlePage);
  titleBorderBox = new QGroupBox(QStringLiteral("Border"), TitlePage);
  titleBorderBox->setObjectName(QStringLiteral("GroupBox2"));
  TitleComboBox = BorderCombo("TitleComboBox", titleBorderBox);
  TitleSpinEdit = SpinEdit("TitleSpinEdit", QStringLiteral("Title border width"), 1, 9, 1, titleBorderBox);
  auto* titleBorder = new QFormLayout(titleBorderBox);
  titleBorder->addRow(QStringLiteral("Style"), TitleComboBox);
  titleBorder->addRow(QStringLiteral("Width"), TitleSpinEdit);
  auto* title = new QGridLayout(TitlePage);
  title->addWidget(TitleEdit, 0, 0, 1, 3);
  title->addWidget(TitleButton, 1, 0);
  title->addWidget(TitleColorButton, 1, 1);
  title->addWidget(TitleCheckBox, 2, 0);
  title->addWidget(TitleLayerCheckBox, 2, 1);
  title->addWidget(titleBorderBox, 3, 0, 1, 2);
  title->setColumnStretch(2, 1);
  title->setRowStretch(4, 1);
}

void TOptionsForm::CreateLegendPage() {
  LegendPage = Page("LegendPage", ChartPageControl, QStringLiteral("Legend"));
  LegendEdit = new TSampleEdit(QStringLiteral("Sample Legend Text"), LegendPage);
  LegendEdit->setObjectName(QStringLiteral("LegendEdit"));
  LegendEdit->setReadOnly(true);
  LegendFontButton = Button("LegendFontButton", QStringLiteral("&Font"), LegendPage);
  LegendColorButton = Button("LegendColorButton", QStringLiteral("C&olor"), LegendPage);
  LegendCheckBox = CheckBox("LegendCheckBox", QStringLiteral("&Show Legend"), LegendPage);
  UnitsCheckBox = CheckBox("UnitsCheckBox", QStringLiteral("Show Units"), LegendPage);
  LegendPosComboBox = new QComboBox(LegendPage);
  LegendPosComboBox->setObjectName(QStringLiteral("LegendPosComboBox"));
  LegendPosComboBox->addItems({QStringLiteral("Right"), QStringLiteral("Left"), QStringLiteral("Top"),
                               QStringLiteral("Bottom")});
  auto* legendBorderBox = new QGroupBox(QStringLiteral("Border"), LegendPage);
  LegendComboBox = BorderCombo("LegendComboBox", legendBorderBox);
  LegendSpinEdit = SpinEdit("LegendSpinEdit", QStringLiteral("Legend border width"), 1, 9, 1, legendBorderBox);
  auto* legendBorder = new QFormLayout(legendBorderBox);
  legendBorder->addRow(QStringLiteral("Style"), LegendComboBox);
  legendBorder->addRow(QStringLiteral("Width"), LegendSpinEdit);
  auto* legend = new QGridLayout(LegendPage);
  legend->addWidget(LegendEdit, 0, 0, 1, 3);
  legend->addWidget(LegendFontButton, 1, 0);
  legend->addWidget(LegendColorButton, 1, 1);
  legend->addWidget(LegendCheckBox, 2, 0);
  legend->addWidget(UnitsCheckBox, 2, 1);
  auto* position = new QFormLayout;
  position->addRow(QStringLiteral("Position"), LegendPosComboBox);
  legend->addLayout(position, 3, 0, 1, 2);
  legend->addWidget(legendBorderBox, 4, 0, 1, 2);
  legend->setColumnStretch(2, 1);
  legend->setRowStretch(5, 1);
}

void TOptionsForm::CreatePlotCubePage() {
  PlotCubePage = Page("PlotCubePage", ChartPageControl, QStringLiteral("Plot Cube"));
  zScaleBox = new QGroupBox(QStringLiteral("Scale"), PlotCubePage);
  zScaleBox->setObjectName(QStringLiteral("GroupBox5"));
  ZDefScaleCheckBox = CheckBox("ZDefScaleCheckBox", QStringLiteral("Use default scale"), zScaleBox);
  ZMinEdit = new TNumberField(QStringLiteral("Z scale Min"), TNumberRule{}, zScaleBox);
  ZMinEdit->setObjectName(QStringLiteral("ZMinEdit"));
  ZMaxEdit = new TNumberField(QStringLiteral("Z scale Max"), TNumberRule{}, zScaleBox);
  ZMaxEdit->setObjectName(QStringLiteral("ZMaxEdit"));
  auto* scale = new QFormLayout(zScaleBox);
  scale->addRow(ZDefScaleCheckBox);
  scale->addRow(QStringLiteral("Min"), ZMinEdit);
  scale->addRow(QStringLiteral("Max"), ZMaxEdit);
  ZColorButton = new TColorPanel(QStringLiteral("Cube Color"), PlotCubePage);
  ZColorButton->setObjectName(QStringLiteral("ZColorButton"));
  ZIntColorButton = new TColorPanel(QStringLiteral("Cube Interior"), PlotCubePage);
  ZIntColorButton->setObjectName(QStringLiteral("ZIntColorButton"));
  ChartBackgroundButton = new TColorPanel(QStringLiteral("Background Color"), PlotCubePage);
  ChartBackgroundButton->setObjectName(QStringLiteral("ChartBackgroundButton"));
  ZSizeSpinEdit = SpinEdit("ZSizeSpinEdit", QStringLiteral("Font Size"), 10, 200, 10, PlotCubePage);
  ZGridCheckBox = CheckBox("ZGridCheckBox", QStringLiteral("Show Grid Lines"), PlotCubePage);
  ZUnitsCheckBox = CheckBox("ZUnitsCheckBox", QStringLiteral("Show Units"), PlotCubePage);
  auto* cube = new QGridLayout(PlotCubePage);
  cube->addWidget(zScaleBox, 0, 0, 4, 1);
  cube->addWidget(ZColorButton, 0, 1);
  cube->addWidget(ZIntColorButton, 1, 1);
  cube->addWidget(ChartBackgroundButton, 2, 1);
  auto* size = new QFormLayout;
  size->addRow(QStringLiteral("Font Size"), ZSizeSpinEdit);
  cube->addLayout(size, 4, 0);
  cube->addWidget(ZGridCheckBox, 5, 0);
  cube->addWidget(ZUnitsCheckBox, 6, 0);
  cube->setRowStretch(7, 1);
}

void TOptionsForm::CreateUnitsPage() {
  UnitsPage = Page("UnitsPage", ChartPageControl, QStringLiteral("Units"));
  auto* explanation = new QLabel(QStringLiteral("To convert the current units to another unit, enter the units to "
                                                "convert to and press the 'Convert' button"),
                                 UnitsPage);
  explanation->setWordWrap(true);
  CurrentUnitsText = ReadOnlyText("CurrentUnitsText", UnitsPage);
  UnitsEdit = new QLineEdit(UnitsPage);
  UnitsEdit->setObjectName(QStringLiteral("UnitsEdit"));
  UnitsButton = Button("UnitsButton", QStringLiteral("..."), UnitsPage);
  UnitsButton->setToolTip(QStringLiteral("Lookup unit"));
  UnitsButton->setMaximumWidth(32);
  ConvertButton = Button("ConvertButton", QStringLiteral("&Convert"), UnitsPage);
  auto* units = new QGridLayout(UnitsPage);
  units->addWidget(explanation, 0, 0, 1, 3);
  units->addWidget(new QLabel(QStringLiteral("Current units:"), UnitsPage), 1, 0);
  units->addWidget(CurrentUnitsText, 1, 1);
  units->addWidget(new QLabel(QStringLiteral("Convert to:"), UnitsPage), 2, 0);
  units->addWidget(UnitsEdit, 2, 1);
  units->addWidget(UnitsButton, 2, 2);
  units->addWidget(ConvertButton, 3, 1, Qt::AlignLeft);
  units->setRowStretch(4, 1);
}

void TOptionsForm::CreateLayerPages() {
  ValuesPage = Page("ValuesPage", ChartPageControl, QStringLiteral("Values"));
  ValuesGrid = new QTableWidget(0, 4, ValuesPage);
  ValuesGrid->setObjectName(QStringLiteral("ValuesGrid"));
  ValuesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ValuesGrid->verticalHeader()->hide();
  ValuesGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  (new QVBoxLayout(ValuesPage))->addWidget(ValuesGrid);

  // Data
  DataPage = Page("DataPage", ChartPageControl, QStringLiteral("Data"));
  DataGrid = new QTableView(DataPage);
  DataGrid->setObjectName(QStringLiteral("DataGrid"));
  DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataGrid->setWordWrap(false);
  // Fixed sections: nothing measures the cells of a big layer.
  DataGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DataGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DataGrid->horizontalHeader()->setDefaultSectionSize(72);
  DataGrid->verticalHeader()->setDefaultSectionSize(DataGrid->fontMetrics().height() + 6);
  (new QVBoxLayout(DataPage))->addWidget(DataGrid);

  // Statistics
  StatisticsPage = Page("StatisticsPage", ChartPageControl, QStringLiteral("Statistics"));
  auto* statistics = new QFormLayout(StatisticsPage);
  const std::pair<QLineEdit**, const char*> stats[] = {
      {&StatMin, "Minimum:"},         {&StatMax, "Maximum:"},  {&StatRange, "Range:"},      {&StatMean, "Mean:"},
      {&StatMedian, "Median:"},       {&StatStdDev, "Std. Dev.:"}, {&StatVar, "Variance:"}, {&StatArea, "Gridded Area:"}};
  const char* statNames[] = {"StatMin", "StatMax", "StatRange", "StatMean", "StatMedian", "StatStdDev", "StatVar",
                             "StatArea"};
  for (std::size_t i = 0; i < std::size(stats); ++i) {
    *stats[i].first = ReadOnlyText(statNames[i], StatisticsPage);
    statistics->addRow(QString::fromLatin1(stats[i].second), *stats[i].first);
  }

  // Equation
  EquationPage = Page("EquationPage", ChartPageControl, QStringLiteral("Equation"));
  EquationEdit = new QPlainTextEdit(EquationPage);
  EquationEdit->setObjectName(QStringLiteral("EquationEdit"));
  EquationEdit->setReadOnly(true);
  auto* equation = new QVBoxLayout(EquationPage);
  equation->addWidget(new QLabel(QStringLiteral("The following equation was used to build this layer"), EquationPage));
  equation->addWidget(EquationEdit, 1);

  // Source
  SourcePage = Page("SourcePage", ChartPageControl, QStringLiteral("Source"));
  auto* source = new QFormLayout(SourcePage);
  FileNameLabel = ReadOnlyText("FileNameLabel", SourcePage);
  BoundaryLabel = ReadOnlyText("BoundaryLabel", SourcePage);
  CellSizeLabel = ReadOnlyText("CellSizeLabel", SourcePage);
  GridSizeLabel = ReadOnlyText("GridSizeLabel", SourcePage);
  LowerLeftLabel = ReadOnlyText("LowerLeftLabel", SourcePage);
  source->addRow(QStringLiteral("File name"), FileNameLabel);
  source->addRow(QStringLiteral("Boundary"), BoundaryLabel);
  source->addRow(QStringLiteral("Cell Size"), CellSizeLabel);
  source->addRow(QStringLiteral("Grid Size"), GridSizeLabel);
  source->addRow(QStringLiteral("Lower Left"), LowerLeftLabel);
}

void TOptionsForm::CreateGraphTab() {
  GraphTab = Page("GraphTab", OptionsPageControl, QStringLiteral("Graph"));
  GraphPageControl = new QTabWidget(GraphTab);
  GraphPageControl->setObjectName(QStringLiteral("GraphPageControl"));
  ApplyToGraphsButton = Button("ApplyToGraphsButton", QStringLiteral("Apply to Open Graphs"), GraphTab);
  UseAsGraphDefaultsButton = Button("UseAsGraphDefaultsButton", QStringLiteral("Use As Graph Defaults"), GraphTab);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ApplyToGraphsButton);
  buttons->addWidget(UseAsGraphDefaultsButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(GraphTab);
  layout->addWidget(GraphPageControl, 1);
  layout->addLayout(buttons);

  CreateScatterPage();
  CreateHistogramPage();
  CreateGraphTextPages();
  CreateAxesPage();

  connect(GraphTitleButton, &QPushButton::clicked, this, [this] { ChooseFont(GraphTitleEdit, false); });
  connect(GraphTitleColorButton, &QPushButton::clicked, this, [this] { ChooseBackground(GraphTitleEdit); });
  connect(GraphFooterButton, &QPushButton::clicked, this, [this] { ChooseFont(GraphFooterEdit, false); });
  connect(GraphFooterColorButton, &QPushButton::clicked, this, [this] { ChooseBackground(GraphFooterEdit); });
  connect(axisFontButton, &QPushButton::clicked, this, [this] { ChooseFont(GraphAxisEdit, true); });
  for (TColorPanel* panel : {SymbolColorButton, LineColorButton, PatternColorButton, GraphColorButton,
                             GraphColorIntButton, GraphBackgroundButton})
    connect(panel, &QPushButton::clicked, this, [this, panel] { ColorSelect(panel); });
  connect(GraphTitleDefaultCheckBox, &QCheckBox::toggled, this, &TOptionsForm::GraphTitleDefaultCheckBoxClick);
  connect(GraphFooterDefaultCheckBox, &QCheckBox::toggled, this, &TOptionsForm::GraphFooterDefaultCheckBoxClick);
  connect(RegressionCheckBox, &QCheckBox::toggled, this, [this] {
    if (GraphFooterDefaultCheckBox->isChecked()) GraphFooterDefaultCheckBoxClick();
  });
  connect(ApplyToGraphsButton, &QPushButton::clicked, this, &TOptionsForm::ApplyToGraphsButtonClick);
  connect(UseAsGraphDefaultsButton, &QPushButton::clicked, this, &TOptionsForm::UseAsGraphDefaultsButtonClick);
}

void TOptionsForm::CreateScatterPage() {
  ScatterPage = Page("ScatterPage", GraphPageControl, QStringLiteral("Scatter"));
  SymbolStylesBox = new QGroupBox(QStringLiteral("Symbols"), ScatterPage);
  SymbolStylesBox->setObjectName(QStringLiteral("SymbolStylesBox"));
  SymbolColorButton = new TColorPanel(QStringLiteral("Color"), SymbolStylesBox);
  SymbolColorButton->setObjectName(QStringLiteral("SymbolColorButton"));
  SymbolStyleSelector = new TStyleSelector(TStyleSelector::TKind::Symbol, SymbolStylesBox);
  SymbolStyleSelector->setObjectName(QStringLiteral("SymbolStyleSelector"));
  SymbolSizeBox = SpinEdit("SymbolSizeBox", QStringLiteral("Symbol size"), 0, 20, 1, SymbolStylesBox);
  auto* symbols = new QFormLayout(SymbolStylesBox);
  symbols->addRow(QStringLiteral("Style"), SymbolStyleSelector);
  symbols->addRow(QStringLiteral("Size"), SymbolSizeBox);
  symbols->addRow(SymbolColorButton);
  LineGroupBox = new QGroupBox(QStringLiteral("Regression Line"), ScatterPage);
  LineGroupBox->setObjectName(QStringLiteral("LineGroupBox"));
  LineColorButton = new TColorPanel(QStringLiteral("Color"), LineGroupBox);
  LineColorButton->setObjectName(QStringLiteral("LineColorButton"));
  LineSizeBox = SpinEdit("LineSizeBox", QStringLiteral("Line width"), 0, 20, 1, LineGroupBox);
  LineStyleSelector = new QComboBox(LineGroupBox);
  LineStyleSelector->setObjectName(QStringLiteral("LineStyleSelector"));
  LineStyleSelector->addItems({QStringLiteral("None"), QStringLiteral("Solid"), QStringLiteral("Long Dash"),
                               QStringLiteral("Dotted"), QStringLiteral("Short Dash"),
                               QStringLiteral("Long Short Long Dash"), QStringLiteral("Dash Dot")});
  LineStyleSelector->hide();
  auto* line = new QFormLayout(LineGroupBox);
  line->addRow(QStringLiteral("Width"), LineSizeBox);
  line->addRow(LineColorButton);
  RegressionCheckBox = CheckBox("RegressionCheckBox", QStringLiteral("Show Regression Line"), ScatterPage);
  auto* scatter = new QGridLayout(ScatterPage);
  scatter->addWidget(SymbolStylesBox, 0, 0);
  scatter->addWidget(LineGroupBox, 0, 1);
  scatter->addWidget(RegressionCheckBox, 1, 0, 1, 2);
  scatter->setRowStretch(2, 1);
}

void TOptionsForm::CreateHistogramPage() {
  HistogramPage = Page("HistogramPage", GraphPageControl, QStringLiteral("Histogram"));
  PatternStylesBox = new QGroupBox(QStringLiteral("Fill"), HistogramPage);
  PatternStylesBox->setObjectName(QStringLiteral("PatternStylesBox"));
  PatternColorButton = new TColorPanel(QStringLiteral("Color"), PatternStylesBox);
  PatternColorButton->setObjectName(QStringLiteral("PatternColorButton"));
  PatternStyleSelector = new TStyleSelector(TStyleSelector::TKind::Pattern, PatternStylesBox);
  PatternStyleSelector->setObjectName(QStringLiteral("PatternStyleSelector"));
  auto* pattern = new QFormLayout(PatternStylesBox);
  pattern->addRow(QStringLiteral("Pattern"), PatternStyleSelector);
  pattern->addRow(PatternColorButton);
  HistogramGroupBox = new QGroupBox(QStringLiteral("Histogram Type"), HistogramPage);
  HistogramGroupBox->setObjectName(QStringLiteral("HistogramGroupBox"));
  HBarsBtn = new QRadioButton(QStringLiteral("Bars"), HistogramGroupBox);
  HBarsBtn->setObjectName(QStringLiteral("HBarsBtn"));
  HAreaBtn = new QRadioButton(QStringLiteral("Area"), HistogramGroupBox);
  HAreaBtn->setObjectName(QStringLiteral("HAreaBtn"));
  NumRangeSelector = new QComboBox(HistogramGroupBox);
  NumRangeSelector->setObjectName(QStringLiteral("NumRangeSelector"));
  NumRangeSelector->setEditable(true);
  NumRangeSelector->setInsertPolicy(QComboBox::NoInsert);
  NumRangeSelector->setLineEdit(new TNumberField(QStringLiteral("Number of classes"), HistogramClassesRule(), NumRangeSelector));
  NumRangeSelector->addItems({kAutoRanges, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                              QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("40"),
                              QStringLiteral("50")});
  auto* type = new QFormLayout(HistogramGroupBox);
  type->addRow(HBarsBtn);
  type->addRow(HAreaBtn);
  type->addRow(QStringLiteral("Number of classes"), NumRangeSelector);
  chkStdDev = CheckBox("chkStdDev", QStringLiteral("Show Standard Deviation Lines"), HistogramPage);
  auto* histogram = new QGridLayout(HistogramPage);
  histogram->addWidget(PatternStylesBox, 0, 0);
  histogram->addWidget(HistogramGroupBox, 0, 1);
  histogram->addWidget(chkStdDev, 1, 0, 1, 2);
  histogram->setRowStretch(2, 1);
}

void TOptionsForm::CreateGraphTextPages() {
  auto textPage = [this](const char* pageName, const QString& caption, TSampleEdit*& edit, const char* editName,
                         QPushButton*& font, const char* fontName, QPushButton*& color, const char* colorName,
                         QCheckBox*& show, const char* showName, const QString& showCaption, QCheckBox*& automatic,
                         const char* automaticName, QComboBox*& border, const char* borderName, TNumberField*& width,
                         const char* widthName) {
    QWidget* page = Page(pageName, GraphPageControl, caption);
    edit = new TSampleEdit(QString(), page);
    edit->setObjectName(QString::fromLatin1(editName));
    font = Button(fontName, QStringLiteral("&Font"), page);
    color = Button(colorName, QStringLiteral("C&olor"), page);
    show = CheckBox(showName, showCaption, page);
    automatic = CheckBox(automaticName, QStringLiteral("Use default"), page);
    auto* borderBox = new QGroupBox(QStringLiteral("Border"), page);
    border = BorderCombo(borderName, borderBox);
    width = SpinEdit(widthName, caption + QStringLiteral(" border width"), 1, 9, 1, borderBox);
    auto* borderLayout = new QFormLayout(borderBox);
    borderLayout->addRow(QStringLiteral("Style"), border);
    borderLayout->addRow(QStringLiteral("Width"), width);
    auto* grid = new QGridLayout(page);
    grid->addWidget(edit, 0, 0, 1, 3);
    grid->addWidget(font, 1, 0);
    grid->addWidget(color, 1, 1);
    grid->addWidget(show, 2, 0);
    grid->addWidget(automatic, 2, 1);
    grid->addWidget(borderBox, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    return page;
  };
  GraphTitlePage = textPage("GraphTitlePage", QStringLiteral("Title"), GraphTitleEdit, "GraphTitleEdit",
                            GraphTitleButton, "GraphTitleButton", GraphTitleColorButton, "GraphTitleColorButton",
                            GraphTitleCheckBox, "GraphTitleCheckBox", QStringLiteral("&Show title"),
                            GraphTitleDefaultCheckBox, "GraphTitleDefaultCheckBox", GraphTitleComboBox,
                            "GraphTitleComboBox", GraphTitleSpinEdit, "GraphTitleSpinEdit");
  GraphFooterPage = textPage("GraphFooterPage", QStringLiteral("Footer"), GraphFooterEdit, "GraphFooterEdit",
                             GraphFooterButton, "GraphFooterButton", GraphFooterColorButton, "GraphFooterColorButton",
                             GraphFooterCheckBox, "GraphFooterCheckBox", QStringLiteral("&Show footer"),
                             GraphFooterDefaultCheckBox, "GraphFooterDefaultCheckBox", GraphFooterComboBox,
                             "GraphFooterComboBox", GraphFooterSpinEdit, "GraphFooterSpinEdit");
}

void TOptionsForm::CreateAxesPage() {
  AxesPage = Page("AxesPage", GraphPageControl, QStringLiteral("Axes"));
  graphColorsBox = new QGroupBox(QStringLiteral("Colors"), AxesPage);
  graphColorsBox->setObjectName(QStringLiteral("GroupBox7"));
  GraphColorButton = new TColorPanel(QStringLiteral("Axes Color"), graphColorsBox);
  GraphColorButton->setObjectName(QStringLiteral("GraphColorButton"));
  GraphColorIntButton = new TColorPanel(QStringLiteral("Plot Interior"), graphColorsBox);
  GraphColorIntButton->setObjectName(QStringLiteral("GraphColorIntButton"));
  GraphBackgroundButton = new TColorPanel(QStringLiteral("Plot Background"), graphColorsBox);
  GraphBackgroundButton->setObjectName(QStringLiteral("GraphBackgroundButton"));
  auto* colors = new QVBoxLayout(graphColorsBox);
  for (TColorPanel* panel : {GraphColorButton, GraphColorIntButton, GraphBackgroundButton}) colors->addWidget(panel);
  graphAxesBox = new QGroupBox(QStringLiteral("Axes"), AxesPage);
  graphAxesBox->setObjectName(QStringLiteral("GroupBox8"));
  GraphGridCheckBox = CheckBox("GraphGridCheckBox", QStringLiteral("Show Grid Lines"), graphAxesBox);
  GraphUnitsCheckBox = CheckBox("GraphUnitsCheckBox", QStringLiteral("Show Units"), graphAxesBox);
  GraphUnitsCheckBox->hide();
  GraphAxisEdit = new TSampleEdit(QStringLiteral("sample"), graphAxesBox);
  GraphAxisEdit->setObjectName(QStringLiteral("GraphAxisEdit"));
  GraphAxisEdit->setReadOnly(true);
  axisFontButton = Button("Button1", QStringLiteral("Change Font ..."), graphAxesBox);
  auto* axes = new QVBoxLayout(graphAxesBox);
  axes->addWidget(GraphGridCheckBox);
  axes->addWidget(GraphAxisEdit);
  axes->addWidget(axisFontButton);
  auto* axesLayout = new QGridLayout(AxesPage);
  axesLayout->addWidget(graphColorsBox, 0, 0);
  axesLayout->addWidget(graphAxesBox, 0, 1);
  axesLayout->setRowStretch(1, 1);
}

void TOptionsForm::CreateReportTab() {
  ReportTab = Page("ReportTab", OptionsPageControl, QStringLiteral("Report"));
  HeaderTextLeft = new QPlainTextEdit(ReportTab);
  HeaderTextLeft->setObjectName(QStringLiteral("HeaderTextLeft"));
  HeaderTextRight = new QPlainTextEdit(ReportTab);
  HeaderTextRight->setObjectName(QStringLiteral("HeaderTextRight"));
  QTextOption right = HeaderTextRight->document()->defaultTextOption();
  right.setAlignment(Qt::AlignRight);
  HeaderTextRight->document()->setDefaultTextOption(right);
  HeaderLeftFontButton = Button("HeaderLeftFontButton", QStringLiteral("Font"), ReportTab);
  HeaderRightFontButton = Button("HeaderRightFontButton", QStringLiteral("Font"), ReportTab);
  ImagePanel = new QGroupBox(QStringLiteral("Header Logo"), ReportTab);
  ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
  LogoImage = new QLabel(kNone, ImagePanel);
  LogoImage->setObjectName(QStringLiteral("LogoImage"));
  LogoImage->setAlignment(Qt::AlignCenter);
  LogoImage->setMinimumSize(kLogoSide, kLogoSide);
  btnLoad = Button("btnLoad", QStringLiteral("Load"), ImagePanel);
  btnLoad->setToolTip(QStringLiteral("Load Logo From Disk"));
  btnClear = Button("btnClear", QStringLiteral("Clear"), ImagePanel);
  btnClear->setToolTip(QStringLiteral("Clear Logo"));
  auto* logo = new QGridLayout(ImagePanel);
  logo->addWidget(LogoImage, 0, 0, 1, 2);
  logo->addWidget(btnLoad, 1, 0);
  logo->addWidget(btnClear, 1, 1);
  HeaderCheckBox = CheckBox("HeaderCheckBox", QStringLiteral("Show Header"), ReportTab);
  FooterCheckBox = CheckBox("FooterCheckBox", QStringLiteral("Show Footer"), ReportTab);
  DateCheckBox = CheckBox("DateCheckBox", QStringLiteral("Date"), ReportTab);
  GridSetCheckBox = CheckBox("GridSetCheckBox", QStringLiteral("Map Set Name"), ReportTab);
  PageNumCheckBox = CheckBox("PageNumCheckBox", QStringLiteral("Page Num"), ReportTab);

  auto* layout = new QGridLayout(ReportTab);
  layout->addWidget(HeaderCheckBox, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Header Left Text"), ReportTab), 1, 0);
  layout->addWidget(new QLabel(QStringLiteral("Header Right Text"), ReportTab), 1, 2);
  layout->addWidget(HeaderTextLeft, 2, 0);
  layout->addWidget(ImagePanel, 2, 1);
  layout->addWidget(HeaderTextRight, 2, 2);
  layout->addWidget(HeaderLeftFontButton, 3, 0, Qt::AlignLeft);
  layout->addWidget(HeaderRightFontButton, 3, 2, Qt::AlignRight);
  auto* footer = new QHBoxLayout;
  for (QCheckBox* box : {FooterCheckBox, DateCheckBox, GridSetCheckBox, PageNumCheckBox}) footer->addWidget(box);
  footer->addStretch();
  layout->addLayout(footer, 4, 0, 1, 3);
  layout->setRowStretch(5, 1);

  connect(HeaderLeftFontButton, &QPushButton::clicked, this, [this] {
    if (const std::optional<QString> text = host::Prompts().PickFont(FontToString(FOptions->Report().HeaderLeftFont));
        text && StringToFont(*text, FOptions->Report().HeaderLeftFont))
      HeaderTextLeft->setFont(FOptions->Report().HeaderLeftFont.font);
  });
  connect(HeaderRightFontButton, &QPushButton::clicked, this, [this] {
    if (const std::optional<QString> text = host::Prompts().PickFont(FontToString(FOptions->Report().HeaderRightFont));
        text && StringToFont(*text, FOptions->Report().HeaderRightFont))
      HeaderTextRight->setFont(FOptions->Report().HeaderRightFont.font);
  });
  connect(btnLoad, &QPushButton::clicked, this, &TOptionsForm::btnLoadClick);
  connect(btnClear, &QPushButton::clicked, this, &TOptionsForm::btnClearClick);
  connect(HeaderCheckBox, &QCheckBox::toggled, this, &TOptionsForm::HeaderCheckBoxClick);
  connect(FooterCheckBox, &QCheckBox::toggled, this, &TOptionsForm::FooterCheckBoxClick);
}

void TOptionsForm::CreateAnalysisTab() {
  AnalysisTab = Page("AnalysisTab", OptionsPageControl, QStringLiteral("Analysis"));
  CheckBoxQE = CheckBox("CheckBoxQE", QStringLiteral("Quick execute analysis statements"), AnalysisTab);
  CheckBoxWksp = CheckBox("CheckBoxWksp", QStringLiteral("Display analysis results in Workspace window"), AnalysisTab);
  CheckBoxMacro = CheckBox("CheckBoxMacro", QStringLiteral("Enable Macro Creation"), AnalysisTab);
  auto* layout = new QVBoxLayout(AnalysisTab);
  for (QCheckBox* box : {CheckBoxQE, CheckBoxWksp, CheckBoxMacro}) layout->addWidget(box);
  layout->addStretch();
}

// --- Modes ---

void TOptionsForm::ShowForChart(TSurfaceChartForm& window) {
  FMode = TMode::Chart;
  DeclarePageTopics();
  FChart = &window;
  FLayer = window.CurrentLayer();
  FOptions->Chart().Assign(&window.ChartOptions());
  OptionsToControls();
  setWindowTitle(QStringLiteral("Map Properties - ") + window.CurrentLayerName());
  if (FLayer) FillLayerPages(*FLayer);

  ZDefScaleCheckBox->setChecked(window.ZDefaultScale());
  ShowPlotCubeRange();
  ZDefScaleCheckBoxClick();
  TitleLayerCheckBoxClick();
  for (QWidget* page : {DataPage, SourcePage, UnitsPage}) SetPageVisible(ChartPageControl, page, true);
  ApplyButton->show();
  UseAsChartDefaultsButton->show();
  OptionsPageControl->setCurrentWidget(MapTab);
  OptionsPageControl->tabBar()->hide();
  CurrentUnitsText->setText(FLayer ? FLayer->Units() : QString());
}

void TOptionsForm::ShowForGraph(IGraphWindow& window) {
  FMode = TMode::Graph;
  FGraph = &window;
  setWindowTitle(QStringLiteral("Graph Properties - ") + window.Widget()->windowTitle());
  FOptions->Graph().Assign(&window.Options());
  OptionsToControls();
  const TGraphWindowState state = window.State();
  GraphTitleEdit->setText(state.HeaderText);
  GraphFooterEdit->setText(state.FooterText);
  GraphTitleDefaultCheckBoxClick();
  GraphFooterDefaultCheckBoxClick();
  OptionsPageControl->setCurrentWidget(GraphTab);
  OptionsPageControl->tabBar()->hide();
  ApplyButton->show();
  UseAsGraphDefaultsButton->show();
  GraphPageControl->setCurrentWidget(state.Kind == int(TGraphKind::Histogram) ? HistogramPage : ScatterPage);
}

void TOptionsForm::ShowForReport() {
  FReportOnly = true;
  OptionsPageControl->setCurrentWidget(ReportTab);
  OptionsPageControl->tabBar()->hide();
}

TSurfaceChartForm* TOptionsForm::Chart() const { return FChart.data(); }

void TOptionsForm::FillLayerPages(const TGrid& layer) {
  const bool numeric = layer.Numeric();
  SetPageVisible(ChartPageControl, StatisticsPage, numeric);
  SetPageVisible(ChartPageControl, ValuesPage, !numeric);
  if (numeric) {
    FillStatistics(layer);
  } else {
    const std::vector<TValueRow> rows = CategoryValueRows(layer);
    ValuesGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Value"), QStringLiteral("Count"), GetAreaUnitsName(), QStringLiteral("% Area")});
    ValuesGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
      const QString cells[] = {rows[r].Value, rows[r].Count, rows[r].Area, rows[r].Share};
      for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ValuesGrid->setItem(r, c, item);
      }
    }
  }

  const TGridSet& set = layer.GridSet();
  const TLayerSourceTexts source = LayerSourceTexts(layer);
  const auto shortened = [](QLineEdit* box, const QString& text) {
    box->setText(box->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(box->width(), 240) - 8));
    box->setToolTip(text);
  };
  shortened(FileNameLabel, layer.SourceFileName());
  shortened(BoundaryLabel, set.BoundaryFile());
  CellSizeLabel->setText(source.CellSize);
  GridSizeLabel->setText(source.GridSize);
  LowerLeftLabel->setText(source.LowerLeft);
  const bool history = !layer.History().isEmpty();
  SetPageVisible(ChartPageControl, EquationPage, history);
  if (history) {
    EquationEdit->setPlainText(layer.History().join(QLatin1Char('\n')));
    FileNameLabel->setText(QStringLiteral("< Equation >"));
  }

  if (!FDataModel) {
    FDataModel = new TLayerDataModel(set, layer, this);
    DataGrid->setModel(FDataModel);
  } else {
    FDataModel->CellsChanged();
  }
}

void TOptionsForm::FillStatistics(const TGrid& layer) {
  const TLayerStatisticsTexts s = LayerStatisticsTexts(layer);
  StatMin->setText(s.Min);
  StatMax->setText(s.Max);
  StatRange->setText(s.Range);
  StatMean->setText(s.Mean);
  StatMedian->setText(s.Median);
  StatStdDev->setText(s.StdDev);
  StatVar->setText(s.Var);
  StatArea->setText(s.Area);
}

void TOptionsForm::ShowPlotCubeRange() {
  if (!Chart()) return;
  ZMinEdit->setText(LocaleGeneral(Chart()->ZMin(), 4));
  ZMaxEdit->setText(LocaleGeneral(Chart()->ZMax(), 4));
}

// --- The mapping ---

void TOptionsForm::OptionsToControls() {
  FBinding->Fill(*FOptions);
  HeaderCheckBoxClick();
  FooterCheckBoxClick();
  TitleLayerCheckBoxClick();
  GraphTitleDefaultCheckBoxClick();
  GraphFooterDefaultCheckBoxClick();
  ZDefScaleCheckBoxClick();
}

void TOptionsForm::ControlsToOptions() { FBinding->Read(*FOptions); }

// --- Checking and applying ---

void TOptionsForm::ReadZRange(double& zMin, double& zMax) const {
  zMin = ZMinEdit->Value().value_or(zMin);
  zMax = ZMaxEdit->Value().value_or(zMax);
}

bool TOptionsForm::CheckEdits(bool units) {
  const bool checkUnits = units && FMode == TMode::Defaults && !FReportOnly;
  const bool checkZRange = FMode == TMode::Chart && !ZDefScaleCheckBox->isChecked();
  // Every other number field always: its text becomes an option.
  const std::optional<TRefusal> refusal = FBinding->Check([&](const TOptionBinding& row) {
    if (row.page == QLatin1String("GeneralTab")) return checkUnits;
    if (row.control == QLatin1String("ZMinEdit") || row.control == QLatin1String("ZMaxEdit")) return checkZRange;
    return true;
  });
  if (!refusal) return true;
  // A refused unit is told in an information box, a z limit that does not read in an error box.
  if (FBinding->Rows()[refusal->row].page == QLatin1String("GeneralTab"))
    host::Prompts().ShowInfo(refusal->message, ProgramTitle);
  else
    ShowErrorBox(refusal->message, ProgramTitle);
  FBinding->Reveal(*refusal);
  return false;
}

void TOptionsForm::ApplyToChart(TSurfaceChartForm& window, bool withZRange, double zMin, double zMax) {
  if (TGridSet* set = window.GridSet()) set->MarkModified();
  if (withZRange) {
    window.SetZDefaultScale(ZDefScaleCheckBox->isChecked());
    if (!ZDefScaleCheckBox->isChecked()) {
      window.SetZMin(zMin);
      window.SetZMax(zMax);
    }
  }
  window.ChartOptions().Assign(&FOptions->Chart());
}

void TOptionsForm::ApplyEdits() {
  ControlsToOptions();
  switch (FMode) {
    case TMode::Chart: {
      TSurfaceChartForm* window = Chart();
      if (!window) return;
      double zMin = window->ZMin(), zMax = window->ZMax();
      if (!ZDefScaleCheckBox->isChecked()) ReadZRange(zMin, zMax);
      ApplyToChart(*window, true, zMin, zMax);
      window->SetTitle(TitleEdit->text());
      window->RefreshChart();
      ShowPlotCubeRange();
      break;
    }
    case TMode::Graph:
      if (TGridSet* set = FGraph->GridSet()) set->MarkModified();
      FGraph->SetHeaderText(GraphTitleEdit->text());
      FGraph->SetFooterText(GraphFooterEdit->text());
      FGraph->Options().Assign(&FOptions->Graph());
      FGraph->RefreshGraph();
      break;
    case TMode::Defaults:
      FProgramOptions.Assign(FOptions.get());
      FProgramOptions.SaveToRegistry();
      break;
  }
}

void TOptionsForm::OkButtonClick() {
  if (!CheckEdits(true)) return;
  ApplyEdits();
  accept();
}

void TOptionsForm::ApplyButtonClick() {
  if (FMode == TMode::Defaults || !CheckEdits(false)) return;
  ApplyEdits();
}

void TOptionsForm::ApplyToChartsButtonClick() {
  if (!CheckEdits(false) || !FWindows.Charts) return;
  ControlsToOptions();
  double zMin = 0, zMax = 0;
  const bool ownRange = Chart() && !ZDefScaleCheckBox->isChecked();
  if (ownRange) ReadZRange(zMin, zMax);
  for (TSurfaceChartForm* window : FWindows.Charts()) {
    const bool sameLayer = Chart() && FLayer && window->CurrentLayer() == FLayer;
    ApplyToChart(*window, sameLayer, zMin, zMax);
    window->RefreshChart();
  }
  ShowPlotCubeRange();
}

void TOptionsForm::ApplyToGraphsButtonClick() {
  if (!FWindows.Graphs) return;
  ControlsToOptions();
  for (IGraphWindow* graph : FWindows.Graphs()) {
    if (TGridSet* set = graph->GridSet()) set->MarkModified();
    graph->Options().Assign(&FOptions->Graph());
    const TGraphWindowState state = graph->State();
    if (state.Kind == int(TGraphKind::Histogram)) graph->BuildHistogram(state.Layer);
    graph->RefreshGraph();
  }
}

void TOptionsForm::UseAsChartDefaultsButtonClick() {
  ControlsToOptions();
  FOptions->Chart().SaveToRegistry();
  FProgramOptions.Chart().Assign(&FOptions->Chart());
}

void TOptionsForm::UseAsGraphDefaultsButtonClick() {
  ControlsToOptions();
  FOptions->Graph().SaveToRegistry();
  FProgramOptions.Graph().Assign(&FOptions->Graph());
}

// --- Units ---

void TOptionsForm::ConvertButtonClick() {
  if (FMode != TMode::Chart || !FLayer) return;
  const QString from = CurrentUnitsText->text();
  const QString to = UnitsEdit->text();
  QString refusal;
  const std::optional<TUnitsConversion> conversion = LayerUnitsConversion(FLayer->Name(), from, to, &refusal);
  if (!conversion) {
    ShowErrorBox(QStringLiteral("Invalid units\n") + refusal, ProgramTitle);
    return;
  }
  if (host::Prompts().Message(ConversionQuestion(from, to, *conversion), QStringLiteral("Confirm"),
                              host::MessageIcon::Question, host::Buttons::YesNo) != host::Answer::Yes)
    return;
  ConvertLayerValues(*FLayer, *conversion, to);
  CurrentUnitsText->setText(to);
  UnitsEdit->clear();
  if (TSurfaceChartForm* window = Chart()) {
    window->SetZDefaultScale(true);
    const TLayerId overlay = window->OverlayId();
    window->ShowLayer(window->LayerId());
    if (overlay != TLayerId::None) window->ShowOverlay(overlay);
    ZDefScaleCheckBox->setChecked(true);
    ShowPlotCubeRange();
  }
  FillLayerPages(*FLayer);
}

void TOptionsForm::UnitsButtonClick() {
  TSelectUnitForm picker(this);
  if (picker.exec() == QDialog::Accepted) UnitsEdit->insert(picker.SelectedUnit());
}

// --- Colours, fonts, the logo ---

void TOptionsForm::ColorSelect(TColorPanel* panel) {
  if (const std::optional<quint32> color = host::Prompts().PickColor(quint32(panel->Color())))
    panel->SetColor(TColor(*color));
}

void TOptionsForm::ChooseBackground(TSampleEdit* sample) {
  if (const std::optional<quint32> color = host::Prompts().PickColor(quint32(sample->Background())))
    sample->SetBackground(TColor(*color));
}

void TOptionsForm::ChooseFont(TSampleEdit* sample, bool plain) {
  const std::optional<QString> text = host::Prompts().PickFont(FontToString(sample->SampleFont()));
  TFont font = sample->SampleFont();
  if (!text || !StringToFont(*text, font)) return;
  if (plain) {
    // The axis text has no colour or effects of its own.
    font.color = 0;
    font.font.setUnderline(false);
    font.font.setStrikeOut(false);
  }
  sample->SetSampleFont(font);
}

void TOptionsForm::btnLoadClick() {
  TFileDialog& dialog = SharedFileDialogs().OpenPictureDialog;
  if (!dialog.Execute()) return;
  FOptions->Report().LogoFileName = dialog.FileName();
  ShowLogo();
}

void TOptionsForm::btnClearClick() {
  FOptions->Report().LogoFileName.clear();
  ShowLogo();
}

void TOptionsForm::ShowLogo() {
  const QString& file = FOptions->Report().LogoFileName;
  LogoImage->setPixmap(QPixmap());
  LogoImage->setText(kNone);
  LogoImage->setToolTip(QString());
  if (file.isEmpty()) return;
  QImageReader reader(file);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    host::Prompts().Message(QStringLiteral("The logo picture \"%1\" cannot be read: %2")
                                .arg(QFileInfo(file).fileName(), reader.errorString()),
                            ProgramTitle, host::MessageIcon::Warning, host::Buttons::Ok);
    return;
  }
  if (picture.width() == 0) return;
  const QSize size = LogoSize(picture.size());
  LogoImage->setPixmap(QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  LogoImage->setToolTip(file);
}

// --- Enabling ---

void TOptionsForm::HeaderCheckBoxClick() {
  const bool on = HeaderCheckBox->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{HeaderTextLeft, HeaderTextRight, HeaderLeftFontButton,
                                                    HeaderRightFontButton, btnLoad, btnClear})
    w->setEnabled(on);
}

void TOptionsForm::FooterCheckBoxClick() {
  const bool on = FooterCheckBox->isChecked();
  for (QCheckBox* box : {DateCheckBox, GridSetCheckBox, PageNumCheckBox}) box->setEnabled(on);
}

QString TOptionsForm::AutomaticChartTitle() const {
  const TSurfaceChartForm* window = Chart();
  if (!window || !window->CurrentLayer()) return QString();
  const TGrid* overlay = window->OverlayLayer();
  return overlay ? overlay->Name() + QStringLiteral(" over ") + window->CurrentLayerName() : window->CurrentLayerName();
}

void TOptionsForm::TitleLayerCheckBoxClick() {
  if (FMode != TMode::Chart) {
    TitleEdit->setText(QStringLiteral("Sample Map Title"));
    TitleEdit->setReadOnly(true);
    return;
  }
  const bool automatic = TitleLayerCheckBox->isChecked();
  TitleEdit->setReadOnly(automatic);
  if (automatic)
    TitleEdit->setText(AutomaticChartTitle());
  else if (Chart())
    TitleEdit->setText(Chart()->Title() == AutomaticText ? AutomaticChartTitle() : Chart()->Title());
}

QString TOptionsForm::AutomaticGraphTitle() const {
  if (!FGraph || !FGraph->GridSet()) return QString();
  const TGraphWindowState state = FGraph->State();
  const TGridSet& set = *FGraph->GridSet();
  const auto name = [&set](TLayerId id) {
    const TGrid* layer = set.FindLayer(id);
    return layer ? layer->Name() : QString();
  };
  switch (TGraphKind(state.Kind)) {
    case TGraphKind::ScatterPlot:
      return QStringLiteral("Graph of ") + name(state.SecondLayer) + QStringLiteral(" vs ") + name(state.Layer);
    case TGraphKind::Histogram: return QStringLiteral("Histogram of ") + name(state.Layer);
    case TGraphKind::Variogram: return QStringLiteral("Variogram of ") + name(state.Layer);
  }
  return QString();
}

QString TOptionsForm::AutomaticGraphFooter() const {
  if (!FGraph || FGraph->State().Kind != int(TGraphKind::ScatterPlot) || !RegressionCheckBox->isChecked())
    return QString();
  return RegressionEquationText(FGraph->Intercept(), FGraph->Slope(), FGraph->RSquared());
}

void TOptionsForm::GraphTitleDefaultCheckBoxClick() {
  if (FMode != TMode::Graph) {
    GraphTitleEdit->setText(QStringLiteral("Sample Graph Title"));
    GraphTitleEdit->setReadOnly(true);
    return;
  }
  const bool automatic = GraphTitleDefaultCheckBox->isChecked();
  GraphTitleEdit->setReadOnly(automatic);
  const QString header = FGraph->State().HeaderText;
  GraphTitleEdit->setText(automatic || header == AutomaticText ? AutomaticGraphTitle() : header);
}

void TOptionsForm::GraphFooterDefaultCheckBoxClick() {
  if (FMode != TMode::Graph) {
    GraphFooterEdit->setText(QStringLiteral("Sample Graph Footer"));
    GraphFooterEdit->setReadOnly(true);
    return;
  }
  const bool automatic = GraphFooterDefaultCheckBox->isChecked();
  GraphFooterEdit->setReadOnly(automatic);
  const QString footer = FGraph->State().FooterText;
  GraphFooterEdit->setText(automatic || footer == AutomaticText ? AutomaticGraphFooter() : footer);
}

void TOptionsForm::ZDefScaleCheckBoxClick() {
  const bool chart = FMode == TMode::Chart;
  ZDefScaleCheckBox->setEnabled(chart);
  const bool own = chart && !ZDefScaleCheckBox->isChecked();
  ZMinEdit->setEnabled(own);
  ZMaxEdit->setEnabled(own);
}

void TOptionsForm::IsMeshedCheckBoxClick() {
  const bool on = IsMeshedCheckBox->isChecked() && !UseCellsCheckBox->isChecked();
  MeshGroupBox->setEnabled(on);
  ChkRowMeshShowing->setChecked(on);
  chkColMeshShowing->setChecked(on);
  if (on) {
    txtRowMeshFilter->setText(QString::number(FOptions->Chart().RowMeshFilter));
    txtColMeshFilter->setText(QString::number(FOptions->Chart().ColMeshFilter));
  }
}

void TOptionsForm::UseCellsCheckBoxClick() { IsMeshedCheckBoxClick(); }

// --- Showing, help, closing ---

void TOptionsForm::FormShow() {
  for (const auto& [combo, category] : {std::pair{DistanceUnitsComboBox, "LENGTH"}, std::pair{AreaUnitsComboBox, "AREA"}}) {
    QList<TUnitItem> units;
    ListUnitsOfCategory(QString::fromLatin1(category), units);
    const QString current = combo->currentText();
    combo->clear();
    for (const TUnitItem& unit : units) combo->addItem(unit.text.section(QLatin1Char(','), 0, 0).trimmed());
    combo->setCurrentText(current);
  }
  ShowLogo();
  RestorePages();
  if (!PageVisible(ChartPageControl, ChartPageControl->currentWidget())) ChartPageControl->setCurrentWidget(DisplayPage);
}

void TOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FShown) return;
  FShown = true;
  RestoreFormPosition(this);
  FormShow();
}

void TOptionsForm::DeclarePageTopics() {
  for (QTabWidget* tabs : findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (QWidget* page = tabs->widget(i); !page->findChild<QTabWidget*>())
        SetHelpTopic(page, OptionsPageTopic(page->objectName(), FMode == TMode::Chart));
  ShowPageTopic();
}

void TOptionsForm::ShowPageTopic() {
  // The tabs and the buttons below the pages belong to no page: F1 there, as straight after
  // opening, is about the page shown.
  SetHelpTopic(this, HelpTopic());
}

int TOptionsForm::HelpTopic() const {
  const std::optional<TWindowHelpTopic> topic = HelpTopicOf(ShownPage(*OptionsPageControl));
  return topic ? topic->context : 0;
}

void TOptionsForm::HelpButtonClick() {
  if (const QWidget* page = ShownPage(*OptionsPageControl); HelpTopicOf(page)) ShowHelpFor(page);
}

void TOptionsForm::RestorePages() {
  const QString key = objectName();
  if (FMode == TMode::Defaults && !FReportOnly)
    OptionsPageControl->setCurrentIndex(
        std::clamp(ReadRegInteger(key, QStringLiteral("OptionsPage"), 0), 0, OptionsPageControl->count() - 1));
  if (FMode != TMode::Graph)
    ChartPageControl->setCurrentIndex(
        std::clamp(ReadRegInteger(key, QStringLiteral("ChartPage"), 0), 0, ChartPageControl->count() - 1));
  if (FMode != TMode::Graph)
    GraphPageControl->setCurrentIndex(
        std::clamp(ReadRegInteger(key, QStringLiteral("GraphPage"), 0), 0, GraphPageControl->count() - 1));
}

void TOptionsForm::SavePages() const {
  const QString key = objectName();
  if (FMode == TMode::Defaults && !FReportOnly) WriteRegInteger(key, QStringLiteral("OptionsPage"), OptionsPageControl->currentIndex());
  WriteRegInteger(key, QStringLiteral("ChartPage"), ChartPageControl->currentIndex());
  WriteRegInteger(key, QStringLiteral("GraphPage"), GraphPageControl->currentIndex());
}

void TOptionsForm::done(int result) {
  SaveFormPosition(this);
  SavePages();
  QDialog::done(result);
}

void ShowOptionsDialog(QWidget* owner, TProgramOptions& options, TSurfaceChartForm* chart, IGraphWindow* graph,
                       const TDisplayWindows& windows) {
  TOptionsForm form(owner, options, windows);
  if (chart)
    form.ShowForChart(*chart);
  else if (graph)
    form.ShowForGraph(*graph);
  const QPointer<TSurfaceChartForm> window = chart;
  form.exec();
  if (window) MarkChartChanged(*window);
}

void ShowReportOptionsDialog(QWidget* owner, TProgramOptions& options) {
  TOptionsForm form(owner, options, TDisplayWindows{});
  form.ShowForReport();
  form.exec();
}

void InstallOptionsDialog(TWindowFactories& factories) {
  factories.ReportOptionsDialog = ShowReportOptionsDialog;
  factories.OptionsDialog = [](QWidget* owner, TProgramOptions& options, IChartWindow* chart, IGraphWindow* graph,
                               const TDisplayWindows& windows) {
    ShowOptionsDialog(owner, options, chart ? qobject_cast<TSurfaceChartForm*>(chart->Widget()) : nullptr, graph,
                      windows);
  };
}

}  // namespace quorvan
