#pragma once

#include <QDir>
#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace quorvan {

// A path shortened in its middle to fit Widget, less 10 pixels of margin.
inline QString ElidedPath(const QString& path, const QWidget* widget) {
  return widget->fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle,
                                          std::max(40, widget->width() - 10));
}

}  // namespace quorvan
