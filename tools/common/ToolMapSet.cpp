#include "tools/common/ToolMapSet.h"

#include <chrono>
#include <exception>

#include "mapsets/model/GridSet.h"
#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {

TToolMapSet::TToolMapSet(QString program) : FProgram(std::move(program)), FInstalled(FWindows) {}

bool TToolMapSet::Lock(const QString& fileName, int waitSeconds) {
  try {
    FDocument.Lock(fileName, std::chrono::seconds(waitSeconds));
  } catch (const TMapSetLock::EBusy& e) {
    Message(FProgram, QStringLiteral("%1 (waited %2 s; --wait sets how long)").arg(QString::fromUtf8(e.what())).arg(waitSeconds));
    return false;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TToolMapSet::Read(const QString& fileName) {
  try {
    if (FDocument.Read(fileName)) return true;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  Message(FProgram, QStringLiteral("%1 was not read").arg(fileName));
  return false;
}

bool TToolMapSet::Save() {
  try {
    if (FDocument.Save() == TMapSetDocument::TSaveEnd::Saved) return true;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  Message(FProgram, QStringLiteral("%1 was not saved").arg(FDocument.FileName()));
  return false;
}

}  // namespace quorvan::tools
