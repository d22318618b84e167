#pragma once
// Modal questions to the user: message boxes and the common file, folder, colour and font
// dialogs. The model, the engine and the script runner ask through this interface, so their
// tests answer from a script of replies and never block on a window.

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvan::host {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class Answer { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };

// A file dialog as the program describes it: filters in "Description|*.ext|..." form,
// the selected filter counted from 1.
struct FileDialogRequest {
  QString title;
  QString filter;
  int filterIndex = 1;
  QString defaultExt;  // without the dot; added when the typed name has no extension
  QString initialDir;
  QString fileName;
  bool mustExist = false;
  bool overwritePrompt = false;
  bool multiSelect = false;
};

struct FileDialogResult {
  QStringList files;
  int filterIndex = 1;
};

class IPrompts {
 public:
  virtual ~IPrompts() = default;

  virtual Answer Message(const QString& text, const QString& caption, MessageIcon icon,
                         Buttons buttons) = 0;
  // Empty when the user cancels.
  virtual std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SelectFolder(const QString& caption, const QString& initialDir) = 0;
  // Colours as colour integers $00BBGGRR.
  virtual std::optional<quint32> PickColor(quint32 initial) = 0;
  // Fonts as the ten-item font text of the options.
  virtual std::optional<QString> PickFont(const QString& initialFontText) = 0;
  virtual std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                           const QString& initial) = 0;
  // A question whose answers are the buttons Choices (with Cancel beside them): the index of
  // the one chosen, or -1 for Cancel. Without a window it is shown and answered with Cancel.
  virtual int Choose(const QString& text, const QString& caption, MessageIcon icon, const QStringList& choices) {
    (void)choices;
    Message(text, caption, icon, Buttons::Ok);
    return -1;
  }

  void ShowError(const QString& text, const QString& caption = QString()) {
    Message(text, caption, MessageIcon::Error, Buttons::Ok);
  }
  void ShowInfo(const QString& text, const QString& caption = QString()) {
    Message(text, caption, MessageIcon::Information, Buttons::Ok);
  }
  bool AskYesNo(const QString& text, const QString& caption = QString()) {
    return Message(text, caption, MessageIcon::Question, Buttons::YesNo) == Answer::Yes;
  }
};

}  // namespace quorvan::host
