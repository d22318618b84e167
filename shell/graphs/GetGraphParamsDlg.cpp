#include "shell/graphs/GetGraphParamsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "mapsets/options/ShowHelpTopic.h"
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TGetGraphParamsDlg::TGetGraphParamsDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* grid = new QGridLayout(this);
  XColLbl = new QLabel(QStringLiteral("X Axis"), this);
  YColLbl = new QLabel(QStringLiteral("Y Axis"), this);
  XCol = new QComboBox(this);
  YCol = new QComboBox(this);
  XCol->setMinimumWidth(220);
  YCol->setMinimumWidth(220);
  XColLbl->setBuddy(XCol);
  YColLbl->setBuddy(YCol);
  grid->addWidget(XColLbl, 0, 0);
  grid->addWidget(XCol, 0, 1);
  grid->addWidget(YColLbl, 1, 0);
  grid->addWidget(YCol, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkBtn = new QPushButton(QStringLiteral("&OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
  OkBtn->setDefault(true);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, &TGetGraphParamsDlg::HelpBtnClick);
  connect(XCol, &QComboBox::currentIndexChanged, this, [this] { SetGridLayer(XCol); });
  connect(YCol, &QComboBox::currentIndexChanged, this, [this] { SetGridLayer(YCol); });
  SetGraphType(0);
}

void TGetGraphParamsDlg::SetGraphType(int kind) {
  if (kind < 0 || kind > 2) return;
  FGraphKind = kind;
  const bool scatter = kind == 0;
  XColLbl->setText(scatter ? QStringLiteral("X Axis") : QStringLiteral("Map Layer"));
  YColLbl->setVisible(scatter);
  YCol->setVisible(scatter);
  static const char* captions[] = {"Scatter Plot Variables", "Histogram Variable", "Variogram Variable"};
  static const int contexts[] = {8, 9, 0};
  setWindowTitle(QLatin1String(captions[kind]));
  FHelpContext = contexts[kind];
  SetHelpTopic(this, FHelpContext);
}

void TGetGraphParamsDlg::SetLayerList(const std::vector<TLayerChoice>& layers) {
  FLayers = layers;
  for (QComboBox* list : {XCol, YCol}) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const TLayerChoice& layer : FLayers) list->addItem(layer.Name, int(layer.Id));
  }
  {
    const QSignalBlocker quiet(XCol);
    XCol->setCurrentIndex(FLayers.empty() ? -1 : 0);
  }
  {
    const QSignalBlocker quiet(YCol);
    YCol->setCurrentIndex(FLayers.size() >= 2 ? 1 : -1);
  }
  SetGridLayer(XCol);
}

void TGetGraphParamsDlg::SetGridLayer(QObject* sender) {
  if (YCol->isHidden() || sender != XCol) return;
  const QVariant kept = YCol->currentData();
  const QSignalBlocker quiet(YCol);
  YCol->clear();
  const QVariant chosen = XCol->currentData();
  for (const TLayerChoice& layer : FLayers)
    if (!chosen.isValid() || int(layer.Id) != chosen.toInt()) YCol->addItem(layer.Name, int(layer.Id));
  const int again = kept.isValid() ? YCol->findData(kept) : -1;
  YCol->setCurrentIndex(again >= 0 ? again : (YCol->count() > 0 ? 0 : -1));
}

TLayerId TGetGraphParamsDlg::GetSelection(int which) const {
  const QComboBox* list = which == 0 ? XCol : which == 1 ? YCol : nullptr;
  if (!list || list->currentIndex() < 0) return TLayerId::None;
  return TLayerId(list->currentData().toInt());
}

void TGetGraphParamsDlg::HelpBtnClick() { ShowHelpFor(this); }

std::optional<TGraphLayers> ChooseGraphLayers(QWidget* owner, TGraphKind kind, const std::vector<TLayerChoice>& layers) {
  TGetGraphParamsDlg dialog(owner);
  dialog.SetGraphType(int(kind));
  dialog.SetLayerList(layers);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TGraphLayers chosen;
  chosen.X = dialog.GetSelection(0);
  const bool scatter = kind == TGraphKind::ScatterPlot;
  if (scatter) chosen.Y = dialog.GetSelection(1);
  if (chosen.X == TLayerId::None || (scatter && chosen.Y == TLayerId::None)) return std::nullopt;
  return chosen;
}

}  // namespace quorvan
