// A process of its own for the private temporary folder's tests. Without arguments (for
// PrivateTempFolder.RemovedWithItsContentsAtExit) it makes its private folder (below TMPDIR), a
// unique name and a file of a fixed name in it, and exits normally. With "hold" it makes its
// folder, writes the folder's path and a new line, and waits until its input ends; then it ends
// as a killed process does, without removing anything.
// Exit 3: the folder is not below TMPDIR; 4: the file could not be made.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapsets/io/PrivateTempFolder.h"
#include "mapsets/io/TempFiles.h"

int main(int argc, char** argv) {
  const char* parent = std::getenv("TMPDIR");
  const std::string folder = quorvan::PrivateTempFolder().toStdString();
  if (!parent || folder.rfind(parent, 0) != 0) return 3;
  if (argc > 1 && std::strcmp(argv[1], "hold") == 0) {
    std::printf("%s\n", folder.c_str());
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  quorvan::GetUniqueTempFileName();
  const std::filesystem::path file = std::filesystem::path(folder) / "outtemp.v";
  std::ofstream(file) << "x";
  if (!std::filesystem::exists(file)) return 4;
  return 0;
}
