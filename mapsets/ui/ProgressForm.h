#pragma once
// The progress window of every long job, the real form of the host's progress service. Start
// does not show it: a timer does, 200 ms at a time, when the job is still below 35 % or has
// run for more than a second; it stops looking after 8 ticks or once the window is up. So a
// quick job never flashes a window. Owned by the main window, so it stays above it. It never
// comes up over a message or dialog opened after Start (the user could no longer answer it).

#include <QDialog>
#include <QPointer>
#include <functional>

#include "platform/host/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quorvan {

class TProgressForm final : public QDialog, public host::IProgress {
  Q_OBJECT

 public:
  // Milliseconds from any fixed point; tests pass their own.
  using TClock = std::function<qint64()>;

  explicit TProgressForm(QWidget* owner = nullptr, TClock clock = {});
  ~TProgressForm() override;

  // Records the start, sets caption and message, enables Cancel, starts the timer, sets the
  // bar to 0, clears the cancel flag and lets pending events run. The window stays hidden.
  void Start(const QString& caption, const QString& message) override;
  void SetMessage(const QString& message) override;
  void SetPosition(int percent) override;
  void ProcessEvents() override;
  bool Cancelled() const override { return FCancelled; }
  // While the window is up, true disables Cancel and reads "Canceling...", false enables Cancel.
  void SetCancelled(bool value) override;
  // FormClose: stops the timer and hides the window; the cancel flag stays until the next Start.
  void Close() override;

  void CancelButtonClick();
  void ProgressTimerTimer();

  // Escape and the title bar's close button ask the job to stop, as Cancel does: hiding the
  // window would take away the user's only way to stop it.
  void reject() override;

  QLabel* ProgressLabel;
  QProgressBar* ProgressBar;
  QPushButton* CancelButton;
  QTimer* ProgressTimer;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TClock FClock;
  qint64 FStartTime = 0;
  QPointer<QWidget> FModalAtStart;  // the window the job was started from
  int FTickCount = 0;
  bool FCancelled = false;
};

}  // namespace quorvan
