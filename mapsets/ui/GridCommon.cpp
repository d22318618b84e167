#include "mapsets/ui/GridCommon.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "mapsets/options/CustomColors.h"
#include "mapsets/options/FontText.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/options/QtColor.h"

namespace quorvan {
namespace {

using host::Answer;
using host::Buttons;
using host::MessageIcon;

QString CustomColorName(int i) { return QStringLiteral("Color") + QChar(u'A' + i); }

QMessageBox::StandardButtons StandardButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

Answer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::None;
  }
}

// A box opens over the dialog the user is in, not centred on the main window behind it.
QWidget* ParentOr(QWidget* owner) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner ? owner : QApplication::activeWindow();
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    description.remove(trailingPatterns);
    QStringList patterns;
    for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      pattern = pattern.trimmed();
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    filters << description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const host::FileDialogRequest& request, bool save, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.initialDir);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dialog->setFileMode(QFileDialog::AnyFile);
  else
    dialog->setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(qBound(1, request.filterIndex, int(filters.size())) - 1));
  }
  dialog->setDefaultSuffix(request.defaultExt);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
  return dialog;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, const QString& caption, MessageIcon icon,
                                            Buttons buttons, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(IconOf(icon), caption.isEmpty() ? ProgramTitle : caption, text,
                                           StandardButtonsOf(buttons), parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

TGridCommon::TGridCommon(QWidget* owner) : FOwner(owner) {
  QStringList pairs;
  LoadCustomColors(&pairs);
  SetCustomColors(pairs);
}

TGridCommon::~TGridCommon() { SaveCustomColors(CustomColors()); }

QStringList TGridCommon::CustomColors() {
  QStringList pairs;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    pairs << CustomColorName(i) + QLatin1Char('=') +
                 QStringLiteral("%1").arg(quint32(FromQColor(QColorDialog::customColor(i))), 6, 16,
                                          QLatin1Char('0')).toUpper();
  return pairs;
}

void TGridCommon::SetCustomColors(const QStringList& pairs) {
  for (const QString& pair : pairs) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString name = pair.left(equals);
    int index = -1;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
      if (name.compare(CustomColorName(i), Qt::CaseInsensitive) == 0) index = i;
    bool ok = false;
    const uint value = pair.mid(equals + 1).trimmed().toUInt(&ok, 16);
    if (index >= 0 && ok && value <= 0xFFFFFFu) QColorDialog::setCustomColor(index, ToQColor(TColor(value)));
  }
}

Answer TGridCommon::Message(const QString& text, const QString& caption, MessageIcon icon, Buttons buttons) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, icon, buttons, ParentOr(FOwner));
  return AnswerOf(box->exec());
}

int TGridCommon::Choose(const QString& text, const QString& caption, MessageIcon icon, const QStringList& choices) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, icon, Buttons::Ok, ParentOr(FOwner));
  box->setStandardButtons(QMessageBox::Cancel);
  std::vector<QAbstractButton*> buttons;
  for (const QString& choice : choices) buttons.push_back(box->addButton(choice, QMessageBox::AcceptRole));
  box->setDefaultButton(QMessageBox::Cancel);
  box->exec();
  const auto chosen = std::find(buttons.begin(), buttons.end(), box->clickedButton());
  return chosen == buttons.end() ? -1 : int(chosen - buttons.begin());
}

std::optional<host::FileDialogResult> TGridCommon::RunFileDialog(const host::FileDialogRequest& request, bool save) {
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request, save, ParentOr(FOwner));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  host::FileDialogResult result;
  result.files = dialog->selectedFiles();
  result.filterIndex = int(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
  if (result.filterIndex < 1) result.filterIndex = 1;
  return result;
}

std::optional<host::FileDialogResult> TGridCommon::OpenFile(const host::FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<host::FileDialogResult> TGridCommon::SaveFile(const host::FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<QString> TGridCommon::SelectFolder(const QString& caption, const QString& initialDir) {
  const QString folder = QFileDialog::getExistingDirectory(ParentOr(FOwner), caption, initialDir);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<quint32> TGridCommon::PickColor(quint32 initial) {
  const QColor chosen = QColorDialog::getColor(ToQColor(TColor(initial)), ParentOr(FOwner));
  if (!chosen.isValid()) return std::nullopt;
  return quint32(FromQColor(chosen));
}

std::optional<QString> TGridCommon::PickFont(const QString& initialFontText) {
  TFont font;
  StringToFont(initialFontText, font);
  bool ok = false;
  // The colour, pitch and character set that the dialog does not show stay as they were.
  font.font = QFontDialog::getFont(&ok, font.font, ParentOr(FOwner));
  if (!ok) return std::nullopt;
  return FontToString(font);
}

std::optional<QString> TGridCommon::InputText(const QString& caption, const QString& prompt,
                                              const QString& initial) {
  QInputDialog dialog(ParentOr(FOwner));
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(initial);
  // The box's layout sets its least size from its parts: the field is what widens it.
  if (auto* field = dialog.findChild<QLineEdit*>()) {
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    field->setMinimumWidth(TitleWidth(dialog) - margins.left() - margins.right());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

int TitleWidth(const QWidget& dialog) {
  // The window manager cuts a title longer than its window, and the title names what the box
  // asks about ("Rename Layer - Organic Matter"): the box is as wide as its title, in the
  // bold face title bars use, with room for the frame's icon and buttons, as far as its
  // screen allows.
  constexpr int kFrameButtons = 160;
  QFont bold = dialog.font();
  bold.setBold(true);
  const int wanted = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + kFrameButtons;
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  return screen ? std::min(wanted, screen->availableGeometry().width() * 9 / 10) : wanted;
}

}  // namespace quorvan
