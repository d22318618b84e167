#pragma once
// The write-failure check every control that writes result files runs: each run is made to
// fail while writing, and every result file must keep its old bytes, nothing staged may be
// left beside it, and the run must not answer 0 (ran without remarks).
//
// Writing fails in two ways, each in a child process of the test:
//  - files cannot grow past a few bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write
//    fails with EFBIG as on a quota): creating a result, copying one, writing a report;
//  - a full file system (a small tmpfs in a private mount namespace, filled up to a few free
//    pages): the writes after creation fail with ENOSPC, as on a full disk. Where the system
//    offers no private mount namespace this way is left out and the test is reported skipped,
//    with the reason.
//
// Every control of the family runs it through one table of cases, one a control, in
// tests/controls/write_failure: a control that lands joins by the case the table holds for it.
//
// `run` is called in child processes only: once without limits (it must answer 0 or 1 and
// write every named file), then under each failure. It writes nothing but the control's
// results and makes no test assertions (a child's assertions are lost); results should be
// maps of a few tiles (say 60 x 60 cells), so that writing them takes several pages.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan::test {

// Sets the control up to write its results into `folder` and runs it; the run method's code.
using ResultRun = std::function<std::int32_t(const std::filesystem::path& folder)>;

namespace write_failure {

namespace fs = std::filesystem;

constexpr std::uintmax_t kPage = 4096;

inline std::string OldBytes(const std::string& name) {
  std::string bytes;
  while (bytes.size() < 1000) bytes += "the result " + name + " of an earlier run\n";
  return bytes;
}

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// The old results written, the run made under `limit`, and what went wrong.
inline std::string RunAndCheck(const fs::path& folder, const std::vector<std::string>& results, const ResultRun& run,
                               const std::function<bool()>& limit, const std::set<std::string>& keep = {}) {
  for (const std::string& name : results)
    if (!WriteBytes(folder / name, OldBytes(name))) return "cannot write the old " + name + "\n";
  if (!limit()) return "the failure could not be set up\n";
  const std::int32_t code = run(folder);
  std::ostringstream findings;
  if (code == 0) findings << "the run answered 0 although writing failed\n";
  for (const std::string& name : results)
    if (FileBytes(folder / name) != OldBytes(name)) findings << name << " lost its old bytes\n";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (std::find(results.begin(), results.end(), name) == results.end() && !keep.count(name))
      findings << "left behind: " << name << "\n";
  }
  return findings.str();
}

// A private mount namespace in which mounts stay invisible to everyone else.
inline bool EnterPrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteBytes("/proc/self/setgroups", "deny") || !WriteBytes("/proc/self/uid_map", "0 " + uid + " 1") ||
        !WriteBytes("/proc/self/gid_map", "0 " + gid + " 1"))
      return false;
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `pages` pages mounted on `folder`, in this process's private namespace.
inline bool MountSmallDisk(const fs::path& folder, std::uintmax_t pages) {
  if (!EnterPrivateMounts()) return false;
  const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0700";
  return ::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Fills the file system of `folder` until `pages` pages are left.
inline bool LeaveFreePages(const fs::path& folder, std::uintmax_t pages) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return false;
  const std::uintmax_t free = static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
  if (free <= pages * kPage) return true;
  return WriteBytes(folder / "filler", std::string(free - pages * kPage, 'f'));
}

}  // namespace write_failure

inline void ExpectResultsSurviveWriteFailure(const std::vector<std::string>& results, const ResultRun& run) {
  namespace fs = std::filesystem;
  using namespace write_failure;
  TempFolder work;
  ASSERT_FALSE(work.Path().empty());

  // Without limits: the run works and writes every result; how much it writes plans the rest.
  const fs::path probe = work / "probe";
  fs::create_directory(probe);
  const std::string probed = InChild([&] {
    for (const std::string& name : results) WriteBytes(probe / name, OldBytes(name));
    const std::int32_t code = run(probe);
    std::ostringstream answer;
    if (code != 0 && code != 1) answer << "the run without limits answered " << code << "\n";
    for (const std::string& name : results)
      if (FileBytes(probe / name) == OldBytes(name)) answer << name << " was not written by the run without limits\n";
    return answer.str();
  });
  ASSERT_EQ(probed, "");
  std::uintmax_t largest = 0, pages = 0;
  for (const std::string& name : results) {
    struct stat status {};
    ASSERT_EQ(::stat((probe / name).c_str(), &status), 0) << name;
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    largest = std::max(largest, size);
    // Holes of a sparse result take no pages: count what was written.
    pages += (std::min<std::uintmax_t>(size, static_cast<std::uintmax_t>(status.st_blocks) * 512) + kPage - 1) / kPage;
  }

  std::set<std::uintmax_t> limits{0, 1, 199, 200, largest / 2, largest - 1};
  int folderNumber = 0;
  for (const std::uintmax_t bytes : limits) {
    if (bytes >= largest) continue;
    const fs::path folder = work / ("limit" + std::to_string(folderNumber++));
    fs::create_directory(folder);
    const std::string findings = InChild([&] {
      return RunAndCheck(folder, results, run, [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
      });
    });
    EXPECT_EQ(findings, "") << "files limited to " << bytes << " bytes";
  }

  // A full disk: the result files are made, and writing their cells fails part-way. A run of
  // several results may put one in place before it writes the next, which frees the old one's
  // pages: the most it is left is what it needs less one, counting every page it may so free.
  const std::uintmax_t freed = (results.size() - 1) * ((OldBytes("x").size() + 64 + kPage - 1) / kPage);
  const std::uintmax_t most = pages > freed + 1 ? pages - 1 - freed : 0;
  std::set<std::uintmax_t> freePages{0, 1, 2, pages / 2, most > 0 ? most - 1 : 0, most};
  const std::uintmax_t oldPages = results.size() * ((OldBytes("x").size() + 64 + kPage - 1) / kPage + 1);
  for (const std::uintmax_t free : freePages) {
    if (pages == 0 || free > most) continue;
    const fs::path folder = work / ("full" + std::to_string(folderNumber++));
    fs::create_directory(folder);
    const std::string findings = InChild([&] {
      if (!MountSmallDisk(folder, oldPages + pages + 16)) return std::string("unavailable");
      return RunAndCheck(folder, results, run, [&] { return LeaveFreePages(folder, free); }, {"filler"});
    });
    if (findings == "unavailable") {
      // Shown as skipped, with its reason: the file-size runs above still count if they failed.
      GTEST_SKIP() << "no private mount namespace here (neither as root nor through a user namespace): the "
                      "full-disk runs are left out; the file-size-limit runs passed";
    }
    EXPECT_EQ(findings, "") << "a full disk with " << free << " free pages";
  }
}

}  // namespace quorvan::test
