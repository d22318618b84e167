#pragma once
// What widget suites share: the one application object of a test process, and answers to the
// modal dialogs that code under test opens.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace quorvan::test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "quorvan_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
}

// Runs `answer` on the first modal dialog of type T as soon as it is up.
template <class T>
void WhenShown(std::function<void(T&)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      answer(*dialog);
    }
  });
  poll->start(10);
}

// The texts of a window's labels, as it shows them.
inline QStringList LabelTexts(const QWidget& window) {
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// What a user would see broken in a laid-out window: a visible child drawn over a visible
// sibling, reaching out of its parent, a label or read-only field too narrow for its text, a
// wrapped label too short for its lines, or a push button with less than a character's room
// on either side of its text. Lay the window out first (show it, or adjustSize and activate its
// layout).
inline QStringList LayoutFaults(const QWidget& window) {
  const auto name = [](const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(w)) return QStringLiteral("label \"%1\"").arg(label->text());
    return QString::fromLatin1(w->metaObject()->className());
  };
  QStringList faults;
  std::function<void(const QWidget*)> walk = [&](const QWidget* parent) {
    // A scroll area's viewport holds what scrolls; its children may reach beyond it.
    const bool scrolls = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr;
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
      const auto* w = qobject_cast<const QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(&window)) continue;
      shown.append(w);
      if (!scrolls && !parent->rect().contains(w->geometry()))
        faults << QStringLiteral("%1 reaches out of %2").arg(name(w), name(parent));
      if (const auto* label = qobject_cast<const QLabel*>(w);
          label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
          label->textFormat() != Qt::RichText &&
          label->fontMetrics().horizontalAdvance(QString(label->text()).remove(QLatin1Char('&'))) >
              label->contentsRect().width())
        faults << QStringLiteral("%1 is cut off").arg(name(w));
      if (const auto* label = qobject_cast<const QLabel*>(w);
          label && label->wordWrap() && !label->text().isEmpty() && label->heightForWidth(label->width()) > label->height())
        faults << QStringLiteral("%1 is cut off below").arg(name(w));
      if (const auto* button = qobject_cast<const QPushButton*>(w); button && !button->text().isEmpty()) {
        const QFontMetrics metrics = button->fontMetrics();
        const QString shown = QString(button->text()).replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        if (metrics.horizontalAdvance(shown) + 2 * metrics.averageCharWidth() > button->width())
          faults << QStringLiteral("button \"%1\" is tight around its text").arg(shown);
      }
      if (const auto* edit = qobject_cast<const QLineEdit*>(w);
          edit && edit->isReadOnly() && edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width() - 8)
        faults << QStringLiteral("%1 does not show its text \"%2\" whole").arg(name(w), edit->text());
      walk(w);
    }
    for (int i = 0; i < shown.size(); ++i)
      for (int j = i + 1; j < shown.size(); ++j)
        if (shown[i]->geometry().intersects(shown[j]->geometry()))
          faults << QStringLiteral("%1 overlaps %2").arg(name(shown[i]), name(shown[j]));
  };
  walk(&window);
  return faults;
}

// With QV_SHOTS naming a folder, saves a picture of Widget there as Name.png, for a person to
// look at; otherwise does nothing.
inline void SaveShot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("QV_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace quorvan::test
