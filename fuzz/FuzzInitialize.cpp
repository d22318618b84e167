// Every fuzz target runs with a home folder of its own (inside its private folder), so the
// settings store and the user's config files it reads are its own and start empty, and
// widgets, were any made, render offscreen.
#include <stdlib.h>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string home = quorvan::fuzz::Folder() + "/home";
  std::filesystem::create_directory(home);
  setenv("HOME", home.c_str(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) unsetenv(var);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return 0;
}
