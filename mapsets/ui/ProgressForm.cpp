#include "mapsets/ui/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvan {
namespace {

constexpr int kTimerInterval = 200;  // ms
constexpr int kShowBelowPercent = 35;
constexpr qint64 kShowAfter = 1000;  // ms since Start
constexpr int kMaxTicks = 8;

qint64 MonotonicMilliseconds() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

}  // namespace

TProgressForm::TProgressForm(QWidget* owner, TClock clock)
    : QDialog(owner), FClock(clock ? std::move(clock) : TClock(MonotonicMilliseconds)) {
  setObjectName(QStringLiteral("ProgressForm"));
  setWindowTitle(QStringLiteral("Please wait ..."));
  setWindowModality(Qt::ApplicationModal);

  ProgressLabel = new QLabel(QStringLiteral("Please Wait ..."), this);
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  ProgressLabel->setAlignment(Qt::AlignCenter);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  ProgressTimer = new QTimer(this);
  ProgressTimer->setObjectName(QStringLiteral("ProgressTimer"));
  ProgressTimer->setInterval(kTimerInterval);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressLabel);
  layout->addWidget(ProgressBar);
  layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
  setMinimumWidth(320);

  connect(CancelButton, &QPushButton::clicked, this, &TProgressForm::CancelButtonClick);
  connect(ProgressTimer, &QTimer::timeout, this, &TProgressForm::ProgressTimerTimer);
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::Start(const QString& caption, const QString& message) {
  FStartTime = FClock();
  FTickCount = 0;
  FModalAtStart = QApplication::activeModalWidget() == this ? nullptr : QApplication::activeModalWidget();
  setWindowTitle(caption);
  ProgressLabel->setText(message);
  CancelButton->setEnabled(true);
  ProgressTimer->start();
  ProgressBar->setValue(0);
  SetCancelled(false);
  ProcessEvents();
}

void TProgressForm::SetMessage(const QString& message) { ProgressLabel->setText(message); }

void TProgressForm::SetPosition(int percent) { ProgressBar->setValue(qBound(0, percent, 100)); }

void TProgressForm::ProcessEvents() { QCoreApplication::processEvents(); }

void TProgressForm::SetCancelled(bool value) {
  FCancelled = value;
  if (!isVisible()) return;
  CancelButton->setEnabled(!value);
  if (value) ProgressLabel->setText(QStringLiteral("Canceling..."));
}

void TProgressForm::Close() {
  ProgressTimer->stop();
  hide();
}

void TProgressForm::CancelButtonClick() { SetCancelled(true); }

void TProgressForm::ProgressTimerTimer() {
  // A box the job opened is in front: showing now would cover it and block its buttons.
  QWidget* modal = QApplication::activeModalWidget();
  const bool boxInFront = modal && modal != this && modal != FModalAtStart.data();
  if (boxInFront) return;
  if (ProgressBar->value() < kShowBelowPercent || FClock() - FStartTime > kShowAfter) show();
  ++FTickCount;
  if (FTickCount >= kMaxTicks || isVisible()) ProgressTimer->stop();
}

void TProgressForm::reject() {
  if (isVisible()) CancelButtonClick();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  // Close() hides without a close event; a close event comes from the user.
  event->ignore();
  CancelButtonClick();
}

}  // namespace quorvan
