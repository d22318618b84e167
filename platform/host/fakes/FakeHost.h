#pragma once
// Recording fakes of the host services for tests. Replies are queued ahead; a question with
// no queued reply gets the default answer (Cancel, or nothing chosen) and is still recorded.

#include <QList>
#include <QString>
#include <deque>
#include <functional>

#include "platform/host/Services.h"

namespace quorvan::host {

class FakePrompts final : public IPrompts {
 public:
  struct Shown {
    QString text;
    QString caption;
    MessageIcon icon;
    Buttons buttons;
    QStringList choices = {};  // the buttons of a Choose question
  };

  std::deque<Answer> answers;
  std::deque<std::optional<FileDialogResult>> fileResults;
  std::deque<std::optional<QString>> texts;  // folders, fonts and input texts
  std::deque<std::optional<quint32>> colors;
  std::deque<int> choices;  // Choose's answers; -1 (Cancel) when none is queued

  QList<Shown> messages;
  QList<FileDialogRequest> fileDialogs;
  // Called while a message or question is open (after it is recorded).
  std::function<void(const Shown&)> whileShown;

  Answer Message(const QString& text, const QString& caption, MessageIcon icon, Buttons buttons) override;
  std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
  std::optional<QString> SelectFolder(const QString& caption, const QString& initialDir) override;
  std::optional<quint32> PickColor(quint32 initial) override;
  std::optional<QString> PickFont(const QString& initialFontText) override;
  std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
  int Choose(const QString& text, const QString& caption, MessageIcon icon, const QStringList& choices) override;

  QString LastMessage() const { return messages.isEmpty() ? QString() : messages.back().text; }
};

class FakeProgress final : public IProgress {
 public:
  // Set the cancel flag when SetPosition is called this many times after Start (0: never).
  int cancelAfterSteps = 0;

  QString caption;
  QString message;
  QList<int> positions;
  int starts = 0;
  int closes = 0;
  int eventPumps = 0;

  void Start(const QString& caption, const QString& message) override;
  void SetMessage(const QString& message) override { this->message = message; }
  void SetPosition(int percent) override;
  void ProcessEvents() override { ++eventPumps; }
  bool Cancelled() const override { return cancelled_; }
  void SetCancelled(bool value) override { cancelled_ = value; }
  void Close() override { ++closes; }

 private:
  bool cancelled_ = false;
  int stepsSinceStart_ = 0;
};

class FakeHelp final : public IHelp {
 public:
  struct Topic {
    QString helpFile;
    int context;
    QString window;
  };
  QList<Topic> topics;
  void ShowTopic(const QString& helpFile, int context, const QString& window) override {
    topics.append({helpFile, context, window});
  }
};

class FakeWindowHost final : public IWindowHost {
 public:
  QList<HostWindow> windows;
  QList<void*> activated;
  QList<HostWindow> Windows() const override { return windows; }
  void Activate(void* handle) override { activated.append(handle); }
};

// All four fakes, installed for the life of the object.
class FakeHost {
 public:
  FakePrompts prompts;
  FakeProgress progress;
  FakeHelp help;
  FakeWindowHost windows;

  FakeHost() : scope_(Services{&prompts, &progress, &help, &windows}) {}

 private:
  ScopedServices scope_;
};

}  // namespace quorvan::host
