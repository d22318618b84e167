#include "platform/host/fakes/FakeHost.h"

namespace quorvan::host {
namespace {

template <typename T>
T Next(std::deque<T>& queue, T fallback) {
  if (!queue.empty()) {
    fallback = std::move(queue.front());
    queue.pop_front();
  }
  return fallback;
}

}  // namespace

Answer FakePrompts::Message(const QString& text, const QString& caption, MessageIcon icon,
                            Buttons buttons) {
  messages.append({text, caption, icon, buttons});
  if (whileShown) whileShown(messages.back());
  return Next(answers, buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

int FakePrompts::Choose(const QString& text, const QString& caption, MessageIcon icon, const QStringList& choices) {
  messages.append({text, caption, icon, Buttons::Ok, choices});
  if (whileShown) whileShown(messages.back());
  return Next(this->choices, -1);
}

std::optional<FileDialogResult> FakePrompts::OpenFile(const FileDialogRequest& request) {
  fileDialogs.append(request);
  return Next<std::optional<FileDialogResult>>(fileResults, std::nullopt);
}

std::optional<FileDialogResult> FakePrompts::SaveFile(const FileDialogRequest& request) {
  fileDialogs.append(request);
  return Next<std::optional<FileDialogResult>>(fileResults, std::nullopt);
}

std::optional<QString> FakePrompts::SelectFolder(const QString&, const QString&) {
  return Next<std::optional<QString>>(texts, std::nullopt);
}

std::optional<quint32> FakePrompts::PickColor(quint32) {
  return Next<std::optional<quint32>>(colors, std::nullopt);
}

std::optional<QString> FakePrompts::PickFont(const QString&) {
  return Next<std::optional<QString>>(texts, std::nullopt);
}

std::optional<QString> FakePrompts::InputText(const QString&, const QString&, const QString&) {
  return Next<std::optional<QString>>(texts, std::nullopt);
}

void FakeProgress::Start(const QString& caption, const QString& message) {
  this->caption = caption;
  this->message = message;
  positions.clear();
  cancelled_ = false;
  stepsSinceStart_ = 0;
  ++starts;
}

void FakeProgress::SetPosition(int percent) {
  positions.append(percent);
  ++stepsSinceStart_;
  if (cancelAfterSteps > 0 && stepsSinceStart_ >= cancelAfterSteps) cancelled_ = true;
}

}  // namespace quorvan::host
