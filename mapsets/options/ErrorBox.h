#pragma once
// The error box: a message with the error icon and an OK button, modal to the program, shown
// through the host's prompts (the real message box in the program, a recording fake in tests).

#include <QString>

#include "platform/host/Services.h"

namespace quorvan {

inline void ShowErrorBox(const QString& message, const QString& caption) {
  host::Prompts().ShowError(message, caption);
}

}  // namespace quorvan
