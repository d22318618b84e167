#pragma once
// What widget suites share: the one application object of a test process, and answers to the
// modal dialogs that code under test opens.

#include <QApplication>
#include <QStandardPaths>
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

}  // namespace quorvan::test
