#pragma once
// The printf-style formatting of PrintfText.h into a QString, for the windows' texts.

#include <QString>
#include <initializer_list>
#include <span>

#include "platform/text/PrintfText.h"

namespace quorvan {

inline QString Printf(const char* format, std::initializer_list<PrintfArg> args) {
  return QString::fromStdString(FormatPrintf(format, std::span<const PrintfArg>(args.begin(), args.size())));
}

}  // namespace quorvan
