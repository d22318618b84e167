#pragma once
// The settings store and the program's options as a new installation has them. A test that
// reads or changes either starts here, so that what an earlier test of the process stored or
// changed never reaches it, whatever order the tests run in.

#include <QStandardPaths>
#include <QString>

#include "mapsets/options/ProgramOptions.h"
#include "platform/settings/Registry.h"

namespace quorvan::test {

inline void FreshSettings() {
  QStandardPaths::setTestModeEnabled(true);
  Registry().DeleteKey(QString());
  // The stand-in options are made again from the empty store when next used.
  SetMainOptions(nullptr);
}

}  // namespace quorvan::test
