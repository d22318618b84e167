#include "shell/charts/IndShadingDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/FormatNumber.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/QtColor.h"
#include "mapsets/options/ShowHelpTopic.h"
#include "platform/host/Services.h"
#include "shell/charts/ThemeRanges.h"

namespace quorvan {
namespace {

enum Column { ValueColumn, CategoryColumn, CountColumn, AreaColumn, PercentColumn, ColorColumn };
constexpr TColor kBlue = 0xFF0000;
constexpr double kSameValue = 0.00001;

int gLastLeft = -1, gLastTop = -1, gLastHeight = -1;

}  // namespace

TIndShadingDlg::TIndShadingDlg(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Shading Manager"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(307, 297);
  auto* header = new QLabel(QStringLiteral("Category Display"));
  RangeDisplay = new QTableWidget(this);
  RangeDisplay->verticalHeader()->hide();
  RangeDisplay->verticalHeader()->setDefaultSectionSize(21);
  RangeDisplay->setEditTriggers(QAbstractItemView::DoubleClicked);
  RangeDisplay->setSelectionMode(QAbstractItemView::SingleSelection);
  OkBtn = new QPushButton(QStringLiteral("&Ok"));
  OkBtn->setDefault(true);
  ApplyBtn = new QPushButton(QStringLiteral("&Apply"));
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"));
  HelpBtn = new QPushButton(QStringLiteral("&Help"));
  auto* left = new QVBoxLayout;
  left->addWidget(header);
  left->addWidget(RangeDisplay, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {OkBtn, ApplyBtn, CancelBtn, HelpBtn}) {
    if (b != OkBtn) b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(buttons);

  connect(OkBtn, &QPushButton::clicked, this, &TIndShadingDlg::OkBtnClick);
  connect(ApplyBtn, &QPushButton::clicked, this, &TIndShadingDlg::ApplyBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TIndShadingDlg::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TIndShadingDlg::HelpBtnClick);
  connect(RangeDisplay, &QTableWidget::cellClicked, this, &TIndShadingDlg::RangeDisplayClick);
  connect(RangeDisplay, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!FFilling && item->column() == CategoryColumn) RangeDisplaySetEditText(item->row(), item->text());
  });

  SyncRanges();
  FillGrid();
}

TIndShadingDlg::~TIndShadingDlg() = default;

void TIndShadingDlg::SetLayer(TGrid* layer) {
  if (layer && layer->Numeric()) throw std::invalid_argument("This shading dialog can only be used for discrete data.");
  FLayer = layer;
  if (layer) {
    setWindowTitle(QStringLiteral("Shading Manager [%1]").arg(layer->Name()));
    LoadTheme(FTheme);
  } else {
    setWindowTitle(QStringLiteral("Shading Manager"));
    LoadTheme(nullptr);
  }
}

void TIndShadingDlg::LoadTheme(TGridTheme* theme) {
  if (theme) {
    FOriginalTheme.Assign(*theme);
    FOriginalTheme.SetChanged(false);
    if (!FTheme) FTheme = theme;
    else if (theme != FTheme) FTheme->Assign(*theme);
  }
  SyncRanges();
  if (FTheme) FTheme->SetChanged(false);
}

void TIndShadingDlg::SyncRanges() {
  if (FTheme && FLayer) {
    const int labels = int(FLayer->Labels().size());
    const int old = FTheme->GetRangeCount();
    if (labels > old) {
      const TColor last = old > 0 ? FTheme->GetRangeColor(old - 1) : kBlue;
      while (FTheme->GetRangeCount() < labels) FTheme->AddRange();
      FTheme->SetRangeColor(labels - 1, last);
    } else {
      while (FTheme->GetRangeCount() > labels) FTheme->DeleteRange(FTheme->GetRangeCount() - 1);
    }
  }
  BuildLayout();
  FillGrid();
}

void TIndShadingDlg::BuildLayout() {
  FFilling = true;
  RangeDisplay->clear();
  const bool empty = !FLayer || !FTheme || FLayer->Labels().isEmpty();
  if (empty) {
    const QString text = QStringLiteral("This map does not contain any individual items.");
    RangeDisplay->setColumnCount(1);
    RangeDisplay->setRowCount(1);
    RangeDisplay->horizontalHeader()->hide();
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    RangeDisplay->setItem(0, 0, item);
    RangeDisplay->setColumnWidth(0, RangeDisplay->fontMetrics().horizontalAdvance(text) + 10);
  } else {
    RangeDisplay->setColumnCount(6);
    RangeDisplay->setRowCount(FTheme->GetRangeCount());
    RangeDisplay->horizontalHeader()->show();
    RangeDisplay->setHorizontalHeaderLabels({QString(), QStringLiteral("Category"), QStringLiteral("Count"),
                                             GetAreaUnitsName(), QStringLiteral("% Gridded Area"),
                                             QStringLiteral("Color")});
    const int widths[] = {30, 150, 50, 50, 77, 50};
    for (int c = 0; c < 6; ++c) RangeDisplay->setColumnWidth(c, widths[c]);
  }
  int width = 2 * RangeDisplay->frameWidth();
  for (int c = 0; c < RangeDisplay->columnCount(); ++c) width += RangeDisplay->columnWidth(c);
  RangeDisplay->setMinimumWidth(width + 20);
  FFilling = false;
}

int TIndShadingDlg::RangeOfRow(int row) const { return FTheme ? FTheme->GetRangeCount() - 1 - row : -1; }

void TIndShadingDlg::FillGrid() {
  if (!FLayer || !FTheme || RangeDisplay->columnCount() != 6) return;
  FFilling = true;
  const int n = FTheme->GetRangeCount();
  const std::vector<double>& values = FLayer->SortedValues();
  const double cellArea = FLayer->GridSet().FCellSize * FLayer->GridSet().FCellSize;
  for (int row = 0; row < n; ++row) {
    const int i = n - 1 - row;
    const TRangeItem& range = FTheme->GetRangeItem(i);
    auto set = [&](int column, const QString& text, bool right) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      item->setFlags(column == CategoryColumn ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                              : Qt::ItemIsEnabled);
      RangeDisplay->setItem(row, column, item);
    };
    const double v = range.Value();
    const auto first = std::lower_bound(values.begin(), values.end(), v - kSameValue);
    const auto last = std::upper_bound(first, values.end(), v + kSameValue);
    const int count = int(last - first);
    set(ValueColumn, FormatNumber(3, v), true);
    set(CategoryColumn, IsFloat(range.Label()) ? QString() : range.Label(), false);
    set(CountColumn, QString::number(count), true);
    set(AreaColumn, FormatNumber(3, SquareMetresToAreaUnits(cellArea * count)), true);
    set(PercentColumn, FormatNumber(2, values.empty() ? 0.0 : 100.0 * count / double(values.size())), true);
    set(ColorColumn, QString(), false);
    RangeDisplay->item(row, ColorColumn)->setBackground(ToQColor(range.Color()));
  }
  FFilling = false;
}

void TIndShadingDlg::ChooseColor(int row) {
  const int i = RangeOfRow(row);
  if (!FTheme || i < 0 || i >= FTheme->GetRangeCount()) return;
  const std::optional<quint32> color = host::Prompts().PickColor(quint32(FTheme->GetRangeColor(i)));
  if (!color) return;
  FTheme->SetRangeColor(i, TColor(*color));
  FTheme->SetRangeFixed(i, true);
  CalculateColors(*FTheme);
  FillGrid();
}

void TIndShadingDlg::RangeDisplayClick(int row, int column) {
  if (column == ColorColumn && RangeDisplay->columnCount() == 6) ChooseColor(row);
}

void TIndShadingDlg::RangeDisplaySetEditText(int row, const QString& text) {
  const int i = RangeOfRow(row);
  if (!FTheme || i < 0 || i >= FTheme->GetRangeCount()) return;
  FTheme->SetRangeLabel(i, text.trimmed());
}

void TIndShadingDlg::ApplyBtnClick() {
  if (!FApplyProc || !FLayer || !FTheme || !FTheme->GetChanged()) return;
  QStringList& labels = FLayer->Labels();
  for (int i = 0; i < FTheme->GetRangeCount() && i < labels.size(); ++i) labels[i] = FTheme->GetRangeLabel(i);
  FApplied = true;
  bool close = false;
  FApplyProc(this, *FLayer, *FTheme, close);
  FTheme->SetChanged(false);
  if (close) accept();
}

void TIndShadingDlg::OkBtnClick() {
  const bool changed = FTheme && FTheme->GetChanged();
  ApplyBtnClick();
  if (FTheme && (changed || FApplied)) FTheme->SetChanged(true);
  FClosing = true;
  accept();
}

void TIndShadingDlg::CancelBtnClick() {
  if (FTheme) {
    FTheme->Assign(FOriginalTheme);
    if (FApplied) {
      FTheme->SetChanged(true);
      ApplyBtnClick();
    }
  }
  FClosing = true;
  QDialog::reject();
}

void TIndShadingDlg::HelpBtnClick() { ShowHelpTopic(30); }

void TIndShadingDlg::done(int result) {
  if (!FClosing && result == QDialog::Rejected) {
    CancelBtnClick();
    return;
  }
  gLastLeft = x();
  gLastTop = y();
  gLastHeight = height();
  QDialog::done(result);
}

void TIndShadingDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
  if (gLastLeft >= 0 && gLastTop >= 0 && gLastHeight > 0 &&
      screen.contains(QRect(gLastLeft, gLastTop, width(), gLastHeight))) {
    move(gLastLeft, gLastTop);
    resize(width(), gLastHeight);
  } else if (screen.isValid()) {
    move(screen.center() - rect().center());
  }
}

}  // namespace quorvan
