#pragma once
// The program body: settings, splash screen, the shared dialogs and help, the main window,
// and the message loop.

namespace quorvan {

// Runs the program and answers its exit status. Besides the map-set file, the command line
// takes "--quit-after-startup" (for tests): the program writes its window caption, the
// number of layers of the open map set and its distance and area units to standard output, a
// line each, once the start-up step has run, then closes its main window as the user would. A start-up that fails writes its cause to
// standard error and, unless so started, shows it in the error box too.
int RunProgram(int argc, char** argv);

}  // namespace quorvan
