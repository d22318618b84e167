#pragma once
// What widget suites share: the one application object of a test process, and answers to the
// modal dialogs that code under test opens.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace quorvan::test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "quorvan_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
}

// How long a dialog that a test answers may stay open before the test fails.
inline constexpr std::chrono::milliseconds kDialogDeadline{5000};

namespace detail {
// Closes a modal window as its Cancel or its frame's close button would.
inline void CloseModal(QWidget& window) {
  if (auto* dialog = qobject_cast<QDialog*>(&window))
    dialog->reject();
  else
    window.close();
}
}  // namespace detail

// Answers the next modal dialog of type T that code under test opens: runs `answer` on it as
// soon as it is the active modal window, and again every few tens of milliseconds while it
// stays open and on top after its answer. A dialog may not be ready for an answer when first
// shown (a file dialog still listing its folder lets a chosen file pass); an answer that needs
// it ready may do nothing until it is. A dialog still open at the deadline fails the test and
// is closed, as is a message box that stays up over it for that long while its answer runs
// (one the answer did not expect): the test goes on and reports, never hangs. A dialog not
// shown before the test ends is not waited for, nor answered in a later test.
template <class T>
void WhenShown(std::function<void(T&)> answer, std::chrono::milliseconds deadline = kDialogDeadline) {
  struct State {
    std::function<void(T&)> answer;
    QPointer<T> dialog;
    QPointer<QWidget> over;  // a message box over the dialog while its answer runs
    QElapsedTimer shown, answered, overSince;
    bool answering = false, failed = false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  };
  auto state = std::make_shared<State>();
  state->answer = std::move(answer);
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, state, deadline] {
    State& s = *state;
    const auto finish = [poll] {
      poll->stop();
      poll->deleteLater();
    };
    const auto report = [deadline](const QWidget& window, const char* why) {
      ADD_FAILURE() << window.metaObject()->className() << " \"" << window.windowTitle().toStdString() << "\" " << why
                    << " " << deadline.count() << " ms; closed";
    };
    QWidget* top = QApplication::activeModalWidget();
    if (s.answering) {
      // The answer runs a modal loop of its own; only a message box left up over it is ended.
      if (!qobject_cast<QMessageBox*>(top)) return;
      if (top != s.over) {
        s.over = top;
        s.overSince.start();
      } else if (s.overSince.hasExpired(deadline.count())) {
        report(*top, "stayed up over the dialog being answered for");
        detail::CloseModal(*top);
      }
      return;
    }
    if (!s.dialog) {
      // Either the answered dialog went, or the one awaited was not shown in its test.
      if (s.shown.isValid() || ::testing::UnitTest::GetInstance()->current_test_info() != s.test) return finish();
      auto* shown = qobject_cast<T*>(top);
      if (!shown) return;
      s.dialog = shown;
      s.shown.start();
    } else if (!s.dialog->isVisible()) {
      return finish();
    } else if (s.shown.hasExpired(deadline.count())) {
      // Closed from the top down, a window a tick, so that each modal loop ends in its turn.
      if (!std::exchange(s.failed, true)) report(*s.dialog, "was still open after its answer, shown for");
      detail::CloseModal(top ? *top : *s.dialog);
      return;
    } else if (top != s.dialog || !s.answered.hasExpired(50)) {
      return;
    }
    s.answering = true;
    s.answer(*s.dialog);
    s.answering = false;
    s.answered.start();
  });
  poll->start(10);
}

// Runs `step` from the event loop every 10 ms until it returns true: for what a test does in a
// window once something has come up (a progress note, a popup menu). Still not done at the
// deadline, it fails the test and stops.
inline void Eventually(std::function<bool()> step, std::chrono::milliseconds deadline = kDialogDeadline) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, step = std::move(step), started, deadline] {
    const bool done = step();
    if (!done && !started->hasExpired(deadline.count())) return;
    if (!done) ADD_FAILURE() << "what the test waited for did not come within " << deadline.count() << " ms";
    poll->stop();
    poll->deleteLater();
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
