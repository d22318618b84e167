#pragma once
// The map set as the tools read it: a file that cannot be read, or that the reader gave up on
// (a wrong version, a refused question), is said on the console under the tool's name, and the
// tool then exits with ExitBadInput.

#include <QString>

namespace quorvan {
class TGridSet;
class THeadlessMapSetWindows;
}  // namespace quorvan

namespace quorvan::tools {

// Reads Set.FFileName into Set; Windows must be the ones installed for the read. False after
// saying why.
bool ReadMapSetOrSay(const QString& program, TGridSet& set, const THeadlessMapSetWindows& windows);

}  // namespace quorvan::tools
