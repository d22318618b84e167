#include "mapsets/options/ShowHelpTopic.h"

#include "platform/host/Services.h"

namespace quorvan {

void ShowHelpTopic(int context) { host::Help().ShowTopic(ProgramHelpFile, context); }

}  // namespace quorvan
