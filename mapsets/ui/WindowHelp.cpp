#include "mapsets/ui/WindowHelp.h"

#include <QWidget>

#include "platform/host/Services.h"

namespace quorvan {

void SetHelpTopic(QWidget* widget, int context, const QString& helpFile, const QString& window) {
  widget->setProperty("HelpContext", context);
  widget->setProperty("HelpFile", helpFile);
  widget->setProperty("HelpWindow", window);
}

std::optional<TWindowHelpTopic> HelpTopicOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const int context = w->property("HelpContext").toInt();
    if (context <= 0) continue;
    const QString file = w->property("HelpFile").toString();
    return TWindowHelpTopic{file.isEmpty() ? ProgramHelpFile : file, context, w->property("HelpWindow").toString()};
  }
  return std::nullopt;
}

void ShowHelpFor(const QWidget* widget) {
  const TWindowHelpTopic topic = HelpTopicOf(widget).value_or(TWindowHelpTopic{ProgramHelpFile, 0});
  host::Help().ShowTopic(topic.helpFile, topic.context, topic.window);
}

}  // namespace quorvan
