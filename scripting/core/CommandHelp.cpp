#include "scripting/core/CommandHelp.h"

#include "platform/host/Services.h"

namespace quorvan {

void ShowCommandHelp(int context) { host::Help().ShowTopic(CommandHelpFile, context, CommandHelpWindow); }

}  // namespace quorvan
