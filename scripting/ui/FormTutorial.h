#pragma once
// The "Macro" window of tutorial runs: the echoed sentences and the coloured notes of a
// script, and, after a PAUSE, Continue (the script goes on after the pause) and Close. It is
// not modal and lives apart from the script window: closing that window leaves it open, and
// Continue then runs the script of the script window the program has at that moment. Closing
// it makes the next run start at row 1 and frees it; the next tutorial output makes a new one.

#include <QWidget>
#include <functional>

#include "scripting/core/ScriptRunner.h"

class QPushButton;
class QTextEdit;

namespace quorvan {

class TFormTutorial final : public QWidget, public ITutorialOutput {
  Q_OBJECT

 public:
  // Parent: the main window, above which it stays.
  explicit TFormTutorial(QWidget* parent = nullptr);
  ~TFormTutorial() override;

  void ShowOutput() override;
  void ClearOutput() override;
  void AppendOutput(const QString& text, std::optional<int> colour) override;
  void ShowContinue() override;

  // Continue: hides the buttons and asks for the script to go on.
  void BtnContClick();
  // Close: closes the window.
  void CloseButtonClick();

  // Fired by Continue, and when the window closes (FormClose).
  std::function<void()> OnContinue;
  std::function<void()> OnTerminate;

  QTextEdit* OutPutWindow;
  QWidget* PanelCont;
  QPushButton* btnCont;
  QPushButton* closeButton;  // "Button1"

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace quorvan
