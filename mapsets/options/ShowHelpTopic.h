#pragma once
// The program's help, opened at a topic by its context number.

namespace quorvan {

// Context 0 opens the help's contents.
void ShowHelpTopic(int context);

}  // namespace quorvan
