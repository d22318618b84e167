#include "shell/main/DrillDownForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/DistinctValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/FormatNumber.h"
#include "platform/settings/Registry.h"

namespace quorvan {

TDrillDownForm* DrillDownForm = nullptr;

namespace {

const QString kSettingsKey = QStringLiteral("DrillDownForm");
const QString kColumnsValue = QStringLiteral("DrillDownListView.Columns");
constexpr int kFirstLayerRow = 2;

QString DegreesText(double degrees) { return QString::number(degrees, 'f', 6); }

}  // namespace

void CellDataTexts(const TGridSet& set, int layerIndex, int column, int row, QString& value, QString& units) {
  const TGrid& layer = set.GetLayer(layerIndex);
  const TMatrixDouble& cells = layer.Cells();
  const bool inside = column >= 1 && row >= 1 && column < cells.Length() && row < cells.ColumnLength();
  const double x = inside ? cells[column][row] : NullCellValue;
  units.clear();
  if (IsNullCellValue(x)) {
    value = QStringLiteral("- - -");
    return;
  }
  value = FormatNumber(3, x);
  if (layer.Numeric()) {
    units = layer.Units();
    return;
  }
  // A value outside the layer's labels shows as the number alone.
  const int label = IndexOfDistinctValue(layer, x);
  if (label >= 0 && label < layer.Labels().size() && !IsFloat(layer.Labels()[label]))
    value += QStringLiteral(" - ") + layer.Labels()[label];
}

TDrillDownForm::TDrillDownForm(QWidget* owner, std::function<void()> onVisibilityChanged)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FOnVisibilityChanged(std::move(onVisibilityChanged)) {
  setObjectName(QStringLiteral("DrillDownForm"));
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
  DrillDownListView->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DrillDownListView->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DrillDownListView->setColumnWidth(0, 150);
  DrillDownListView->setColumnWidth(1, 80);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DrillDownListView);
  resize(380, 220);
  LoadSettings();
}

TDrillDownForm::~TDrillDownForm() {
  SaveSettings();
  if (DrillDownForm == this) DrillDownForm = nullptr;
}

void TDrillDownForm::SetRow(int row, const QString& caption, const QString& value, const QString& units) {
  const QString texts[] = {caption, value, units};
  for (int c = 0; c < 3; ++c) {
    QTableWidgetItem* item = DrillDownListView->item(row, c);
    if (!item) {
      item = new QTableWidgetItem;
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      DrillDownListView->setItem(row, c, item);
    }
    if (item->text() != texts[c]) item->setText(texts[c]);
  }
}

void TDrillDownForm::ShowCellData(const TGridSet& set, int column, int row, double longitude, double latitude) {
  const int layers = set.LayerCount();
  if (DrillDownListView->rowCount() != layers + kFirstLayerRow) {
    DrillDownListView->setRowCount(0);
    DrillDownListView->setRowCount(layers + kFirstLayerRow);
    SetRow(0, QStringLiteral("Latitude"), QString(), QString());
    SetRow(1, QStringLiteral("Longitude"), QString(), QString());
    for (int i = 1; i <= layers; ++i) SetRow(kFirstLayerRow + i - 1, set.GetLayer(i).Name(), QString(), QString());
  }
  if (column < 0) {
    for (int r = 0; r < DrillDownListView->rowCount(); ++r)
      SetRow(r, DrillDownListView->item(r, 0)->text(), QString(), QString());
  } else {
    SetRow(0, QStringLiteral("Latitude"), DegreesText(latitude), QString());
    SetRow(1, QStringLiteral("Longitude"), DegreesText(longitude), QString());
    for (int i = 1; i <= layers; ++i) {
      QString value, units;
      CellDataTexts(set, i, column, row, value, units);
      SetRow(kFirstLayerRow + i - 1, set.GetLayer(i).Name(), value, units);
    }
  }
  // A long category label widens the value column rather than hiding behind an ellipsis.
  int needed = 0;
  for (int r = 0; r < DrillDownListView->rowCount(); ++r)
    needed = std::max(needed, DrillDownListView->fontMetrics().horizontalAdvance(DrillDownListView->item(r, 1)->text()));
  if (needed + 12 > DrillDownListView->columnWidth(1)) DrillDownListView->setColumnWidth(1, needed + 12);
  setWindowTitle(column < 1 ? QStringLiteral("Data at []")
                            : QStringLiteral("Data at [%1,%2]").arg(column).arg(row));
  setVisible(true);
}

QList<TDrillDownForm::TRowText> TDrillDownForm::Rows() const {
  QList<TRowText> rows;
  for (int r = 0; r < DrillDownListView->rowCount(); ++r) {
    auto text = [this, r](int c) {
      const QTableWidgetItem* item = DrillDownListView->item(r, c);
      return item ? item->text() : QString();
    };
    rows.append({text(0), text(1), text(2)});
  }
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
  if (!isVisible()) DrillDownListView->setRowCount(0);
  if (FOnVisibilityChanged) FOnVisibilityChanged();
}

void TDrillDownForm::LoadSettings() {
  Registry store;
  const int width = store.ReadInteger(kSettingsKey, QStringLiteral("Width"), 0);
  const int height = store.ReadInteger(kSettingsKey, QStringLiteral("Height"), 0);
  if (width > 0 && height > 0) resize(width, height);
  const QPoint place(store.ReadInteger(kSettingsKey, QStringLiteral("Left"), 0),
                     store.ReadInteger(kSettingsKey, QStringLiteral("Top"), 0));
  if (store.ValueExists(kSettingsKey, QStringLiteral("Left")) && QGuiApplication::screenAt(place)) {
    move(place);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  const QStringList widths = store.ReadString(kSettingsKey, kColumnsValue, QString()).split(QLatin1Char(','));
  for (int c = 0; c < 2 && c < widths.size(); ++c) {
    bool ok = false;
    const int w = widths[c].toInt(&ok);
    if (ok && w > 0) DrillDownListView->setColumnWidth(c, w);
  }
}

void TDrillDownForm::SaveSettings() const {
  Registry store;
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
