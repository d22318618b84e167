#include "mapsets/ui/AffineForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "mapsets/options/ErrorBox.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

const QString kCaption = QStringLiteral("Create MapInfo Files");

QTableWidget* MatrixGrid(int rows, int columns, QWidget* parent) {
  auto* grid = new QTableWidget(rows, columns, parent);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setVisible(false);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setMinimumWidth(110 * columns);
  grid->setFixedHeight(grid->verticalHeader()->defaultSectionSize() * rows + 2 * grid->frameWidth());
  return grid;
}

// The wait cursor for one scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TAffineForm::TAffineForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AffineForm"));
  SetHelpTopic(this, kMapInfoFilesHelp);
  setWindowTitle(kCaption);

  DisplayPanel = new QWidget(this);
  openTabButton = new QPushButton(QStringLiteral("Open .TAB File"), DisplayPanel);
  edtImageFile = new QLineEdit(DisplayPanel);
  edtImageFile->setReadOnly(true);
  saveAsButton = new QPushButton(QStringLiteral("Save As"), DisplayPanel);
  edtMIFile = new QLineEdit(DisplayPanel);
  edtMIFile->setReadOnly(true);
  btnExpand = new QPushButton(QStringLiteral("&More >>"), DisplayPanel);
  btnClose = new QPushButton(QStringLiteral("Close"), DisplayPanel);
  auto* display = new QGridLayout(DisplayPanel);
  display->addWidget(openTabButton, 0, 0);
  display->addWidget(edtImageFile, 0, 1);
  display->addWidget(saveAsButton, 1, 0);
  display->addWidget(edtMIFile, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnExpand);
  buttons->addWidget(btnClose);
  display->addLayout(buttons, 2, 0, 1, 2);
  display->setColumnMinimumWidth(1, 220);

  AffinePanel = new QWidget(this);
  StringGrid4 = MatrixGrid(3, 2, AffinePanel);
  auto* affine = new QVBoxLayout(AffinePanel);
  affine->addWidget(new QLabel(QStringLiteral("Affine Transformation Parameters"), AffinePanel));
  affine->addWidget(StringGrid4);
  affine->addStretch();

  // The system of equations behind the transform; kept hidden.
  auto* georegistering = new QGroupBox(QStringLiteral("Georegistering Information"), this);
  StringGrid1 = MatrixGrid(3, 3, georegistering);
  StringGrid2 = MatrixGrid(3, 3, georegistering);
  StringGrid3 = MatrixGrid(3, 2, georegistering);
  auto* grids = new QHBoxLayout(georegistering);
  grids->addWidget(StringGrid1);
  grids->addWidget(StringGrid2);
  grids->addWidget(StringGrid3);
  georegistering->setVisible(false);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(DisplayPanel);
  layout->addWidget(AffinePanel);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(openTabButton, &QPushButton::clicked, this, &TAffineForm::OpenTabButtonClick);
  connect(saveAsButton, &QPushButton::clicked, this, &TAffineForm::SaveAsButtonClick);
  connect(btnExpand, &QPushButton::clicked, this, &TAffineForm::btnExpandClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

  // FormCreate
  saveAsButton->setEnabled(false);
  FUpdating = false;
  SetExpanded(false);
}

void TAffineForm::SetExpanded(bool state) {
  FUpdating = true;
  setUpdatesEnabled(false);
  DisplayPanel->setVisible(false);
  AffinePanel->setVisible(false);
  FExpanded = state;
  btnExpand->setText(state ? QStringLiteral("<< &Less") : QStringLiteral("&More >>"));
  DisplayPanel->setVisible(true);
  AffinePanel->setVisible(state);
  layout()->activate();
  setUpdatesEnabled(true);
  FUpdating = false;
}

void TAffineForm::ShowMatrixInGrid(const TMatrix& matrix, QTableWidget* grid) {
  grid->setRowCount(matrix.GetRowCount());
  grid->setColumnCount(matrix.GetColCount());
  for (int r = 0; r < matrix.GetRowCount(); ++r)
    for (int c = 0; c < matrix.GetColCount(); ++c)
      grid->setItem(r, c, new QTableWidgetItem(QString::fromStdString(FormatShortest(matrix.GetElement(r, c)))));
}

void TAffineForm::OpenTabButtonClick() {
  host::FileDialogRequest request;
  request.title = QStringLiteral("Open Tab File");
  request.filter = QStringLiteral("MapInfo Tab (*.tab)|*.tab");
  request.mustExist = true;
  const std::optional<host::FileDialogResult> chosen = host::Prompts().OpenFile(request);
  if (!chosen || chosen->files.isEmpty()) return;
  const QString path = chosen->files.front();
  edtImageFile->setText(QFileInfo(path).fileName());
  saveAsButton->setEnabled(false);
  try {
    TRasterTable table = ReadRasterTable(path);
    TAffineTransform transform = SolveAffineTransform(table.Points);
    FTabFile = path;
    FTable = std::move(table);
    FTransform = std::move(transform);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), kCaption);
    return;
  }
  ShowMatrixInGrid(FTransform.A, StringGrid1);
  ShowMatrixInGrid(FTransform.AInverse, StringGrid2);
  ShowMatrixInGrid(FTransform.B, StringGrid3);
  ShowMatrixInGrid(FTransform.C, StringGrid4);
  saveAsButton->setEnabled(true);
}

void TAffineForm::SaveAsButtonClick() {
  host::FileDialogRequest request;
  request.filter = QStringLiteral("MapInfo files|*.tab");
  request.defaultExt = QStringLiteral("tab");
  request.initialDir = QFileInfo(FTabFile).path();
  request.overwritePrompt = true;
  const std::optional<host::FileDialogResult> chosen = host::Prompts().SaveFile(request);
  if (!chosen || chosen->files.isEmpty()) return;
  const QString target = chosen->files.front();
  edtMIFile->setText(QFileInfo(target).fileName());
  const WaitCursor wait;
  // The image the source table names, else the TIFF beside it.
  const QFileInfo source(FTabFile);
  const QString image = FTable.File.isEmpty()
                            ? source.dir().filePath(source.completeBaseName() + QStringLiteral(".tif"))
                            : QDir::cleanPath(source.dir().filePath(FTable.File));
  try {
    WriteGeoreferencedImageTable(target, image, FTable, FTransform);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), kCaption);
    return;
  }
  host::Prompts().ShowInfo(QStringLiteral("MapInfo files created"), kCaption);
}

}  // namespace quorvan
