#include "shell/help/HelpKey.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "platform/host/Services.h"
#include "shell/help/HelpBooks.h"

namespace quorvan {
namespace {

bool IsHelpKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* HelpButton(QWidget* window) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text().remove(QLatin1Char('&')).trimmed() != QLatin1String("Help")) continue;
    if (button->isEnabled() && button->isVisibleTo(window)) return button;
  }
  return nullptr;
}

// The first "HelpFile" from W up to its window, else the program's.
QString HelpFileOf(QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (const QString file = w->property("HelpFile").toString(); !file.isEmpty()) return file;
  return ProgramHelpFile;
}

}  // namespace

const std::vector<TWindowTopic>& WindowTopics() {
  static const std::vector<TWindowTopic> topics = {
      {"quorvan::TSurfaceChartForm", kMapWindowHelp},
      {"quorvan::TGraphForm", kGraphWindowHelp},
      {"quorvan::TDrillDownForm", kDataInspectionHelp},
      {"quorvan::TFormTutorial", kMacroWindowHelp},
      {"quorvan::TFormScripting", kMapAnalysisWindowHelp},
      {"quorvan::TMainForm", kMainWindowHelp},
      {"quorvan::TQuickStartForm", kQuickStartHelp},
      {"quorvan::TImportGridDlg", kImportGridHelp},
      {"quorvan::TImpOptDlg", kImportGridHelp},
      {"quorvan::TGridDialogForm", kGridParametersHelp},
      {"quorvan::TExportLayerForm", kExportLayersHelp},
      {"quorvan::TExpRasterDlg", kExportRasterHelp},
      {"quorvan::TSelectUnitForm", kUnitsPickerHelp},
      {"quorvan::TAffineForm", kMapInfoFilesHelp},
  };
  return topics;
}

void ShowHelpFor(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (const int context = w->property("HelpContext").toInt(); context > 0) {
      host::Help().ShowTopic(HelpFileOf(w), context);
      return;
    }
  }
  if (widget) {
    if (QAbstractButton* button = HelpButton(widget->window())) {
      button->click();
      return;
    }
  }
  for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    for (const TWindowTopic& topic : WindowTopics())
      if (w->inherits(topic.className)) {
        host::Help().ShowTopic(ProgramHelpFile, topic.context);
        return;
      }
  host::Help().ShowTopic(ProgramHelpFile, 0);
}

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
