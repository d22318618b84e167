/*
 * Wraps a map-set document so that every failure becomes a message under the tool's name and a
 * false result. Lock and LockNew both go through Took, which turns the lock's exceptions into
 * messages, and Open and Save catch exceptions the same way.
 */
#include "tools/common/ToolMapSet.h"

#include <QFileInfo>
#include <chrono>
#include <exception>

#include "mapsets/model/GridSet.h"
#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {

// FInstalled is built from FWindows, so it relies on FWindows being declared before it.
TToolMapSet::TToolMapSet(QString program) : FProgram(std::move(program)), FInstalled(FWindows) {
  // Nobody can undo here: no step keeps the layers a run writes over.
  FDocument.Set().SetUndoEnabled(false);
}

bool TToolMapSet::Lock(const QString& fileName, int waitSeconds) {
  return Took(fileName, waitSeconds, [&] { FDocument.Lock(fileName, std::chrono::seconds(waitSeconds)); });
}

bool TToolMapSet::LockNew(const QString& fileName) {
  return Took(fileName, 0, [&] { FDocument.LockNew(fileName); });
}

// The two lock errors are caught before the general case, so each gets its own message.
bool TToolMapSet::Took(const QString& fileName, int waitSeconds, const std::function<void()>& lock) {
  try {
    lock();
  } catch (const TMapSetLock::EExists&) {
    // As every tool refuses an output that is there: by its full path.
    Message(FProgram, ExistsWithoutOverwrite(fileName));
    return false;
  } catch (const TMapSetLock::EBusy& e) {
    // The message echoes the wait that was used, so the user can see what --wait to raise.
    Message(FProgram, QStringLiteral("%1 (waited %2 s; --wait sets how long)").arg(QString::fromUtf8(e.what())).arg(waitSeconds));
    return false;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TToolMapSet::Open(const QString& fileName) {
  try {
    // A false return without an exception still gets a message, naming the file.
    if (FDocument.Open(fileName)) return true;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  Message(FProgram, QStringLiteral("%1 was not read").arg(fileName));
  return false;
}

bool TToolMapSet::Save() {
  try {
    // Any save end other than Saved is reported by the document's file name.
    if (FDocument.Save() == TMapSetDocument::TSaveEnd::Saved) return true;
  } catch (const std::exception& e) {
    Message(FProgram, QString::fromUtf8(e.what()));
    return false;
  }
  Message(FProgram, QStringLiteral("%1 was not saved").arg(FDocument.FileName()));
  return false;
}

}  // namespace quorvan::tools
