// A process of its own for PrivateTempFolder.RemovedWithItsContentsAtExit: it makes its private
// folder (below TMPDIR), a unique name and a file of a fixed name in it, and exits normally.
// Exit 3: the folder is not below TMPDIR; 4: the file could not be made.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapsets/io/PrivateTempFolder.h"
#include "mapsets/io/TempFiles.h"

int main() {
  const char* parent = std::getenv("TMPDIR");
  const std::string folder = quorvan::PrivateTempFolder().toStdString();
  if (!parent || folder.rfind(parent, 0) != 0) return 3;
  quorvan::GetUniqueTempFileName();
  const std::filesystem::path file = std::filesystem::path(folder) / "outtemp.v";
  std::ofstream(file) << "x";
  if (!std::filesystem::exists(file)) return 4;
  return 0;
}
