/*
 * Implements the cell-data window as a read-only, three-column table of caption, value and units,
 * filled through IDataInspection. AddRow makes a row with a caption, and SetRow then fills its
 * value and units. The window's size, place and first two column widths are read from the registry
 * when it is built and written back when it is destroyed. Showing or hiding runs
 * SyncWithMainWindow, which empties a hidden table and tells the owner.
 */
#include "shell/main/DrillDownForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "mapsets/ui/WindowHelp.h"
#include "platform/settings/Registry.h"

namespace quorvan {

namespace {

const QString kSettingsKey = QStringLiteral("DrillDownForm");
const QString kColumnsValue = QStringLiteral("DrillDownListView.Columns");

}  // namespace

TDrillDownForm::TDrillDownForm(QWidget* owner, std::function<void()> onVisibilityChanged)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FOnVisibilityChanged(std::move(onVisibilityChanged)) {
  setObjectName(QStringLiteral("DrillDownForm"));
  SetHelpTopic(this, kDataInspectionHelp);
  setWindowTitle(QStringLiteral("Data at [0,0]"));

  DrillDownListView = new QTableWidget(0, 3, this);
  DrillDownListView->setObjectName(QStringLiteral("DrillDownListView"));
  DrillDownListView->setHorizontalHeaderLabels({QStringLiteral("Column Name"), QStringLiteral("Value"),
                                                QStringLiteral("Units")});
  DrillDownListView->verticalHeader()->hide();
  DrillDownListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DrillDownListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  DrillDownListView->setShowGrid(true);
  DrillDownListView->setWordWrap(false);
  DrillDownListView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  DrillDownListView->horizontalHeader()->setStretchLastSection(true);
  // These alignments match the value and units cells that AddRow aligns right.
  DrillDownListView->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DrillDownListView->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DrillDownListView->setColumnWidth(0, 150);
  DrillDownListView->setColumnWidth(1, 80);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DrillDownListView);
  // This is the default size. LoadSettings runs after it so that a stored width and height can
  // replace it, and so that centring uses this size when no place is stored. It also needs the
  // table to exist before it can set column widths.
  resize(380, 220);
  LoadSettings();
}

TDrillDownForm::~TDrillDownForm() {
  // Geometry and column widths reach the registry only here, so changes made during the session
  // are kept only once the window is destroyed.
  SaveSettings();
}

QString TDrillDownForm::Text(int row, int column) const {
  const QTableWidgetItem* item = DrillDownListView->item(row, column);
  // Cells that were never given an item read as an empty string.
  return item ? item->text() : QString();
}

int TDrillDownForm::RowCount() const { return DrillDownListView->rowCount(); }

void TDrillDownForm::ClearRows() { DrillDownListView->setRowCount(0); }

void TDrillDownForm::AddRow(const QString& caption) {
  const int row = DrillDownListView->rowCount();
  DrillDownListView->insertRow(row);
  // Every row gets an item in each of its three cells. SetRow relies on this when it reads the
  // items of columns 1 and 2 without a null check.
  for (int c = 0; c < 3; ++c) {
    auto* item = new QTableWidgetItem(c == 0 ? caption : QString());
    if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DrillDownListView->setItem(row, c, item);
  }
}

QString TDrillDownForm::RowValue(int row) const { return Text(row, 1); }

void TDrillDownForm::SetRow(int row, const QString& value, const QString& units) {
  if (row < 0 || row >= DrillDownListView->rowCount()) return;
  QTableWidgetItem* valueItem = DrillDownListView->item(row, 1);
  QTableWidgetItem* unitsItem = DrillDownListView->item(row, 2);
  // Texts are compared first, so setting the same value again leaves the item untouched.
  if (valueItem->text() != value) valueItem->setText(value);
  if (unitsItem->text() != units) unitsItem->setText(units);
  // The value column only grows, to the text's advance plus 12 pixels. For example, a 100-pixel
  // label widens an 80-pixel column to 112, and a later short value leaves it at 112.
  const int needed = DrillDownListView->fontMetrics().horizontalAdvance(value) + 12;
  if (needed > DrillDownListView->columnWidth(1)) DrillDownListView->setColumnWidth(1, needed);
}

QList<TDrillDownForm::TRowText> TDrillDownForm::Rows() const {
  QList<TRowText> rows;
  for (int r = 0; r < DrillDownListView->rowCount(); ++r) rows.append({Text(r, 0), Text(r, 1), Text(r, 2)});
  return rows;
}

void TDrillDownForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SyncWithMainWindow();
}

void TDrillDownForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  SyncWithMainWindow();
}

void TDrillDownForm::SyncWithMainWindow() {
  // A window that is shown again starts empty until a chart fills it.
  if (!isVisible()) DrillDownListView->setRowCount(0);
  if (FOnVisibilityChanged) FOnVisibilityChanged();
}

void TDrillDownForm::LoadSettings() {
  Registry store;
  const int width = store.ReadInteger(kSettingsKey, QStringLiteral("Width"), 0);
  const int height = store.ReadInteger(kSettingsKey, QStringLiteral("Height"), 0);
  // Both values must be positive. A missing entry reads as 0, which keeps the size from
  // resize(380, 220).
  if (width > 0 && height > 0) resize(width, height);
  const QPoint place(store.ReadInteger(kSettingsKey, QStringLiteral("Left"), 0),
                     store.ReadInteger(kSettingsKey, QStringLiteral("Top"), 0));
  // The stored place is used only when Left exists and some screen contains the point. Otherwise,
  // for example after the screen it was on is gone, the window is centred on the primary screen's
  // available area.
  if (store.ValueExists(kSettingsKey, QStringLiteral("Left")) && QGuiApplication::screenAt(place)) {
    move(place);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Only the first two comma-separated widths are applied; the last column stretches instead. An
  // entry that is empty, not a number, or not above 0 keeps the constructor's width. For example,
  // "0,95,120" sets only column 1, to 95.
  const QStringList widths = store.ReadString(kSettingsKey, kColumnsValue, QString()).split(QLatin1Char(','));
  for (int c = 0; c < 2 && c < widths.size(); ++c) {
    bool ok = false;
    const int w = widths[c].toInt(&ok);
    if (ok && w > 0) DrillDownListView->setColumnWidth(c, w);
  }
}

void TDrillDownForm::SaveSettings() const {
  Registry store;
  // x() and y() include the window frame, matching the move() that LoadSettings calls with them.
  store.WriteInteger(kSettingsKey, QStringLiteral("Left"), x());
  store.WriteInteger(kSettingsKey, QStringLiteral("Top"), y());
  store.WriteInteger(kSettingsKey, QStringLiteral("Width"), width());
  store.WriteInteger(kSettingsKey, QStringLiteral("Height"), height());
  store.WriteString(kSettingsKey, kColumnsValue,
                    QStringLiteral("%1,%2,%3")
                        .arg(DrillDownListView->columnWidth(0))
                        .arg(DrillDownListView->columnWidth(1))
                        .arg(DrillDownListView->columnWidth(2)));
}

}  // namespace quorvan
