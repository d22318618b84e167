#include "platform/rasters/StagedPath.h"

#include <dirent.h>
#include <gdal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/automation/AsciiCase.h"
#include "platform/files/SavedFile.h"
#include "platform/rasters/GdalHandles.h"
#include "platform/rasters/RasterRecords.h"
#include "platform/tables/GdalErrorCapture.h"
#include "platform/tables/GdalInit.h"

namespace quorvan::rasters {
namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The last part of Path.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

// The side files GDAL keeps beside a dataset whatever its format, in any case of letters.
constexpr const char* kStandardSuffixes[] = {".ovr", ".aux.xml", ".msk", ".aux"};

// The entries of Folder.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

}  // namespace

TStagedPath::TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes)
    : destination_(std::move(destination)) {
  // The siblings first: a destination refused leaves nothing made.
  auto add = [&](std::string suffix, const std::string& named) {
    TSibling sibling{std::move(suffix), named, {}, 0};
    std::string failure;
    sibling.target = FollowLinks(named, &failure);
    if (!sibling.target.empty()) failure = CheckReplaceable(sibling.target, &sibling.mode);
    if (!failure.empty()) throw ERasterError("Cannot write " + named + ": " + failure);
    // A file the set already names (under another spelling, or a link to it) is named once.
    for (const TSibling& s : siblings_)
      if (s.target == sibling.target) return;
    siblings_.push_back(std::move(sibling));
  };
  for (std::string& suffix : siblingSuffixes) {
    const std::string named = destination_ + suffix;
    add(std::move(suffix), named);
  }
  std::string ignored;
  const std::string target = FollowLinks(destination_, &ignored);
  for (const std::string& named : OldSideFiles())
    if (FollowLinks(named, &ignored) != target) add({}, named);
  staged_ = std::make_unique<TStagedSave>(destination_);
  if (!staged_->Made()) throw ERasterError("Cannot write " + destination_ + ": " + staged_->Failure());
}

TStagedPath::~TStagedPath() = default;

const std::string& TStagedPath::Path() const { return staged_->Path(); }

std::vector<std::string> TStagedPath::OldSideFiles() const {
  const std::string folder = FolderOf(destination_), name = NameOf(destination_), lowerName = automation::LowerAsciiText(name);
  const std::size_t dot = name.rfind('.');
  const std::string stem = automation::LowerAsciiText(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
  std::vector<std::string> found, siblings;
  const std::vector<std::string> entries = Entries(folder);
  // The standard names first, checked before GDAL opens anything: another user's file under one
  // refuses the export here, unread.
  for (const std::string& entry : entries) {
    const std::string lower = automation::LowerAsciiText(entry);
    for (const char* suffix : kStandardSuffixes)
      if (lower == lowerName + suffix) found.push_back(Joined(folder, entry));
  }
  for (const std::string& side : found) {
    std::string failure;
    const std::string target = FollowLinks(side, &failure);
    unsigned mode = 0;
    if (!target.empty()) failure = CheckReplaceable(target, &mode);
    if (!failure.empty()) throw ERasterError("Cannot write " + destination_ + ": its side file " + side + ": " + failure);
  }
  // Then whatever else GDAL lists for the old dataset. It is shown only the names of the set
  // that this export may replace, so it reads no other user's file and lists none.
  for (const std::string& entry : entries) {
    const std::string lower = automation::LowerAsciiText(entry);
    if (lower != lowerName && !lower.starts_with(stem + ".")) continue;
    unsigned mode = 0;
    std::string failure;
    const std::string target = FollowLinks(Joined(folder, entry), &failure);
    if (!target.empty() && CheckReplaceable(target, &mode).empty()) siblings.push_back(entry);
  }
  struct stat status {};
  if (::stat(destination_.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      std::find(siblings.begin(), siblings.end(), name) == siblings.end())
    return found;
  std::vector<char*> list;
  for (std::string& sibling : siblings) list.push_back(sibling.data());
  list.push_back(nullptr);
  RegisterGdalDrivers();
  GdalErrorCapture quiet;  // an old file GDAL does not read has no side files of its own
  const Dataset old(GDALOpenEx(destination_.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, list.data()));
  if (!old) return found;
  char** files = GDALGetFileList(old.get());
  for (char** file = files; file && *file; ++file) {
    const std::string listed = *file;
    // Only files of the set beside the old one: a virtual raster lists the files it names too.
    if (FolderOf(listed) != folder || NameOf(listed) == name ||
        std::find(siblings.begin(), siblings.end(), NameOf(listed)) == siblings.end())
      continue;
    const std::string side = Joined(folder, NameOf(listed));
    if (std::find(found.begin(), found.end(), side) == found.end()) found.push_back(side);
  }
  CSLDestroy(files);
  return found;
}

void TStagedPath::Commit() {
  // Only the sidecars GDAL wrote beside the staged file, in this process's own folder; a side
  // file of the old dataset the new one has not goes with the set, so none describes the new
  // file.
  std::vector<TStagedReplacement> set;
  std::vector<std::string> names;
  for (const TSibling& sibling : siblings_) {
    const std::string staged = staged_->Path() + sibling.suffix;
    if (!sibling.suffix.empty() && Exists(staged))
      set.push_back({staged, sibling.target, sibling.mode, staged_->Folder(), staged_->Replacement().folderFd});
    else if (Exists(sibling.target))
      set.push_back({{}, sibling.target, 0, staged_->Folder(), staged_->Replacement().folderFd});
    else
      continue;
    names.push_back(sibling.named);
  }
  set.push_back(staged_->Replacement());
  names.push_back(destination_);
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, staged_->Folder(), &failed, &failure))
    throw ERasterError("Cannot write " + names[failed] + ": " + failure);
}

}  // namespace quorvan::rasters
