/*
 * Builds the "Macro" window and carries out its tutorial output. Text always goes at the end of a
 * read-only editor, in the colour given or else the editor's own text colour. The Continue/Close
 * panel appears only through ShowContinue. Continue hides the panel before firing OnContinue.
 * Every close, by the Close button or otherwise, fires OnTerminate, and WA_DeleteOnClose then
 * frees the widget.
 */
#include "scripting/ui/FormTutorial.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "mapsets/options/QtColor.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TFormTutorial::TFormTutorial(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormTutorial"));
  SetHelpTopic(this, kMacroWindowHelp);
  setWindowTitle(QStringLiteral("Macro"));
  // Closing frees the widget, so OnTerminate is the last moment at which the window may still be
  // used.
  setAttribute(Qt::WA_DeleteOnClose);

  OutPutWindow = new QTextEdit(this);
  OutPutWindow->setReadOnly(true);
  OutPutWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  PanelCont = new QWidget(this);
  btnCont = new QPushButton(QStringLiteral("Continue"), PanelCont);
  closeButton = new QPushButton(QStringLiteral("Close"), PanelCont);
  closeButton->setObjectName(QStringLiteral("Button1"));
  auto* buttons = new QHBoxLayout(PanelCont);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch();
  buttons->addWidget(btnCont);
  buttons->addWidget(closeButton);
  buttons->addStretch();
  // Hidden until ShowContinue is called after a PAUSE; ordinary output shows only the text.
  PanelCont->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(OutPutWindow, 1);
  layout->addWidget(PanelCont);
  setFixedSize(291, 437);

  connect(btnCont, &QPushButton::clicked, this, &TFormTutorial::BtnContClick);
  connect(closeButton, &QPushButton::clicked, this, &TFormTutorial::CloseButtonClick);
}

TFormTutorial::~TFormTutorial() = default;

void TFormTutorial::ShowOutput() {
  // A minimized window is restored first, or show() and raise() would leave it an icon.
  if (isMinimized()) showNormal();
  // First shown at the top right of the program's window area, where it covers neither the
  // menus nor the docks; afterwards where the user put it.
  if (!testAttribute(Qt::WA_Moved) && parentWidget())
    if (const auto* area = parentWidget()->findChild<QMdiArea*>()) PlaceInside(this, area->viewport());
  show();
  // Raised alone it may stay behind the active main window: the run's output waits on it.
  raise();
  activateWindow();
}

void TFormTutorial::ClearOutput() { OutPutWindow->clear(); }

void TFormTutorial::AppendOutput(const QString& text, std::optional<int> colour) {
  QString lines = text;
  // "\r\n" is turned into "\n" first, so it gives one line break rather than two; any lone "\r"
  // left then becomes a break too: "a\r\nb\rc" becomes "a\nb\nc".
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor(OutPutWindow->document());
  // A cursor of its own at the document's end, so output is appended wherever the user clicked or
  // selected.
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(colour ? QBrush(ToQColor(TColor(*colour))) : OutPutWindow->palette().text());
  cursor.insertText(lines, format);
  // Moving the editor's cursor to the end and making it visible scrolls to the newest output.
  OutPutWindow->setTextCursor(cursor);
  OutPutWindow->ensureCursorVisible();
}

void TFormTutorial::ShowContinue() {
  PanelCont->show();
  ShowOutput();
}

void TFormTutorial::BtnContClick() {
  // Hidden before the callback, so a further PAUSE reached by the continued run can show the panel
  // again.
  PanelCont->hide();
  if (OnContinue) OnContinue();
}

void TFormTutorial::CloseButtonClick() { close(); }

void TFormTutorial::closeEvent(QCloseEvent* event) {
  // Always accepted: no close is refused, and OnTerminate fires on every one.
  event->accept();
  if (OnTerminate) OnTerminate();
}

}  // namespace quorvan
