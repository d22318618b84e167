#include "scripting/ui/CommandDialogs.h"

namespace quorvan {

TCommandDialogs& CommandDialogs() {
  static TCommandDialogs dialogs = [] {
    TCommandDialogs filled;
    FillCommandDialogs(filled);
    return filled;
  }();
  return dialogs;
}

}  // namespace quorvan
