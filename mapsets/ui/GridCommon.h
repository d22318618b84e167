#pragma once
// The program's prompts: message boxes and the common file, folder, colour, font and text
// dialogs, owned by the main window and installed as the host's prompts at start. The colour
// dialog's custom colours are read from the settings store when this is made and written back
// when it is destroyed.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/host/Prompts.h"

class QFileDialog;
class QMessageBox;

namespace quorvan {

class TGridCommon final : public host::IPrompts {
 public:
  // GridCommonCreate: the colour dialog starts with the stored custom colours.
  explicit TGridCommon(QWidget* owner = nullptr);
  // GridCommonDestroy: the custom colours go back to the store.
  ~TGridCommon() override;
  TGridCommon(const TGridCommon&) = delete;
  TGridCommon& operator=(const TGridCommon&) = delete;

  // The window every dialog is modal to and centred on.
  void SetOwner(QWidget* owner) { FOwner = owner; }

  host::Answer Message(const QString& text, const QString& caption, host::MessageIcon icon,
                       host::Buttons buttons) override;
  std::optional<host::FileDialogResult> OpenFile(const host::FileDialogRequest& request) override;
  std::optional<host::FileDialogResult> SaveFile(const host::FileDialogRequest& request) override;
  std::optional<QString> SelectFolder(const QString& caption, const QString& initialDir) override;
  std::optional<quint32> PickColor(quint32 initial) override;
  std::optional<QString> PickFont(const QString& initialFontText) override;
  std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
  int Choose(const QString& text, const QString& caption, host::MessageIcon icon, const QStringList& choices) override;

  // The colour dialog's custom colours as the store keeps them: "ColorA=FFFFFF" to "ColorP=..",
  // each value the colour integer ($00BBGGRR) in six hexadecimal digits.
  static QStringList CustomColors();
  // Takes the pairs of CustomColors' form that it recognises; others are ignored.
  static void SetCustomColors(const QStringList& pairs);

 private:
  std::optional<host::FileDialogResult> RunFileDialog(const host::FileDialogRequest& request, bool save);

  QPointer<QWidget> FOwner;
};

// The least width of a dialog that shows its whole title (window manager's title bar
// included), within the screen.
int TitleWidth(const QWidget& dialog);

// Qt's name filters for a filter of the form "Description|*.ext;*.ext2|...": one entry per
// pair, "Description (*.ext *.ext2)". A description's own trailing "(...)" gives way to the
// patterns, and "*.*" (every file) becomes "*".
QStringList QtNameFilters(const QString& filter);

// A file dialog set up from Request (title, filters and the one selected, default extension,
// folder, proposed name, overwrite question, one or many files), ready to be shown.
std::unique_ptr<QFileDialog> MakeFileDialog(const host::FileDialogRequest& request, bool save, QWidget* parent);

// A message box with the icon and buttons asked for, ready to be shown.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, const QString& caption,
                                            host::MessageIcon icon, host::Buttons buttons, QWidget* parent);

}  // namespace quorvan
