#include "platform/files/PendingCommit.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/automation/AsciiCase.h"
#include "platform/files/CommitRecord.h"
#include "platform/files/PrivateFolder.h"
#include "platform/files/SavedFile.h"

namespace quorvan {
namespace {

// The last part of Path.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool SameFolder(const std::string& folder, const struct stat& reference) {
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && status.st_dev == reference.st_dev && status.st_ino == reference.st_ino;
}

// The set of a file: the files of its folder whose names are its own without the extension, or
// begin so and a dot. Letters of either case, as readers find siblings.
struct TSetName {
  struct stat folder {};
  std::string base;  // lower case

  bool Holds(const std::string& target) const {
    const std::string name = automation::LowerAsciiText(NameOf(target));
    return (name == base || name.starts_with(base + ".")) && SameFolder(FolderOf(target), folder);
  }
};

// Whether Staging holds an unfinished commit of a file of Set.
bool Pending(const std::string& staging, const TSetName& set) {
  std::vector<TCommitMember> members;
  bool done = false;
  if (!ReadCommitRecord(staging, members, &done) || done) return false;
  return std::any_of(members.begin(), members.end(), [&](const TCommitMember& m) { return set.Holds(m.target); });
}

}  // namespace

std::string SettlePendingCommit(const std::string& path) {
  std::string ignored;
  std::string target = FollowLinks(path, &ignored);
  if (target.empty()) target = path;
  const std::string folder = FolderOf(target), name = NameOf(target);
  TSetName set;
  const std::size_t dot = name.rfind('.');
  set.base = automation::LowerAsciiText(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
  if (::stat(folder.c_str(), &set.folder) != 0) return {};

  std::vector<std::string> pending;
  bool ours = false;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string entryName = entry->d_name;
      if (!IsPrivateFolderOwnName(entryName)) continue;
      const std::string staging = folder + "/" + entryName;
      struct stat status {};
      if (::lstat(staging.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || !Pending(staging, set)) continue;
      pending.push_back(staging);
      ours = ours || status.st_uid == ::geteuid();
    }
    ::closedir(dir);
  }
  if (pending.empty()) return {};
  // A killed process's commit is settled as the next save into the folder would settle it; the
  // sweep leaves a live process's folder alone.
  if (ours) SweepAbandonedFolders(folder, TFolderUse::Staging);
  for (const std::string& staging : pending)
    if (Pending(staging, set))
      return "a save of its files is under way, or was cut short and could not be put back (its record is in " +
             staging + ")";
  return {};
}

}  // namespace quorvan
