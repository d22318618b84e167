#include "shell/charts/ShadingDialog.h"

#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "mapsets/model/Grid.h"
#include "mapsets/options/ShowHelpTopic.h"
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TShadingDialog::TShadingDialog(QWidget* owner, TKeptPosition& kept) : QDialog(owner), FKept(kept) {
  setWindowTitle(QStringLiteral("Shading Manager"));
  SetHelpTopic(this, 30);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  OkBtn = new QPushButton(QStringLiteral("&Ok"));
  OkBtn->setDefault(true);
  ApplyBtn = new QPushButton(QStringLiteral("&Apply"));
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"));
  HelpBtn = new QPushButton(QStringLiteral("&Help"));
  FButtons = new QVBoxLayout;
  for (QPushButton* b : {OkBtn, ApplyBtn, CancelBtn, HelpBtn}) {
    if (b != OkBtn) b->setAutoDefault(false);
    FButtons->addWidget(b);
  }
  connect(OkBtn, &QPushButton::clicked, this, &TShadingDialog::OkBtnClick);
  connect(ApplyBtn, &QPushButton::clicked, this, &TShadingDialog::ApplyBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TShadingDialog::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TShadingDialog::HelpBtnClick);
}

void TShadingDialog::KeepOriginal(const TGridTheme& theme) {
  FOriginalTheme.Assign(theme);
  FOriginalTheme.SetChanged(false);
}

void TShadingDialog::TakeTheme(TGridTheme* theme) {
  if (!FTheme)
    FTheme = theme;
  else if (theme != FTheme)
    FTheme->Assign(*theme);
}

void TShadingDialog::ApplyBtnClick() {
  if (!FApplyProc || !FLayer || !FTheme || !FTheme->GetChanged()) return;
  BeforeApply();
  FApplied = true;
  bool close = false;
  FApplyProc(this, *FLayer, *FTheme, close);
  FTheme->SetChanged(false);
  if (close) accept();
}

void TShadingDialog::OkBtnClick() {
  const bool changed = FTheme && FTheme->GetChanged();
  ApplyBtnClick();
  if (FTheme && (changed || FApplied)) FTheme->SetChanged(true);
  FClosing = true;
  accept();
}

void TShadingDialog::CancelBtnClick() {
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

void TShadingDialog::HelpBtnClick() { ShowHelpFor(this); }

void TShadingDialog::done(int result) {
  // Escape and the close box cancel as the Cancel button does.
  if (!FClosing && result == QDialog::Rejected) {
    CancelBtnClick();
    return;
  }
  FKept = {x(), y(), height()};
  QDialog::done(result);
}

void TShadingDialog::showEvent(QShowEvent* event) {
  FApplied = false;
  QDialog::showEvent(event);
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
  FPlacedWhereItStood = FKept.Left >= 0 && FKept.Top >= 0 && FKept.Height > 0 &&
                        screen.contains(QRect(FKept.Left, FKept.Top, width(), FKept.Height));
  if (FPlacedWhereItStood) {
    move(FKept.Left, FKept.Top);
    resize(width(), FKept.Height);
  } else if (screen.isValid()) {
    move(screen.center() - rect().center());
  }
}

}  // namespace quorvan
