#include "platform/host/Services.h"

#include <cstdio>

namespace quorvan::host {
namespace {

class HeadlessPrompts final : public IPrompts {
 public:
  Answer Message(const QString& text, const QString& caption, MessageIcon, Buttons buttons) override {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption.isEmpty() ? QStringLiteral("Quorvan") : caption),
                 qUtf8Printable(text));
    switch (buttons) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::YesNo: return Answer::No;
      case Buttons::AbortRetryIgnore: return Answer::Abort;
      default: return Answer::Cancel;
    }
  }
  std::optional<FileDialogResult> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<FileDialogResult> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SelectFolder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<quint32> PickColor(quint32) override { return std::nullopt; }
  std::optional<QString> PickFont(const QString&) override { return std::nullopt; }
  std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
};

class HeadlessProgress final : public IProgress {
 public:
  void Start(const QString&, const QString&) override { cancelled_ = false; }
  void SetMessage(const QString&) override {}
  void SetPosition(int) override {}
  void ProcessEvents() override {}
  bool Cancelled() const override { return cancelled_; }
  void SetCancelled(bool value) override { cancelled_ = value; }
  void Close() override {}

 private:
  bool cancelled_ = false;
};

class HeadlessHelp final : public IHelp {
 public:
  void ShowTopic(const QString&, int, const QString&) override {}
};

class HeadlessWindows final : public IWindowHost {
 public:
  QList<HostWindow> Windows() const override { return {}; }
  void Activate(void*) override {}
};

Services& Current() {
  static HeadlessPrompts prompts;
  static HeadlessProgress progress;
  static HeadlessHelp help;
  static HeadlessWindows windows;
  static Services current{&prompts, &progress, &help, &windows};
  return current;
}

}  // namespace

IPrompts& Prompts() { return *Current().prompts; }
IProgress& Progress() { return *Current().progress; }
IHelp& Help() { return *Current().help; }
IWindowHost& Windows() { return *Current().windows; }

Services Install(const Services& services) {
  Services& current = Current();
  const Services previous = current;
  if (services.prompts) current.prompts = services.prompts;
  if (services.progress) current.progress = services.progress;
  if (services.help) current.help = services.help;
  if (services.windows) current.windows = services.windows;
  return previous;
}

ScopedServices::~ScopedServices() { Install(previous_); }

}  // namespace quorvan::host
