// The cost of a save through the staging routines beside the floor: the same bytes written to a
// fresh name and renamed over the destination, nothing checked. A new name, a replaced file and
// a synced save each, one at a time and as a script step's run of saves (200 steps writing the
// three files an EXPORT GRID step writes), on a disk folder and on tmpfs. The program holds its
// staging folders for the run (HoldStagingFolders); "Unheld" is a process that does not.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/PrivateFolder.h"
#include "platform/files/SavedFile.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

const std::string& Kibibyte() {
  static const std::string bytes(1024, 'q');
  return bytes;
}

// Where the saves go: 0 a folder on the disk (/var/tmp), 1 tmpfs (/dev/shm).
class TBenchFolder {
 public:
  explicit TBenchFolder(std::int64_t where) {
    std::string name = std::string(where == 0 ? "/var/tmp" : "/dev/shm") + "/qv-save-bench-XXXXXX";
    if (::mkdtemp(name.data())) path_ = name;
  }
  ~TBenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

enum class TKind { New, Replacing, Synced };

bool PlainSave(const std::string& target, TKind kind) {
  const std::string staged = target + ".tmp";
  const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, Kibibyte().data(), Kibibyte().size()) == static_cast<ssize_t>(Kibibyte().size());
  if (kind == TKind::Synced) ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok && std::rename(staged.c_str(), target.c_str()) == 0;
  if (kind == TKind::Synced) {
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
  return ok;
}

bool StagedSave(const std::string& target, TKind kind) {
  TSavedFile saved(target, kind == TKind::Synced ? TSaveSync::FileAndFolder : TSaveSync::None);
  saved.Write(Kibibyte());
  return saved.Commit();
}

template <bool Staged>
void Save(benchmark::State& state, TKind kind, bool held = true) {
  HoldStagingFolders(held);
  const TBenchFolder folder(state.range(0));
  if (folder.Path().empty()) return state.SkipWithError("no folder");
  const std::string target = folder.Path() + "/report.txt";
  if (kind != TKind::New && !PlainSave(target, TKind::Replacing)) return state.SkipWithError("no first file");
  for (auto _ : state) {
    if (!(Staged ? StagedSave(target, kind) : PlainSave(target, kind))) return state.SkipWithError("not saved");
    if (kind == TKind::New) {
      state.PauseTiming();
      ::unlink(target.c_str());
      state.ResumeTiming();
    }
  }
  HoldStagingFolders(false);
}

// 200 steps of three files each, replacing those of the run before.
template <bool Staged>
void Steps(benchmark::State& state) {
  HoldStagingFolders(true);
  const TBenchFolder folder(state.range(0));
  if (folder.Path().empty()) return state.SkipWithError("no folder");
  const std::string names[] = {"-grid.asc", "-grid.prj", "-report.txt"};
  for (auto _ : state)
    for (int step = 0; step < 200; ++step)
      for (const std::string& name : names) {
        const std::string target = folder.Path() + "/" + std::to_string(step % 20) + name;
        if (!(Staged ? StagedSave(target, TKind::Replacing) : PlainSave(target, TKind::Replacing)))
          return state.SkipWithError("not saved");
      }
  HoldStagingFolders(false);
}

void BM_FloorNew(benchmark::State& state) { Save<false>(state, TKind::New); }
void BM_SaveNew(benchmark::State& state) { Save<true>(state, TKind::New); }
void BM_SaveNewUnheld(benchmark::State& state) { Save<true>(state, TKind::New, false); }
void BM_FloorReplacing(benchmark::State& state) { Save<false>(state, TKind::Replacing); }
void BM_SaveReplacing(benchmark::State& state) { Save<true>(state, TKind::Replacing); }
void BM_SaveReplacingUnheld(benchmark::State& state) { Save<true>(state, TKind::Replacing, false); }
void BM_FloorSynced(benchmark::State& state) { Save<false>(state, TKind::Synced); }
void BM_SaveSynced(benchmark::State& state) { Save<true>(state, TKind::Synced); }
void BM_FloorSteps200(benchmark::State& state) { Steps<false>(state); }
void BM_SaveSteps200(benchmark::State& state) { Steps<true>(state); }

// Arg 0: disk, 1: tmpfs.
BENCHMARK(BM_FloorNew)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNew)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNewUnheld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorReplacing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveReplacing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveReplacingUnheld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorSynced)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSynced)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorSteps200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSteps200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
