#include "shell/help/HelpKey.h"

#include <QKeyEvent>
#include <QWidget>

#include "mapsets/ui/WindowHelp.h"

namespace quorvan {
namespace {

bool IsHelpKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

bool THelpKey::eventFilter(QObject* watched, QEvent* event) {
  // Key events reach the focus widget after its window; the widget is the one to ask.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !IsHelpKey(event)) return QObject::eventFilter(watched, event);
  // Taken before the shortcuts, so F1 is context help wherever the focus is.
  event->accept();
  if (event->type() == QEvent::KeyPress) ShowHelpFor(widget);
  return true;
}

}  // namespace quorvan
