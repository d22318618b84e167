#include "mapsets/ui/CreateGridWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/gridding/Kriging.h"
#include "mapsets/gridding/MapCreation.h"
#include "mapsets/gridding/VariogramFit.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/RegistryStrings.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/options/Unicalc.h"
#include "mapsets/ui/ElidedPath.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/GridDialogForm.h"
#include "mapsets/ui/NumberField.h"
#include "mapsets/ui/PointColumnsForm.h"
#include "mapsets/ui/SelectUnitForm.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "platform/text/LocaleNumbers.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

const QString kDataPath = QStringLiteral("DataPath");

// A field that refuses its text is red and says why in its tool tip; the page says it too.
void MarkValid(QLineEdit* edit, bool valid, const QString& problem = {}) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, valid ? edit->style()->standardPalette().color(QPalette::Text) : QColor(Qt::red));
  edit->setPalette(palette);
  edit->setToolTip(valid ? QString() : problem);
}

void EnableEdit(QWidget* edit, bool enabled) {
  edit->setEnabled(enabled);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, edit->style()->standardPalette().color(enabled ? QPalette::Base : QPalette::Button));
  edit->setPalette(palette);
}

// A field's number as a column keeps it; a field that does not take its text stops the store.
double ReadNumber(const TNumberField* field) {
  const std::optional<double> value = field->Value();
  if (!value) throw std::runtime_error(field->Problem().toStdString());
  return *value;
}

QString Folder(const QString& fileName) { return QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()); }

// A default length (metres) made a round number of the user's distance units, two significant
// digits: the defaults are feet (50 ft cells, a 100 ft radius), which stay so for a user of
// feet, while one of metres gets 15 m and 30 m, not 15.2 m and 30.5 m.
double RoundDefault(double metres) {
  const double shown = MetresToDistUnits(metres);
  if (!(shown > 0) || !std::isfinite(shown)) return metres;
  const double step = std::pow(10.0, std::floor(std::log10(shown)) - 1);
  const double rounded = std::round(shown / step) * step;
  if (std::abs(rounded - shown) <= 1e-9 * shown) return metres;  // round already: kept exact
  return rounded / MetresToDistUnits(1);
}

// A button as wide as its text with a character's room on either side, as shorter texts have
// in buttons of the usual width.
void RoomAroundText(QPushButton* button) {
  button->setMinimumWidth(button->sizeHint().width() + 2 * button->fontMetrics().averageCharWidth());
}

// Lengths keep more digits than the other numbers: a fitted range of 1234 m is not 1.23e3.
constexpr int kRangeDigits = 4;

}  // namespace

TCreateGridWizard::TCreateGridWizard(QWidget* parent, TVariogramOpener openVariogram)
    : QDialog(parent), FOpenVariogram(std::move(openVariogram)) {
  setObjectName(QStringLiteral("CreateGridWizard"));
  setWindowTitle(QStringLiteral("Map Set Creation Wizard"));
  Pages = new QStackedWidget(this);
  BuildBoundaryPage();
  BuildDataFilePage();
  BuildParameterPage();

  HelpButton = new QPushButton(QStringLiteral("&Help"), this);
  BackButton = new QPushButton(QStringLiteral("<< &Back"), this);
  NextButton = new QPushButton(QStringLiteral("&Next >>"), this);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  BackButton->setEnabled(false);
  NextButton->setEnabled(false);
  NextButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpButton);
  buttons->addStretch();
  buttons->addWidget(BackButton);
  buttons->addWidget(NextButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  layout->addLayout(buttons);

  // Each page is a topic of the map-analysis help, shown in its secondary window.
  const QString helpFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DirurovoZedaz.hlp"));
  for (int i = 0; i < Pages->count(); ++i) SetHelpTopic(Pages->widget(i), 230 + i, helpFile, QStringLiteral("second"));
  connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
  connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });
  connect(NextButton, &QPushButton::clicked, this, [this] { NextButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  KeepWrappedTextsWhole(this);
  RestoreFormPosition(this);
}

void TCreateGridWizard::BuildBoundaryPage() {
  auto* page = new QWidget;
  MapSetNameEdit = new QLineEdit(page);
  MapSetNameEdit->setObjectName(QStringLiteral("MapSetNameEdit"));
  UseExtentsRadioButton = new QRadioButton(QStringLiteral("Use extents of data"), page);
  UseFieldBoundaryRadioButton = new QRadioButton(QStringLiteral("Use field boundary file"), page);
  UseExtentsRadioButton->setChecked(true);
  FieldBoundaryText = new QLineEdit(page);
  FieldBoundaryText->setReadOnly(true);
  BrowseBoundaryButton = new QPushButton(QStringLiteral("&Browse"), page);
  CellSizeEdit = TNumberField::Length(QStringLiteral("Grid Cell Length"), page);
  GridSizeLabel = new QLabel(page);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("This Wizard will guide you in the construction of a Map Set"), page));
  auto* instruction = new QLabel(QStringLiteral("To create a map set, you can either specify a field boundary or use "
                                                "the extents of the data. Press \"Next\" to continue."),
                                 page);
  instruction->setWordWrap(true);
  layout->addWidget(instruction);
  auto* name = new QFormLayout;
  name->addRow(QStringLiteral("Map Set Name"), MapSetNameEdit);
  layout->addLayout(name);
  layout->addWidget(UseExtentsRadioButton);
  layout->addWidget(UseFieldBoundaryRadioButton);
  auto* boundary = new QHBoxLayout;
  boundary->addWidget(FieldBoundaryText);
  boundary->addWidget(BrowseBoundaryButton);
  layout->addLayout(boundary);
  auto* cell = new QFormLayout;
  cell->addRow(QStringLiteral("Grid Cell Length"), CellSizeEdit);
  layout->addLayout(cell);
  layout->addWidget(new QLabel(QStringLiteral("Include SI unit abbreviation, e.g.  m for meters or ft for feet"), page));
  layout->addWidget(GridSizeLabel);
  layout->addStretch();
  Pages->addWidget(page);

  connect(UseExtentsRadioButton, &QRadioButton::clicked, this, [this] { UpdateButtons(); });
  connect(UseFieldBoundaryRadioButton, &QRadioButton::clicked, this, [this] { UpdateButtons(); });
  connect(BrowseBoundaryButton, &QPushButton::clicked, this, [this] { BrowseBoundaryButtonClick(); });
  connect(CellSizeEdit, &QLineEdit::textChanged, this, [this] { CellSizeEditChange(); });
}

void TCreateGridWizard::BuildDataFilePage() {
  auto* page = new QWidget;
  FileListBox = new QListWidget(page);
  AddFileButton = new QPushButton(QStringLiteral("&Add File"), page);
  RemoveButton = new QPushButton(QStringLiteral("&Remove File"), page);
  RemoveButton->setEnabled(false);
  NumRowsLabel = new QLabel(QStringLiteral("Number of Rows =  0"), page);
  GeoDataTypeLabel = new QLabel(QStringLiteral("Geographic Data Type = Point"), page);
  UseCentroidsCheckBox = new QCheckBox(QStringLiteral("&Use Centroids"), page);
  UseCentroidsCheckBox->setChecked(true);
  UseCentroidsCheckBox->setEnabled(false);
  ColumnCheckListBox = new QListWidget(page);
  BtnEmptyGrid = new QPushButton(QStringLiteral("&Create Empty Map Set"), page);
  RoomAroundText(BtnEmptyGrid);

  auto* layout = new QGridLayout(page);
  auto* instruction = new QLabel(QStringLiteral("Press \"Add File\" to add point or polygon data files to the map set "
                                                "and check the columns to grid, or press \"Create Empty Map Set\" to "
                                                "make a map set without layers."),
                                 page);
  instruction->setWordWrap(true);
  layout->addWidget(instruction, 0, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Files"), page), 1, 0);
  layout->addWidget(FileListBox, 2, 0);
  auto* fileButtons = new QVBoxLayout;
  fileButtons->addWidget(AddFileButton);
  fileButtons->addWidget(RemoveButton);
  fileButtons->addWidget(NumRowsLabel);
  fileButtons->addWidget(GeoDataTypeLabel);
  fileButtons->addWidget(UseCentroidsCheckBox);
  fileButtons->addStretch();
  layout->addLayout(fileButtons, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("Columns to use"), page), 3, 0);
  layout->addWidget(ColumnCheckListBox, 4, 0);
  layout->addWidget(BtnEmptyGrid, 4, 1, Qt::AlignBottom);
  Pages->addWidget(page);

  connect(AddFileButton, &QPushButton::clicked, this, [this] { AddFileButtonClick(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
  connect(FileListBox, &QListWidget::currentRowChanged, this, [this] { FileListBoxClick(); });
  connect(ColumnCheckListBox, &QListWidget::itemChanged, this, [this] {
    if (!FFilling) ColumnCheckListBoxClickCheck();
  });
  connect(UseCentroidsCheckBox, &QCheckBox::clicked, this, [this] { UseCentroidsCheckBoxClick(); });
  connect(BtnEmptyGrid, &QPushButton::clicked, this, [this] { BtnEmptyGridClick(); });
}

void TCreateGridWizard::BuildParameterPage() {
  auto* page = new QWidget;
  ColumnListBox = new QListWidget(page);
  VariogramButton = new QPushButton(QStringLiteral("Variogram"), page);
  FitModelButton = new QPushButton(QStringLiteral("Fit Model"), page);
  FitModelButton->setToolTip(QStringLiteral("Fit the chosen model type to the experimental variogram (weighted least "
                                            "squares over its lags) and enter its Nugget, Sill and Range"));
  MoransIButton = new QPushButton(QStringLiteral("Morans I"), page);
  MoransIButton->setVisible(false);
  MoransIButton->setEnabled(false);
  ColumnGroupBox = new QGroupBox(page);
  GridTypeBox = new QComboBox(ColumnGroupBox);
  GridTypeBox->addItems({QStringLiteral("Inverse Distance"), QStringLiteral("Kriging")});
  PowerLabel = new QLabel(QStringLiteral("Power"), ColumnGroupBox);
  PowerEdit = new TNumberField(QStringLiteral("Power"), TNumberRule{}, ColumnGroupBox);
  PowerEdit->SetFixed(2.0, 1);
  DefValueLabel = new QLabel(QStringLiteral("Default Cell Value"), ColumnGroupBox);
  DefValueComboBox = new QComboBox(ColumnGroupBox);
  DefValueComboBox->setEditable(true);
  TNumberRule defaultValue;
  defaultValue.words = {QStringLiteral("<Null>")};
  DefValueComboBox->setLineEdit(new TNumberField(QStringLiteral("Default Cell Value"), defaultValue, DefValueComboBox));
  DefValueComboBox->addItems({QStringLiteral("0"), QStringLiteral("<Null>")});
  DefValueComboBox->setToolTip(QStringLiteral("The value of a cell no point reaches (within Search Radius) or, in "
                                              "polygon sampling, no region holds; <Null> leaves it out of the map's "
                                              "statistics"));
  DefValueLabel->setToolTip(DefValueComboBox->toolTip());
  MaxDistanceCheckBox = new QCheckBox(QStringLiteral("Search Radius"), ColumnGroupBox);
  MaxDistanceEdit = TNumberField::Length(QStringLiteral("Search Radius"), ColumnGroupBox);
  MaxDistanceEdit->setEnabled(false);
  MinPointsCheckBox = new QCheckBox(QStringLiteral("Number of Points"), ColumnGroupBox);
  MinPointsCheckBox->setChecked(true);
  MinPointsSpinEdit = new TNumberField(QStringLiteral("Number of Points"), TNumberRule::Whole(1, 99), ColumnGroupBox);
  MinPointsSpinEdit->SetNumber(8);
  SkipZerosCheckBox = new QCheckBox(QStringLiteral("Skip Zeros"), ColumnGroupBox);
  SkipZerosCheckBox->setChecked(true);
  ModelTypeLabel = new QLabel(QStringLiteral("Model Type"), ColumnGroupBox);
  ModelTypeComboBox = new QComboBox(ColumnGroupBox);
  ModelTypeComboBox->addItems({QStringLiteral("Spherical"), QStringLiteral("Gaussean"), QStringLiteral("Exponential")});
  NuggetLabel = new QLabel(QStringLiteral("Nugget"), ColumnGroupBox);
  NuggetEdit = new TNumberField(QStringLiteral("Nugget"), TNumberRule{}, ColumnGroupBox);
  SillLabel = new QLabel(QStringLiteral("Sill"), ColumnGroupBox);
  SillEdit = new TNumberField(QStringLiteral("Sill"), TNumberRule{}, ColumnGroupBox);
  RangeLabel = new QLabel(QStringLiteral("Range"), ColumnGroupBox);
  RangeEdit = TNumberField::Length(QStringLiteral("Range"), ColumnGroupBox);
  ReturnErrorCheckBox = new QCheckBox(QStringLiteral("Return Error"), ColumnGroupBox);
  ReturnErrorCheckBox->setToolTip(QStringLiteral("Write the kriging standard deviation instead of the estimate"));
  FloorAtZeroCheckBox = new QCheckBox(QStringLiteral("Floor at Zero"), ColumnGroupBox);
  FloorAtZeroCheckBox->setToolTip(QStringLiteral("Estimates below 0 become 0"));
  SillLabel->setToolTip(QStringLiteral("The partial sill: the variogram levels off at Nugget + Sill"));
  KrigingNoteLabel = new QLabel(
      QStringLiteral("Nugget is the variogram's jump just beyond distance 0; Sill is the partial sill: the "
                     "variogram levels off at Nugget + Sill from Range on. Return Error writes the kriging "
                     "standard deviation instead of the estimate. Floor at Zero turns estimates below 0 into 0; "
                     "without it they stay as kriged. With Number of Points each cell is kriged from its "
                     "nearest points; without it every point makes every cell (gstat's default), through one system of all "
                     "points (at most %1).")
          .arg(MaxKrigingPoints),
      ColumnGroupBox);
  KrigingNoteLabel->setWordWrap(true);
  SkippedZerosLabel = new QLabel(ColumnGroupBox);
  FittedModelLabel = new QLabel(page);
  FittedModelLabel->setWordWrap(true);
  FieldProblemLabel = new QLabel(page);
  FieldProblemLabel->setObjectName(QStringLiteral("FieldProblemLabel"));
  FieldProblemLabel->setWordWrap(true);
  FieldProblemLabel->setStyleSheet(QStringLiteral("color: red"));
  UnitsEdit = new QLineEdit(ColumnGroupBox);
  UnitsEdit->setObjectName(QStringLiteral("UnitsEdit"));
  unitsLookupButton = new QToolButton(ColumnGroupBox);
  unitsLookupButton->setText(QStringLiteral("..."));
  unitsLookupButton->setToolTip(QStringLiteral("Units lookup"));

  auto* group = new QGridLayout(ColumnGroupBox);
  group->addWidget(GridTypeBox, 0, 0, 1, 2);
  group->addWidget(PowerLabel, 1, 0);
  group->addWidget(PowerEdit, 1, 1);
  group->addWidget(DefValueLabel, 2, 0);
  group->addWidget(DefValueComboBox, 2, 1);
  group->addWidget(MaxDistanceCheckBox, 3, 0);
  group->addWidget(MaxDistanceEdit, 3, 1);
  group->addWidget(MinPointsCheckBox, 4, 0);
  group->addWidget(MinPointsSpinEdit, 4, 1);
  group->addWidget(ModelTypeLabel, 5, 0);
  group->addWidget(ModelTypeComboBox, 5, 1);
  group->addWidget(NuggetLabel, 6, 0);
  group->addWidget(NuggetEdit, 6, 1);
  group->addWidget(SillLabel, 7, 0);
  group->addWidget(SillEdit, 7, 1);
  group->addWidget(RangeLabel, 8, 0);
  group->addWidget(RangeEdit, 8, 1);
  group->addWidget(ReturnErrorCheckBox, 9, 0);
  group->addWidget(FloorAtZeroCheckBox, 9, 1);
  group->addWidget(SkipZerosCheckBox, 10, 0);
  group->addWidget(SkippedZerosLabel, 10, 1);
  group->addWidget(KrigingNoteLabel, 11, 0, 1, 2);
  auto* units = new QHBoxLayout;
  units->addWidget(new QLabel(QStringLiteral("Unit"), ColumnGroupBox));
  units->addWidget(UnitsEdit);
  units->addWidget(unitsLookupButton);
  group->addLayout(units, 12, 0, 1, 2);

  auto* layout = new QGridLayout(page);
  auto* instruction = new QLabel(QStringLiteral("Select the gridding parameters for each column in the list below. "
                                                "Then press \"Finish\" to grid the data."),
                                 page);
  instruction->setWordWrap(true);
  layout->addWidget(instruction, 0, 0, 1, 2);
  layout->addWidget(ColumnListBox, 1, 0);
  layout->addWidget(ColumnGroupBox, 1, 1, 2, 1);
  auto* graphs = new QHBoxLayout;
  graphs->addWidget(VariogramButton);
  graphs->addWidget(FitModelButton);
  graphs->addWidget(MoransIButton);
  layout->addLayout(graphs, 2, 0);
  layout->addWidget(FittedModelLabel, 3, 0, 1, 2);
  layout->addWidget(FieldProblemLabel, 4, 0, 1, 2);
  Pages->addWidget(page);

  connect(ColumnListBox, &QListWidget::currentRowChanged, this, [this] { ColumnListBoxClick(); });
  connect(GridTypeBox, &QComboBox::currentIndexChanged, this, [this] { GridTypeBoxChange(); });
  connect(MinPointsCheckBox, &QCheckBox::clicked, this, [this] { MinPointsCheckBoxClick(); });
  connect(MaxDistanceCheckBox, &QCheckBox::clicked, this, [this] { MaxDistanceCheckBoxClick(); });
  connect(SkipZerosCheckBox, &QCheckBox::toggled, this, [this] { ShowSkippedZeros(); });
  connect(UnitsEdit, &QLineEdit::textChanged, this, [this] { UnitsEditChange(); });
  for (QLineEdit* edit : {static_cast<QLineEdit*>(MaxDistanceEdit), static_cast<QLineEdit*>(PowerEdit),
                          static_cast<QLineEdit*>(NuggetEdit), static_cast<QLineEdit*>(SillEdit),
                          static_cast<QLineEdit*>(RangeEdit), static_cast<QLineEdit*>(MinPointsSpinEdit),
                          DefValueComboBox->lineEdit()})
    connect(edit, &QLineEdit::textChanged, this, [this] { MaxDistanceEditChange(); });
  connect(unitsLookupButton, &QToolButton::clicked, this, [this] { UnitsLookupButtonClick(); });
  connect(VariogramButton, &QPushButton::clicked, this, [this] { VariogramButtonClick(); });
  connect(FitModelButton, &QPushButton::clicked, this, [this] { FitModelButtonClick(); });
  GridTypeBoxChange();
}

TCreateGridWizard::~TCreateGridWizard() = default;

// Each thing the wizard may change in its set, taken as it was when the wizard was bound.
void TCreateGridWizard::KeepOriginalSet() {
  const TGridSet& set = *FGridSet;
  auto original = std::make_unique<TOriginalSet>();
  original->boundaryFile = set.BoundaryFile();
  original->boundarySystem = set.BoundarySystem();
  original->boundary = set.Boundary();
  original->geometry = set.Geometry();
  for (int i = 1; i <= set.FileCount(); ++i) original->files.push_back(&set.GetFile(i));
  for (int i = 1; i <= set.LayerCount(); ++i) {
    auto copy = std::make_unique<TGrid>(*FGridSet);
    copy->Assign(set.GetLayer(i));
    original->layers.push_back(std::move(copy));
  }
  original->points = set.FPoints;
  FOriginal = std::move(original);
  FRemovedFiles.clear();
}

// A cancelled wizard leaves the set as it found it: geometry, boundary, files, layers
// and points; files added on the way go, files removed come back.
void TCreateGridWizard::RestoreOriginalSet() {
  if (!FOriginal || !FGridSet) return;
  TGridSet& set = *FGridSet;
  TOriginalSet& o = *FOriginal;
  const bool modified = set.Modified();
  set.SetBoundaryFile(o.boundaryFile, o.boundarySystem);
  set.SetBoundaryRegions(o.boundary);
  set.RestoreGeometry(o.geometry);
  std::vector<std::unique_ptr<TFileInfo>> taken = std::move(FRemovedFiles);
  while (set.FileCount() > 0) taken.push_back(set.RemoveFile(set.FileCount()));
  for (const TFileInfo* file : o.files)
    for (auto& t : taken)
      if (t.get() == file) set.AppendFile(std::move(t));
  while (set.LayerCount() > 0) set.DeleteLayer(set.LayerCount());
  for (auto& layer : o.layers) set.AddLayer(std::move(layer));
  set.SetModified(modified);
  set.FPoints = std::move(o.points);
  FOriginal.reset();
}

bool TCreateGridWizard::InitForGridSet(TGridSet& set) {
  FGridSet = &set;
  KeepOriginalSet();
  if (!set.FixedGeometry() && set.CellSize() == TGridGeometry().CellSize) set.SetCellSize(RoundDefault(set.CellSize()));
  BtnEmptyGrid->setVisible(true);
  if (!set.FixedGeometry()) return true;
  BtnEmptyGrid->setVisible(false);
  setWindowTitle(QStringLiteral("Adding New Layers Wizard"));
  while (!set.BoundaryFile().isEmpty()) {
    if (QFileInfo::exists(set.BoundaryFile())) {
      try {
        set.LoadBoundary(set.BoundaryFile(), true, set.BoundarySystem());
      } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
      }
      if (!set.Boundary().empty()) break;
    }
    TFileDialog& dialog = SharedFileDialogs().OpenBoundaryDialog;
    dialog.Request.title = QStringLiteral("Select field boundary file");
    dialog.Request.fileName = set.BoundaryFile();
    if (!dialog.Execute()) return false;
    // The file chosen says its own system or is asked it, as on the boundary page; when it is
    // not given, the user chooses again.
    QString system;
    try {
      if (!AskBoundarySystem(dialog.FileName(), system)) continue;
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
      continue;
    }
    set.SetBoundaryFile(dialog.FileName(), system);
  }
  return true;
}

int TCreateGridWizard::CurrentPage() const { return Pages->currentIndex(); }

bool TCreateGridWizard::IsValidEdit(const QLineEdit* edit) { return edit->palette().color(QPalette::Text) != QColor(Qt::red); }

void TCreateGridWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || !FGridSet) return;
  FFileColumns.clear();
  GridTypeBox->setCurrentIndex(0);
  Pages->setCurrentIndex(FGridSet->FixedGeometry() ? DataFilePage : BoundaryPage);
  EnterPage();
  UpdateButtons();
}

void TCreateGridWizard::done(int result) {
  if (FEmptyGridSet) result = Accepted;
  if (result == Accepted)
    FOriginal.reset();
  else
    RestoreOriginalSet();
  SaveFormPosition(this);
  QDialog::done(result);
}

void TCreateGridWizard::BackButtonClick() {
  if (CurrentPage() > BoundaryPage) Pages->setCurrentIndex(CurrentPage() - 1);
  EnterPage();
  UpdateButtons();
}

void TCreateGridWizard::NextButtonClick() {
  if (!FGridSet) return;
  if (CurrentPage() == BoundaryPage && !FGridSet->BoundaryFile().isEmpty() &&
      (FGridSet->Columns() < 3 || FGridSet->Rows() < 3)) {
    ShowErrorBox(QStringLiteral("Enter a smaller cell size"), windowTitle());
    CellSizeEdit->setFocus();
    return;
  }
  FPageRefused = !LeavePage();
  if (!FPageRefused) {
    if (CurrentPage() == ParameterPage) {
      accept();
    } else {
      Pages->setCurrentIndex(CurrentPage() + 1);
      EnterPage();
    }
  }
  UpdateButtons();
}

void TCreateGridWizard::EnterPage() {
  switch (CurrentPage()) {
    case BoundaryPage:
      // The shown text is rounded to 3 digits: only the user's own edit may change the size.
      FShowingCellSize = true;
      CellSizeEdit->SetValue(FGridSet->CellSize(), 3);
      FShowingCellSize = false;
      break;
    case DataFilePage:
      FillFileList();
      break;
    case ParameterPage:
      ColumnListBox->blockSignals(true);
      ColumnListBox->clear();
      for (int i = 1; i <= FGridSet->LayerCount(); ++i) ColumnListBox->addItem(FGridSet->GetLayer(i).Name());
      ColumnListBox->setCurrentRow(ColumnListBox->count() > 0 ? 0 : -1);
      ColumnListBox->blockSignals(false);
      FColumnIndex = -1;
      if (ColumnListBox->count() > 0) ShowColumn(0);
      break;
  }
}

bool TCreateGridWizard::LeavePage() {
  switch (CurrentPage()) {
    case BoundaryPage:
      FGridSet->ComputeGeometry();
      return true;
    case DataFilePage: {
      int selected = 0;
      for (int f = 1; f <= FGridSet->FileCount(); ++f) {
        const TFileInfo& file = FGridSet->GetFile(f);
        for (int c = 1; c <= 255; ++c) selected += file.FSelected.test(std::size_t(c)) ? 1 : 0;
      }
      if (selected > MaxSelectedColumns) {
        host::Prompts().ShowInfo(
            QStringLiteral("Maximum of %1 columns allowed. Uncheck some columns.").arg(MaxSelectedColumns), windowTitle());
        return false;
      }
      FFilling = true;
      ColumnCheckListBox->clear();
      FFilling = false;
      FFileColumns.clear();
      FFileShown = 255;
      try {
        return FGridSet->LoadPoints();
      } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
        return false;
      }
    }
    case ParameterPage:
      return StoreColumn();
  }
  return true;
}

void TCreateGridWizard::UpdateButtons() {
  if (!FGridSet) return;
  const int page = CurrentPage();
  BackButton->setEnabled(page > (FGridSet->FixedGeometry() ? DataFilePage : BoundaryPage));
  NextButton->setText(QStringLiteral("&Next >>"));
  switch (page) {
    case BoundaryPage:
      if (UseExtentsRadioButton->isChecked()) {
        BrowseBoundaryButton->setEnabled(false);
        FieldBoundaryText->clear();
        FGridSet->SetBoundaryFile(QString());
        // Without a boundary there is no map size to show, but a refused cell length says why.
        if (IsValidEdit(CellSizeEdit)) GridSizeLabel->clear();
        NextButton->setEnabled(IsValidEdit(CellSizeEdit));
      } else {
        BrowseBoundaryButton->setEnabled(true);
        NextButton->setEnabled(!FGridSet->BoundaryFile().isEmpty() && IsValidEdit(CellSizeEdit));
      }
      break;
    case DataFilePage: {
      bool any = false;
      if (FFileShown >= 1 && FFileShown <= FGridSet->FileCount()) any = FGridSet->GetFile(FFileShown).FSelected.any();
      NextButton->setEnabled(any);
      break;
    }
    case ParameterPage:
      NextButton->setText(QStringLiteral("Finish"));
      NextButton->setEnabled(IsValidEdit(UnitsEdit) && FieldProblemLabel->text().isEmpty());
      BackButton->setEnabled(IsValidEdit(UnitsEdit));
      break;
  }
}

void TCreateGridWizard::HelpButtonClick() { ShowHelpFor(Pages->currentWidget()); }

void TCreateGridWizard::BrowseBoundaryButtonClick() {
  TFileDialog& dialog = SharedFileDialogs().OpenBoundaryDialog;
  dialog.Request.title = QStringLiteral("Select field boundary file");
  dialog.Request.fileName = FGridSet->BoundaryFile();
  dialog.Request.initialDir = FGridSet->BoundaryFile().isEmpty() ? ReadRegistryString(QString(), kDataPath, QString())
                                                             : Folder(FGridSet->BoundaryFile());
  if (!dialog.Execute()) return;
  const QString fileName = dialog.FileName();
  WriteRegistryString(QString(), kDataPath, Folder(fileName));
  try {
    QString system;
    if (!AskBoundarySystem(fileName, system)) return;
    FGridSet->LoadBoundary(fileName, false, system);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
    return;
  }
  FieldBoundaryText->setText(ShortName(fileName, FieldBoundaryText));
  CellSizeEditChange();
}

void TCreateGridWizard::CellSizeEditChange() {
  if (!FGridSet) return;
  // A cell edge that is no length above 0 makes no grid: it is marked like text that is no length.
  const std::optional<double> metres = CellSizeEdit->Value();
  if (metres) {
    if (!FShowingCellSize) FGridSet->SetCellSize(*metres);
    if (!FGridSet->BoundaryFile().isEmpty()) {
      FGridSet->ComputeGeometry();
      GridSizeLabel->setText(QStringLiteral("Map Size =  %1 x %2").arg(FGridSet->Columns()).arg(FGridSet->Rows()));
    } else {
      GridSizeLabel->clear();
    }
  } else {
    GridSizeLabel->setText(CellSizeEdit->Problem());
  }
  UpdateButtons();
}

QString TCreateGridWizard::MapSetName() const { return MapSetNameEdit->text().trimmed(); }

QString TCreateGridWizard::ShortName(const QString& fileName, const QWidget* list) const {
  return ElidedPath(fileName, list);
}

void TCreateGridWizard::FillFileList() {
  FileListBox->blockSignals(true);
  FileListBox->clear();
  FileListBox->blockSignals(false);
  FFileShown = 255;
  for (int f = 1; f <= FGridSet->FileCount(); ++f) {
    FileListBox->addItem(ShortName(FGridSet->GetFile(f).FFileName, FileListBox));
    FileListBox->setCurrentRow(f - 1);
  }
  RemoveButton->setEnabled(FileListBox->count() > 0);
  if (FileListBox->count() == 0) FileListBoxClick();
}

void TCreateGridWizard::AddFileButtonClick() {
  TFileDialog& dialog = SharedFileDialogs().OpenTableDialog;
  dialog.Request.initialDir = FGridSet->FileCount() == 0
                               ? ReadRegistryString(QString(), kDataPath, QString())
                               : Folder(FGridSet->GetFile(FGridSet->FileCount()).FFileName);
  if (!dialog.Execute()) return;
  AddDataFiles(dialog.Files);
}

void TCreateGridWizard::AddDataFiles(const QStringList& files) {
  if (files.size() + FGridSet->FileCount() > MaxSourceFiles) {
    host::Prompts().ShowInfo(QStringLiteral("Maximum of %1 files allowed.").arg(MaxSourceFiles), windowTitle());
    return;
  }
  for (const QString& name : files) {
    const std::optional<std::uint8_t> kind = GriddingFileKind(name);
    if (!kind) continue;
    int added = 0;
    try {
      TFormatSettings settings;
      // Delimited text always says where its positions are; other files, what system they are
      // in when nothing beside them does.
      const bool ask = *kind == TMapFile::kDelimitedText || SourceNeedsSystem(name, *kind, settings);
      if (ask && !AskPointColumns(name, *kind, settings)) continue;
      added = FGridSet->AddFile(name, *kind, settings);
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
      continue;
    }
    if (added == 0) continue;
    TFileInfo& file = FGridSet->EditFile(added);
    for (int c = 1; c <= file.ColumnCount(); ++c)
      if (TColumnInfo& column = file.GetColumn(c); column.FMaxDistance == TColumnInfo().FMaxDistance)
        column.FMaxDistance = RoundDefault(column.FMaxDistance);
    FileListBox->addItem(ShortName(name, FileListBox));
    FileListBox->setCurrentRow(FileListBox->count() - 1);
    RemoveButton->setEnabled(true);
    WriteRegistryString(QString(), kDataPath, Folder(name));
  }
  UpdateButtons();
}

bool TCreateGridWizard::AskPointColumns(const QString& name, std::uint8_t kind, TFormatSettings& settings) {
  TSourceFile file(name, kind);
  file.ReadStructure();  // the names of its columns
  if (FAskPointColumns) return FAskPointColumns(name, file.FieldNames(), settings);
  TPointColumnsForm form(name, file.FieldNames(), this, kind);
  if (form.exec() != QDialog::Accepted) return false;
  settings = form.Settings();
  return true;
}

bool TCreateGridWizard::AskBoundarySystem(const QString& fileName, QString& system) {
  const std::uint8_t kind = BoundaryFileKind(fileName);
  TFormatSettings settings;
  system.clear();
  if (!SourceNeedsSystem(fileName, kind, settings)) return true;
  if (!AskPointColumns(fileName, kind, settings)) return false;
  system = FormatSetting(settings, "CoordinateSystem");
  return true;
}

void TCreateGridWizard::RemoveButtonClick() {
  const int row = FileListBox->currentRow();
  if (row < 0) return;
  FRemovedFiles.push_back(FGridSet->RemoveFile(row + 1));  // back into the set when cancelled
  FFileShown = 255;
  FileListBox->blockSignals(true);
  delete FileListBox->takeItem(row);
  FileListBox->blockSignals(false);
  FileListBox->setCurrentRow(std::min(row, FileListBox->count() - 1));
  FileListBoxClick();
  RemoveButton->setEnabled(FileListBox->count() > 0);
  UpdateButtons();
}

void TCreateGridWizard::FileListBoxClick() {
  const int row = FileListBox->currentRow();
  if (row < 0) {
    FFilling = true;
    ColumnCheckListBox->clear();
    FFilling = false;
    FFileColumns.clear();
    FFileShown = 255;
  } else if (row + 1 != FFileShown) {
    ShowFile(row + 1);
  }
  UpdateButtons();
}

void TCreateGridWizard::ShowFile(int fileIndex) {
  FFileShown = fileIndex;
  const TFileInfo& file = FGridSet->GetFile(fileIndex);
  NumRowsLabel->setText(QStringLiteral("Number of Rows = %1").arg(file.FRecordCount));
  const bool regions = file.FGeometry == 1;
  GeoDataTypeLabel->setText(regions ? QStringLiteral("Region Data") : QStringLiteral("Point Data"));
  UseCentroidsCheckBox->setEnabled(regions);
  UseCentroidsCheckBox->setChecked(regions && file.FUseCentroids);
  const bool allColumns = regions && !file.FUseCentroids;
  FFilling = true;
  ColumnCheckListBox->clear();
  FFileColumns.clear();
  for (int c = 1; c <= file.ColumnCount(); ++c) {
    const TColumnInfo& column = file.GetColumn(c);
    if (!allColumns && column.FFieldType != 'N') continue;
    auto* item = new QListWidgetItem(column.FName, ColumnCheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(c <= 255 && file.FSelected.test(std::size_t(c)) ? Qt::Checked : Qt::Unchecked);
    FFileColumns.push_back(c);
  }
  FFilling = false;
}

void TCreateGridWizard::ColumnCheckListBoxClickCheck() {
  if (FFileShown < 1 || FFileShown > FGridSet->FileCount()) return;
  TFileInfo& file = FGridSet->EditFile(FFileShown);
  file.FSelected.reset();
  for (int i = 0; i < ColumnCheckListBox->count() && i < int(FFileColumns.size()); ++i)
    if (ColumnCheckListBox->item(i)->checkState() == Qt::Checked && FFileColumns[std::size_t(i)] <= 255)
      file.FSelected.set(std::size_t(FFileColumns[std::size_t(i)]));
  UpdateButtons();
}

void TCreateGridWizard::UseCentroidsCheckBoxClick() {
  if (FFileShown < 1 || FFileShown > FGridSet->FileCount()) return;
  TFileInfo& file = FGridSet->EditFile(FFileShown);
  file.FUseCentroids = UseCentroidsCheckBox->isChecked();
  file.FSelected.reset();
  ShowFile(FFileShown);
  UpdateButtons();
}

TColumnInfo* TCreateGridWizard::ColumnOfLayer(int listIndex) {
  if (listIndex < 0 || listIndex >= FGridSet->LayerCount()) return nullptr;
  const TGrid& layer = FGridSet->GetLayer(listIndex + 1);
  if (layer.SourceFile() < 1 || layer.SourceFile() > FGridSet->FileCount()) return nullptr;
  TFileInfo& file = FGridSet->EditFile(layer.SourceFile());
  if (layer.SourceColumn() < 1 || layer.SourceColumn() > file.ColumnCount()) return nullptr;
  return &file.GetColumn(layer.SourceColumn());
}

bool TCreateGridWizard::IsRegionWithoutCentroids(int listIndex) const {
  const TGrid& layer = FGridSet->GetLayer(listIndex + 1);
  if (layer.SourceFile() < 1 || layer.SourceFile() > FGridSet->FileCount()) return false;
  const TFileInfo& file = FGridSet->GetFile(layer.SourceFile());
  return file.FGeometry == 1 && !file.FUseCentroids;
}

QStringList TCreateGridWizard::FittedEditTexts() const { return {NuggetEdit->text(), SillEdit->text(), RangeEdit->text()}; }

std::vector<TCreateGridWizard::TColumnField> TCreateGridWizard::ColumnFields() {
  const auto check = [](QCheckBox* box, bool TColumnInfo::*field) {
    return TColumnField{[=](const TColumnInfo& c) { box->setChecked(c.*field); },
                        [=](TColumnInfo& c) { c.*field = box->isChecked(); }};
  };
  const auto index = [](QComboBox* box, std::uint8_t TColumnInfo::*field) {
    return TColumnField{[=](const TColumnInfo& c) { box->setCurrentIndex(c.*field); },
                        [=](TColumnInfo& c) { c.*field = std::uint8_t(std::max(0, box->currentIndex())); }};
  };
  // A number (a length in metres) shown to Digits significant digits: only the user's own
  // edit changes the value kept.
  const auto number = [](TNumberField* edit, double TColumnInfo::*field, int digits) {
    return TColumnField{[=](const TColumnInfo& c) { edit->SetValue(c.*field, digits); },
                        [=](TColumnInfo& c) { c.*field = ReadNumber(edit); }};
  };
  return {
      check(MaxDistanceCheckBox, &TColumnInfo::FUseMaxDistance),
      number(MaxDistanceEdit, &TColumnInfo::FMaxDistance, 3),
      check(MinPointsCheckBox, &TColumnInfo::FUseNumPoints),
      {[this](const TColumnInfo& c) { MinPointsSpinEdit->SetNumber(c.FNumPoints); },
       [this](TColumnInfo& c) { c.FNumPoints = int(ReadNumber(MinPointsSpinEdit)); }},
      check(SkipZerosCheckBox, &TColumnInfo::FSkipZeros),
      {[this](const TColumnInfo& c) { UnitsEdit->setText(c.FUnits); }, [this](TColumnInfo& c) { c.FUnits = UnitsEdit->text(); }},
      {[this](const TColumnInfo& c) { PowerEdit->SetFixed(c.FPower, 1); },
       [this](TColumnInfo& c) { c.FPower = ReadNumber(PowerEdit); }},
      // A number is kept in the C form, as the map-set file and the gridding read it.
      {[this](const TColumnInfo& c) { DefaultValueField()->SetCText(c.FDefValue); },
       [this](TColumnInfo& c) {
         if (const QString problem = DefaultValueField()->Problem(); !problem.isEmpty())
           throw std::runtime_error(problem.toStdString());
         c.FDefValue = DefaultValueField()->CText();
       }},
      index(GridTypeBox, &TColumnInfo::FGridType),
      index(ModelTypeComboBox, &TColumnInfo::FModelType),
      check(ReturnErrorCheckBox, &TColumnInfo::FReturnError),
      check(FloorAtZeroCheckBox, &TColumnInfo::FFloorAtZero),
      number(NuggetEdit, &TColumnInfo::FNugget, 3),
      number(SillEdit, &TColumnInfo::FSill, 3),
      // A length like the radius: shown in the user's units, typed in any.
      number(RangeEdit, &TColumnInfo::FRange, kRangeDigits),
      // After Nugget, Sill and Range: the fit holds while they show what it entered.
      {[this](const TColumnInfo& c) {
         FShownFit = {c.FFittedVariogram, c.FFittedVariogram.isEmpty() ? QStringList() : FittedEditTexts(), c.FNugget,
                      c.FSill, c.FRange};
         FittedModelLabel->setText(LocaleNumbersIn(c.FFittedVariogram));
       },
       [this](TColumnInfo& c) {
         const bool fitted = !FShownFit.text.isEmpty() && FShownFit.edits == FittedEditTexts();
         c.FFittedVariogram = fitted ? FShownFit.text : QString();
         if (fitted) c.FNugget = FShownFit.nugget, c.FSill = FShownFit.sill, c.FRange = FShownFit.range;
       }},
  };
}

void TCreateGridWizard::ShowColumn(int listIndex) {
  TColumnInfo* column = ColumnOfLayer(listIndex);
  FColumnIndex = listIndex;
  if (!column) return;
  const TGrid& layer = FGridSet->GetLayer(listIndex + 1);
  ColumnGroupBox->setTitle(layer.Name());
  for (const TColumnField& field : ColumnFields()) field.show(*column);
  GridTypeBoxChange();
  const bool pointwise = !IsRegionWithoutCentroids(listIndex);
  MaxDistanceCheckBox->setEnabled(pointwise);
  MinPointsCheckBox->setEnabled(pointwise);
  PowerEdit->setEnabled(pointwise);
  PowerLabel->setEnabled(pointwise);
  SkipZerosCheckBox->setEnabled(layer.Numeric());
  VariogramButton->setEnabled(layer.Numeric());
  FitModelButton->setEnabled(layer.Numeric() && pointwise);
  EnableEdit(MinPointsSpinEdit, MinPointsCheckBox->isChecked() && MinPointsCheckBox->isEnabled());
  EnableEdit(MaxDistanceEdit, MaxDistanceCheckBox->isChecked() && MaxDistanceCheckBox->isEnabled());
  MaxDistanceEditChange();
  ShowSkippedZeros();
}

bool TCreateGridWizard::StoreColumn() {
  TColumnInfo* column = ColumnOfLayer(FColumnIndex);
  if (!column) return true;
  // All or nothing: a number that cannot be read leaves the column as it was.
  TColumnInfo stored = *column;
  try {
    for (const TColumnField& field : ColumnFields()) field.store(stored);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
    return false;
  }
  *column = stored;
  return true;
}

void TCreateGridWizard::ColumnListBoxClick() {
  const int row = ColumnListBox->currentRow();
  if (row == FColumnIndex || row < 0) return;
  if (!IsValidEdit(UnitsEdit) || !StoreColumn()) {
    ColumnListBox->blockSignals(true);
    ColumnListBox->setCurrentRow(FColumnIndex);
    ColumnListBox->blockSignals(false);
    return;
  }
  ShowColumn(row);
  UpdateButtons();
}

void TCreateGridWizard::GridTypeBoxChange() {
  // Both methods take a cell's points alike (Number of Points, Search Radius, the default of a
  // cell without any); kriging keeps points whose value is 0.
  const bool idw = GridTypeBox->currentIndex() != 1;
  for (QWidget* w : std::initializer_list<QWidget*>{PowerLabel, PowerEdit, SkipZerosCheckBox, SkippedZerosLabel})
    w->setVisible(idw);
  for (QWidget* w : std::initializer_list<QWidget*>{ModelTypeLabel, ModelTypeComboBox, NuggetLabel, NuggetEdit, SillLabel,
                                                    SillEdit, RangeLabel, RangeEdit, ReturnErrorCheckBox, FloorAtZeroCheckBox,
                                                    KrigingNoteLabel, FitModelButton, FittedModelLabel})
    w->setVisible(!idw);
}

void TCreateGridWizard::ShowSkippedZeros() {
  if (!FGridSet || FColumnIndex < 0 || FColumnIndex >= FGridSet->LayerCount()) return;
  const int zeros = ZeroValuedPoints(*FGridSet, FGridSet->GetLayer(FColumnIndex + 1));
  if (zeros == 0)
    SkippedZerosLabel->setText(QStringLiteral("no point has the value 0"));
  else if (SkipZerosCheckBox->isChecked())
    SkippedZerosLabel->setText(QStringLiteral("skips %1 point(s) with the value 0").arg(zeros));
  else
    SkippedZerosLabel->setText(QStringLiteral("%1 point(s) have the value 0").arg(zeros));
}

void TCreateGridWizard::MinPointsCheckBoxClick() {
  if (MinPointsCheckBox->isChecked()) MaxDistanceCheckBox->setChecked(false);
  EnableEdit(MinPointsSpinEdit, MinPointsCheckBox->isChecked() && MinPointsCheckBox->isEnabled());
  EnableEdit(MaxDistanceEdit, MaxDistanceCheckBox->isChecked() && MaxDistanceCheckBox->isEnabled());
}

void TCreateGridWizard::MaxDistanceCheckBoxClick() {
  if (MaxDistanceCheckBox->isChecked()) MinPointsCheckBox->setChecked(false);
  EnableEdit(MinPointsSpinEdit, MinPointsCheckBox->isChecked() && MinPointsCheckBox->isEnabled());
  EnableEdit(MaxDistanceEdit, MaxDistanceCheckBox->isChecked() && MaxDistanceCheckBox->isEnabled());
}

void TCreateGridWizard::UnitsEditChange() {
  MarkValid(UnitsEdit, UnitsEdit->text().isEmpty() || IsValidUnitsExpression(UnitsEdit->text()));
  UpdateButtons();
}

void TCreateGridWizard::MaxDistanceEditChange() {
  // Each field of the column that refuses its text says why (in red, in its tool tip), the
  // first one also below them.
  QString first;
  for (const TNumberField* field : {MaxDistanceEdit, MinPointsSpinEdit, RangeEdit, PowerEdit, NuggetEdit, SillEdit,
                                    DefaultValueField()})
    if (first.isEmpty()) first = field->Problem();
  FieldProblemLabel->setText(first);
  UpdateButtons();
}

TNumberField* TCreateGridWizard::DefaultValueField() const { return static_cast<TNumberField*>(DefValueComboBox->lineEdit()); }

void TCreateGridWizard::UnitsLookupButtonClick() {
  TSelectUnitForm picker(this);
  if (picker.exec() != QDialog::Accepted) return;
  UnitsEdit->setFocus();
  UnitsEdit->insert(picker.SelectedUnit());
}

void TCreateGridWizard::VariogramButtonClick() {
  const int row = ColumnListBox->currentRow();
  if (row < 0 || !FOpenVariogram || !StoreColumn()) return;
  TColumnInfo* column = ColumnOfLayer(row);
  FOpenVariogram(*FGridSet, row + 1, column ? ColumnVariogram(*column) : TVariogramModel(), this);
}

void TCreateGridWizard::FitModelButtonClick() {
  const int row = ColumnListBox->currentRow();
  if (row < 0 || row >= FGridSet->LayerCount()) return;
  try {
    const TFittedVariogram fit = FitLayerVariogram(*FGridSet, row + 1, ModelTypeComboBox->currentIndex());
    NuggetEdit->SetValue(fit.model.nugget, 4);
    SillEdit->SetValue(fit.model.sill, 4);
    RangeEdit->SetValue(fit.model.range, kRangeDigits);
    FShownFit = {FittedVariogramText(fit), FittedEditTexts(), fit.model.nugget, fit.model.sill, fit.model.range};
    FittedModelLabel->setText(LocaleNumbersIn(FShownFit.text));
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()), windowTitle());
  }
}

void TCreateGridWizard::BtnEmptyGridClick() {
  FEmptyGridSet = false;
  try {
    if (FGridSet->BoundaryFile().isEmpty()) {
      TGridDialogForm dialog(this);
      dialog.txtCellSize->setText(CellSizeEdit->text());
      if (dialog.exec() != QDialog::Accepted) return;
      FGridSet->SetGeometry(dialog.Cells(), dialog.CellSize());
    }
    ClearForEmptyGridSet(*FGridSet);
    FEmptyGridSet = true;
    accept();
    host::Prompts().ShowInfo(EmptyGridSetMessage(*FGridSet, MapSetName()), windowTitle());
  } catch (const std::exception&) {
    ShowErrorBox(QStringLiteral("Error Creating Grid"), windowTitle());
  }
}

}  // namespace quorvan
