#include "mapsets/ui/FormSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "mapsets/options/RegistryValues.h"

namespace quorvan {

void RestoreFormPosition(QWidget* form) {
  const QString key = form->objectName();
  constexpr int kNone = -32768;
  const QPoint place(ReadRegInteger(key, QStringLiteral("Left"), kNone),
                     ReadRegInteger(key, QStringLiteral("Top"), kNone));
  if (place.x() == kNone || place.y() == kNone || !QGuiApplication::screenAt(place)) return;
  form->move(place);
}

void SaveFormPosition(const QWidget* form) {
  const QString key = form->objectName();
  WriteRegInteger(key, QStringLiteral("Left"), form->x());
  WriteRegInteger(key, QStringLiteral("Top"), form->y());
}

void RestoreFormBounds(QWidget* form) {
  const QString key = form->objectName();
  const int width = ReadRegInteger(key, QStringLiteral("Width"), 0);
  const int height = ReadRegInteger(key, QStringLiteral("Height"), 0);
  if (width > 0 && height > 0) form->resize(width, height);
  RestoreFormPosition(form);
}

void SaveFormBounds(const QWidget* form) {
  SaveFormPosition(form);
  const QString key = form->objectName();
  WriteRegInteger(key, QStringLiteral("Width"), form->width());
  WriteRegInteger(key, QStringLiteral("Height"), form->height());
}

}  // namespace quorvan
