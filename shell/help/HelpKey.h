#pragma once
// F1 anywhere in the program opens the help of what has the focus: the topic declared nearest
// from the focused widget up to its window (mapsets/ui/WindowHelp.h), the one its Help button
// opens too; the program help's contents where none is. Install one THelpKey on the
// application; it takes F1 before any shortcut does.

#include <QObject>

namespace quorvan {

class THelpKey final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvan
