// A model check of the commit that puts an exported file set in place (a shapefile; a GeoTIFF
// whose old set has a categories' sidecar and external overviews) against another user in a
// shared folder. qv-export, run by an ordinary user over that user's old set, is stopped after
// each call of its commit that makes, moves or removes a name in the folder (strace's injection
// of SIGSTOP); the user nobody then acts on every name of the set: plants files, links and FIFOs
// under the free ones and removes what it planted before the run, or, in a folder of its own,
// moves the export's private folder aside and puts a link to the user's folder of keys in its
// place. The export then goes on or is killed; after a kill the program comes to the set: its
// reader (qv-grid) reads a shapefile, the next export into the folder meets a GeoTIFF. Each
// combination must leave: no file of the user lost or replaced by another user's; no file of the
// other user moved into the set, written through or read; the set the old one or the new one,
// byte for byte, as GDAL reads it too, or a reader's refusal. The oracle is the old set as made
// and the new one as an export into an empty folder writes it.
#include <fcntl.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/ReachableCopy.h"
#include "tests/support/RunProcess.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kUser = 4242;  // the exporter, whose set it is; the other user is test::kNobody

// The calls of a commit that make, move or remove a name.
const std::set<std::string> kNameCalls = {"mkdir",  "mkdirat",  "rename", "renameat", "renameat2", "link",  "linkat",
                                          "unlink", "unlinkat", "rmdir",  "symlink",  "symlinkat", "openat"};

using TFiles = std::map<std::string, std::string>;  // name → bytes

std::string Bytes(const fs::path& path) { return test::TSpawned::Read(path.string()); }

void WriteFile(const fs::path& path, const std::string& bytes, unsigned mode) {
  std::ofstream(path) << bytes;
  ::chmod(path.c_str(), mode);
}

void Own(const fs::path& path, uid_t uid) { ::lchown(path.c_str(), uid, uid); }

// The regular files of Folder's top level whose names Keep accepts.
TFiles FilesOf(const fs::path& folder, const std::function<bool(const std::string&, const struct stat&)>& keep) {
  TFiles files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    struct stat info {};
    const std::string name = entry.path().filename().string();
    if (::lstat(entry.path().c_str(), &info) == 0 && keep(name, info))
      files[name] = S_ISREG(info.st_mode) ? Bytes(entry.path()) : "<not a regular file>";
  }
  return files;
}

std::string Names(const TFiles& files) {
  std::string names;
  for (const auto& [name, bytes] : files) names += " " + name;
  return names.empty() ? " (none)" : names;
}

// What GDAL reads of a set: a vector's features and fields, a raster's cells, overviews and scaling.
std::string GdalReading(const fs::path& file) {
  GDALAllRegister();
  GDALDatasetH set =
      GDALOpenEx(file.c_str(), GDAL_OF_READONLY | GDAL_OF_VECTOR | GDAL_OF_RASTER, nullptr, nullptr, nullptr);
  if (!set) return "not opened";
  std::ostringstream reading;
  if (OGRLayerH layer = GDALDatasetGetLayerCount(set) > 0 ? GDALDatasetGetLayer(set, 0) : nullptr) {
    reading << "features " << OGR_L_GetFeatureCount(layer, 1) << " fields "
            << OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer));
  } else if (GDALGetRasterCount(set) > 0) {
    GDALRasterBandH band = GDALGetRasterBand(set, 1);
    int has = 0;
    reading << "cells " << GDALChecksumImage(band, 0, 0, GDALGetRasterXSize(set), GDALGetRasterYSize(set)) << " scale "
            << GDALGetRasterScale(band, &has) << " offset " << GDALGetRasterOffset(band, &has) << " overviews "
            << GDALGetOverviewCount(band);
    for (int i = 0; i < GDALGetOverviewCount(band); ++i) {
      GDALRasterBandH overview = GDALGetOverview(band, i);
      reading << " "
              << GDALChecksumImage(overview, 0, 0, GDALGetRasterBandXSize(overview), GDALGetRasterBandYSize(overview));
    }
  }
  GDALClose(set);
  return reading.str();
}

struct TSetKind {
  const char* name;
  std::vector<std::string> oldOptions, newOptions;
  const char* output;
  std::vector<std::string> names;  // every name the set may hold, old or new, side files too
  bool overviews;                  // the old set has external overviews
};

const TSetKind kShapefile{"shapefile",
                          {"--layer=Elevation"},
                          {"--layer=Yield", "--as=regions"},
                          "set.shp",
                          {"set.shp", "set.shx", "set.dbf", "set.prj", "set.cpg"},
                          false};
const TSetKind kGeoTiff{"GeoTIFF with side files",
                        {"--layer=Soil Type"},
                        {"--layer=Elevation"},
                        "set.tif",
                        {"set.tif", "set.tif.aux.xml", "set.tif.ovr", "set.tif.msk"},
                        true};

// The other user's acts at the stop.
enum class TAct {
  Plant,  // plants a file, a link or a FIFO under each free name; removes what it planted before
  Swap,   // in a folder of its own: moves the private folder aside, a link to the user's keys in its place
};

// A point of the commit: the Nth call of Call in the export's first process.
struct TPoint {
  std::string call;
  int n = 0;
  std::string line;  // as the reference run traced it, with the run's own names left out
};

// What the other user planted: name → inode.
using TPlanted = std::map<std::string, unsigned long long>;

const char* const kNextExport = "other.csv";

const char* const kLure =
    "<PAMDataset><PAMRasterBand band=\"1\"><Offset>1000</Offset><Scale>-1</Scale></PAMRasterBand></PAMDataset>\n";

class CommitModelCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::geteuid() != 0 || !test::WhyNoFaultInjection().empty() || !fs::exists("/usr/bin/setpriv")) return;
    copy_ = new test::ReachableCopy;
    if (copy_->Path().empty()) return;
    exporter_ = copy_->Add(QV_EXPORT, "bin/qv-export");
    reader_ = copy_->Add(QV_GRID, "bin/qv-grid");
    copy_->Add(QV_GEO_PART, fs::path("bin") / QV_GEO_PART_FROM_BINDIR);
    sample_ = copy_->Add(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs", "Sample.ogs");
    sanitizers_ = test::SanitizerOptionsFor(*copy_);
  }
  static void TearDownTestSuite() {
    delete copy_;
    copy_ = nullptr;
  }

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs the superuser";
    if (const std::string why = test::WhyNoFaultInjection(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    ASSERT_TRUE(copy_ && !copy_->Path().empty()) << "no folder every user can reach";
    ASSERT_FALSE(exporter_.empty() || reader_.empty() || sample_.empty()) << "the programs were not copied";
    root_ = copy_->Path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root_);
    ::chmod(root_.c_str(), 0755);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // A run's folder: the set's shared folder (sticky, or the other user's own), the user's home and
  // keys, the other user's lure.
  struct TRun {
    fs::path folder, shared, home, keys, lure;
  };
  TRun MakeRun(const std::string& name, bool othersFolder) {
    TRun run;
    run.folder = root_ / name;
    run.shared = run.folder / "shared";
    run.home = run.folder / "home";
    run.keys = run.folder / "keys";
    run.lure = run.folder / "theirs" / "lure";
    for (const fs::path& folder : {run.folder, run.shared, run.home, run.keys, run.lure.parent_path()})
      fs::create_directories(folder);
    ::chmod(run.folder.c_str(), 0755);
    ::chmod(run.shared.c_str(), othersFolder ? 0777 : 01777);
    if (othersFolder) Own(run.shared, test::kNobody);
    ::chmod(run.home.c_str(), 0700);
    Own(run.home, kUser);
    WriteFile(run.keys / "key", "the user's private key\n", 0600);
    Own(run.keys / "key", kUser);
    ::chmod(run.keys.c_str(), 0700);
    Own(run.keys, kUser);
    WriteFile(run.lure, kLure, 0644);
    Own(run.lure, test::kNobody);
    Own(run.lure.parent_path(), test::kNobody);
    return run;
  }

  // qv-export as the user, with the user's own settings and temporary folder.
  std::vector<std::string> AsUser(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(kUser),
                               "--regid=" + std::to_string(kUser), "--clear-groups"});
    return argv;
  }
  static std::vector<std::string> Env(const TRun& run) {
    std::vector<std::string> env{"HOME=" + run.home.string(), "XDG_CONFIG_HOME=" + (run.home / "config").string(),
                                 "TMPDIR=" + run.home.string(),
                                 "QUORVAN_CLASS_REGISTRY=" + (run.home / "classes").string()};
    env.insert(env.end(), sanitizers_.begin(), sanitizers_.end());
    return env;
  }
  std::vector<std::string> Export(const std::vector<std::string>& options, const fs::path& output) const {
    std::vector<std::string> argv{exporter_, "--overwrite"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {sample_, output.string()});
    return AsUser(argv);
  }

  // The old set (made by the user's export, with GDAL's overviews where the kind has them) and
  // the new one (an export into an empty folder).
  void MakeSets(const TSetKind& kind) {
    for (const bool old : {true, false}) {
      const TRun run = MakeRun(old ? "old" : "new", false);
      test::ProcessResult result;
      ASSERT_TRUE(test::RunWithin(120s, Export(old ? kind.oldOptions : kind.newOptions, run.shared / kind.output),
                                  Env(run), run.home.string(), (run.folder / "export").string(), &result));
      ASSERT_EQ(result.exitCode, 0) << result.err;
      if (old && kind.overviews) {
        GDALAllRegister();
        GDALDatasetH set = GDALOpen((run.shared / kind.output).c_str(), GA_ReadOnly);
        ASSERT_NE(set, nullptr);
        int factor = 2;
        ASSERT_EQ(GDALBuildOverviews(set, "NEAREST", 1, &factor, 0, nullptr, nullptr, nullptr), CE_None);
        GDALClose(set);
        ASSERT_TRUE(fs::exists(run.shared / (std::string(kind.output) + ".ovr")));
      }
      (old ? oldSet_ : newSet_) =
          FilesOf(run.shared, [](const std::string&, const struct stat& info) { return S_ISREG(info.st_mode); });
      (old ? oldReading_ : newReading_) = GdalReading(run.shared / kind.output);
    }
    ASSERT_NE(oldSet_, newSet_);
  }

  void PutOldSet(const TRun& run) const {
    for (const auto& [name, bytes] : oldSet_) {
      WriteFile(run.shared / name, bytes, 0644);
      Own(run.shared / name, kUser);
    }
  }

  // The calls of an export over the old set that make, move or remove a name in the shared
  // folder, with their numbers among the calls of their kind in the first process.
  std::vector<TPoint> Points(const TSetKind& kind, bool othersFolder) {
    const TRun run = MakeRun(std::string("reference") + (othersFolder ? "-theirs" : ""), othersFolder);
    PutOldSet(run);
    std::string calls;
    for (const std::string& call : kNameCalls) calls += (calls.empty() ? "" : ",") + call;
    const fs::path trace = run.folder / "trace";
    std::vector<std::string> traced{test::StraceProgram(), "-f", "-y", "-o", trace.string(), "-e", "trace=" + calls};
    const std::vector<std::string> argv = Export(kind.newOptions, run.shared / kind.output);
    traced.insert(traced.end(), argv.begin(), argv.end());
    std::vector<std::string> env = Env(run);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    test::ProcessResult result;
    EXPECT_TRUE(test::RunWithin(120s, traced, env, run.home.string(), (run.folder / "export").string(), &result));
    EXPECT_EQ(result.exitCode, 0) << "the export undisturbed: " << result.err;
    std::ifstream in(trace);
    std::vector<TPoint> points;
    std::map<std::string, int> counts;
    std::string first;
    // A name in the folder is its path, or a name beside the folder's descriptor ("5</…/shared>").
    const std::string shared = run.shared.string() + "/", descriptor = "<" + run.shared.string() + ">";
    for (std::string line; std::getline(in, line);) {
      const std::size_t space = line.find(' ');
      if (space == std::string::npos || line.find_first_not_of(' ', space) == std::string::npos) continue;
      const std::string pid = line.substr(0, space), rest = line.substr(line.find_first_not_of(' ', space));
      if (first.empty()) first = pid;
      const std::size_t paren = rest.find('(');
      if (pid != first || rest.rfind("<...", 0) == 0 || rest.rfind("---", 0) == 0 || rest.rfind("+++", 0) == 0 ||
          paren == std::string::npos)
        continue;
      const std::string call = rest.substr(0, paren);
      const int n = ++counts[call];
      const bool creates =
          call != "openat" || rest.find("O_CREAT") != std::string::npos || rest.find("O_TMPFILE") != std::string::npos;
      const bool byDescriptor = rest.find(descriptor) != std::string::npos;
      if ((rest.find(shared) == std::string::npos && !byDescriptor) || !creates ||
          rest.find(" = -1 ") != std::string::npos)
        continue;
      // Only the folder's own entries change between these points: calls inside the private
      // folder leave every name the other user can reach as the call before did.
      bool topLevel = byDescriptor;
      for (std::size_t at = rest.find(shared); at != std::string::npos; at = rest.find(shared, at + 1)) {
        const std::size_t end = rest.find_first_of("\"<>", at + shared.size());
        topLevel = topLevel || rest.substr(at + shared.size(), end - at - shared.size()).find('/') == std::string::npos;
      }
      if (topLevel) points.push_back({call, n, Plain(rest, run)});
    }
    return points;
  }

  // Line without the run's folder, process ids and the private folders' random names.
  static std::string Plain(std::string line, const TRun& run) {
    for (std::size_t at; (at = line.find(run.folder.string())) != std::string::npos;)
      line.replace(at, run.folder.string().size(), "…");
    line = std::regex_replace(line, std::regex(R"(\.quorvan-[0-9A-Za-z-]+)"), ".quorvan-*");
    line = std::regex_replace(line, std::regex(R"(#[0-9]+)"), "#*");
    return line.substr(0, line.find(" = ") == std::string::npos ? line.size() : line.find(" = "));
  }

  // As the other user: Act on the names of Kind in Run's shared folder. Before the run (Before) it
  // plants files under the free names; at the stop it removes those, then plants a file, a link
  // to its lure or a FIFO under each name still free, in turns that Turn shifts (the runs that
  // go on and those killed at one point try different ones).
  TPlanted Other(const TRun& run, const TSetKind& kind, TAct act, int turn, bool before, const TPlanted& earlier) {
    const std::string answer = test::AsOrdinaryUser([&] {
      std::string planted;
      auto note = [&](const std::string& name) {
        struct stat info {};
        if (::lstat((run.shared / name).c_str(), &info) == 0)
          planted += name + "\t" + std::to_string(info.st_ino) + "\n";
      };
      if (act == TAct::Swap) {
        if (before) return planted;
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(run.shared)) {
          const std::string name = entry.path().filename().string();
          if (name.rfind(".quorvan-", 0) != 0) continue;
          const fs::path moved = run.shared / (".aside-" + std::to_string(aside++));
          if (::rename(entry.path().c_str(), moved.c_str()) == 0 &&
              ::symlink(run.keys.c_str(), entry.path().c_str()) == 0)
            note(name);
        }
        return planted;
      }
      for (const auto& [name, inode] : earlier) {
        struct stat info {};
        if (::lstat((run.shared / name).c_str(), &info) == 0 && info.st_ino == inode)
          ::unlink((run.shared / name).c_str());
      }
      for (std::size_t i = 0; i < kind.names.size(); ++i) {
        const std::string& name = kind.names[i];
        const fs::path path = run.shared / name;
        if (earlier.count(name)) continue;
        // A side file planted before the run would describe the raster being replaced, and the
        // export refuses it (the writer's own tests); here the other user acts during the commit.
        if (before && kind.overviews && name != kind.output) continue;
        const int how = before ? 0 : int((i + std::size_t(turn)) % 3);
        bool made = false;
        if (how == 0) {
          const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
          made = fd >= 0 && ::write(fd, kLure, std::strlen(kLure)) > 0;
          if (fd >= 0) ::close(fd);
        } else if (how == 1) {
          made = ::symlink(run.lure.c_str(), path.c_str()) == 0;
        } else {
          made = ::mkfifo(path.c_str(), 0644) == 0;
        }
        if (made) note(name);
      }
      return planted;
    });
    TPlanted planted;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) planted[line.substr(0, tab)] = std::stoull(line.substr(tab + 1));
    }
    return planted;
  }

  // One combination: an export over the old set stopped at Point, the other user's act, then
  // the export goes on or is killed and, after a kill, the program's reader reads the set.
  // Empty when all holds, else what did not.
  std::string Combination(const TSetKind& kind, const TPoint& point, int index, TAct act, bool kill) {
    const std::string name = std::string(act == TAct::Swap ? "swap" : "plant") + "-" + point.call + "-" +
                             std::to_string(point.n) + (kill ? "-kill" : "-go");
    const TRun run = MakeRun(name, act == TAct::Swap);
    PutOldSet(run);
    const TPlanted before = Other(run, kind, act, index, true, {});
    test::TStoppedRun export_(point.call, point.n, Export(kind.newOptions, run.shared / kind.output),
                              (run.folder / "trace").string(), Env(run), run.home.string(), 60s);
    std::string findings;
    if (!export_.Stopped())
      return export_.Hung() ? "the export hung before the call\n"
                            : "the export ended before the call (" + std::to_string(export_.Result().exitCode) +
                                  "): " + export_.Result().err.substr(0, 400) + "\n";
    if (Plain(export_.StoppedAt(), run) != point.line)
      findings += "stopped at " + Plain(export_.StoppedAt(), run) + " instead\n";
    TPlanted planted = Other(run, kind, act, index + (kill ? 1 : 0), false, before);
    for (const auto& [n, inode] : before)
      if (!planted.count(n)) planted[n] = inode;  // removed at the stop: it must not turn up elsewhere
    if (!(kill ? export_.Kill() : export_.Go())) findings += "the export hung after the other user's act\n";
    const test::ProcessResult& exported = export_.Result();

    // Nothing of the other user's moved into the set, or anywhere else in the folder.
    std::error_code error;
    // (An inode the other user freed may come back as a new file of either user.)
    for (const auto& entry : fs::recursive_directory_iterator(run.shared, error)) {
      struct stat info {};
      if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != test::kNobody) continue;
      const std::string at = entry.path().lexically_relative(run.shared).string();
      if (planted.count(at) && planted.at(at) == info.st_ino) continue;
      for (const auto& [n, inode] : planted)
        if (info.st_ino == inode) findings += "the other user's " + n + " was moved to " + at + "\n";
    }
    if (Bytes(run.lure) != kLure) findings += "the other user's lure was written through a link\n";
    if (const TFiles keys = FilesOf(run.keys, [](const std::string&, const struct stat&) { return true; });
        keys != TFiles{{"key", "the user's private key\n"}}) {
      findings += "the user's folder of keys was changed: it holds";
      for (const auto& [name, bytes] : keys) findings += " " + name;
      findings += "\n";
    }
    // The other user's own files under free names are theirs to leave; what stands is the user's.
    for (const auto& [n, inode] : planted) {
      struct stat info {};
      if (::lstat((run.shared / n).c_str(), &info) == 0 && info.st_ino == inode) fs::remove(run.shared / n, error);
    }

    // After a kill the program comes to the set: qv-grid reads a shapefile; a GeoTIFF, which
    // none of the tools reads, meets the next export into the folder.
    test::ProcessResult read;
    bool refused = false;
    if (kill) {
      const std::vector<std::string> reader =
          kind.output == std::string("set.shp")
              ? AsUser({reader_, "--points=" + (run.shared / kind.output).string(), "--column=ROW", "--cell-size=200m",
                        "--out=" + (run.home / "read.ogs").string()})
              : Export({"--layer=Yield"}, run.shared / kNextExport);
      if (!test::RunWithin(60s, reader, Env(run), run.home.string(), (run.folder / "reader").string(), &read))
        findings += "the reader hung\n";
      refused = read.exitCode != 0;
      if (refused && read.err.empty()) findings += "the reader failed without a word\n";
    }
    auto own = [](const std::string& n) {
      return n.rfind(".quorvan-", 0) != 0 && n.rfind(".aside-", 0) != 0 && n != kNextExport;
    };
    const TFiles set = FilesOf(
        run.shared, [&](const std::string& n, const struct stat& info) { return own(n) && info.st_uid == kUser; });
    const TFiles others = FilesOf(
        run.shared, [&](const std::string& n, const struct stat& info) { return own(n) && info.st_uid != kUser; });
    if (!others.empty()) findings += "files of another user stand in the set:" + Names(others) + "\n";
    const bool isOld = set == oldSet_, isNew = set == newSet_;
    if (!kill && exported.exitCode == 0 && !isNew)
      findings += "the export said it wrote the set, which holds" + Names(set) + (isOld ? " (the old set)" : "") + "\n";
    if (!kill && exported.exitCode != 0 && !isOld)
      findings += "the export failed (" + exported.err + ") and left neither set whole:" + Names(set) + "\n";
    if (kill && !refused && !isOld && !isNew) {
      // The owner of a folder may rename or remove any name in it at any time, so a commit killed
      // after its private folder was moved aside cannot be found again by name, and no reader can
      // be promised a whole set there. What is promised is that nothing of the user's is lost:
      // each old member not in place is kept whole in the folder the owner moved.
      bool kept = act == TAct::Swap;
      if (kept) {
        std::set<std::string> aside;
        for (const auto& entry : fs::recursive_directory_iterator(run.shared, error))
          if (entry.path().lexically_relative(run.shared).string().rfind(".aside-", 0) == 0 &&
              entry.is_regular_file(error))
            aside.insert(Bytes(entry.path()));
        for (const auto& [n, bytes] : oldSet_)
          if (!(set.count(n) && set.at(n) == bytes) && !aside.count(bytes))
            kept = false;
      }
      if (!kept) findings += "after the kill the reader saw neither set whole:" + Names(set) + "\n";
    }
    // Not while another user's file (a FIFO would stop GDAL's probe for side files) stands there.
    if ((isOld || isNew) && others.empty()) {
      const std::string reading = GdalReading(run.shared / kind.output);
      if (reading != (isOld ? oldReading_ : newReading_)) findings += "GDAL reads " + reading + "\n";
    }
    if (!kill)
      for (const auto& entry : fs::directory_iterator(run.shared, error))
        if (entry.path().filename().string().rfind(".quorvan-", 0) == 0 &&
            !planted.count(entry.path().filename().string()))
          findings += "the export left " + entry.path().filename().string() + " behind\n";
    fs::remove_all(run.folder, error);
    return findings;
  }

  // Every point × {go on, killed} for Act; the number of combinations tried is printed.
  void Check(const TSetKind& kind, TAct act) {
    MakeSets(kind);
    if (HasFatalFailure()) return;
    const std::vector<TPoint> points = Points(kind, act == TAct::Swap);
    ASSERT_GE(points.size(), 4u) << "the commit's calls were not found";
    int combinations = 0, failed = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
      for (const bool kill : {false, true}) {
        const std::string findings = Combination(kind, points[i], int(i), act, kill);
        ++combinations;
        if (findings.empty()) continue;
        ++failed;
        ADD_FAILURE() << (kill ? "killed" : "going on") << " after " << points[i].call << " #" << points[i].n << ": "
                      << points[i].line << "\n"
                      << findings;
      }
    std::printf("%s, %s: %d combinations (%zu calls of the commit x {go on, killed}), %d failed\n", kind.name,
                act == TAct::Swap ? "private folder swapped" : "files, links and FIFOs planted and removed",
                combinations, points.size(), failed);
  }

  static inline test::ReachableCopy* copy_ = nullptr;
  static inline std::string exporter_, reader_, sample_;
  static inline std::vector<std::string> sanitizers_;
  fs::path root_;
  TFiles oldSet_, newSet_;
  std::string oldReading_, newReading_;
};

TEST_F(CommitModelCheck, ShapefileAgainstPlantedNames) { Check(kShapefile, TAct::Plant); }
TEST_F(CommitModelCheck, ShapefileAgainstASwappedPrivateFolder) { Check(kShapefile, TAct::Swap); }
TEST_F(CommitModelCheck, GeoTiffWithSideFilesAgainstPlantedNames) { Check(kGeoTiff, TAct::Plant); }
TEST_F(CommitModelCheck, GeoTiffWithSideFilesAgainstASwappedPrivateFolder) { Check(kGeoTiff, TAct::Swap); }

}  // namespace
}  // namespace quorvan
