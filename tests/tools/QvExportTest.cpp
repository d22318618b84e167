// qv-export as a process on the sample map set, against the Export menu's route on the same
// input (the raster dialog closed with OK after the same choices, the map set's vector export,
// the contour table): the same bytes in every file; GDAL/OGR opens what the tool wrote. Then
// the refusals: an output that exists, options a format does not take, unknown names.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <gdal.h>

#include "mapsets/io/MapFile.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/VectorFileKind.h"
#include "mapsets/options/ProgramTitle.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "shell/gridio/SendTo.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/QtFiles.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

const std::string kExportedSet = QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs";

class QvExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }

  test::ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), QV_EXPORT);
    return test::RunProcess(args, {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes",
                                   "XDG_CONFIG_HOME=" + Path("config")});
  }

  // The sample map set as the main window holds it after Open.
  void Load(TGridSet& set) {
    LoadMapSet(set, QString::fromStdString(kExportedSet));
  }

  // The file of Folder named Name in any case of letters (some writers spell extensions in
  // capitals), else Name there.
  std::string Found(const std::string& subfolder, const std::string& name) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder / subfolder))
      if (QString::fromStdString(entry.path().filename().string()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
        return entry.path().string();
    return Path(subfolder + "/" + name);
  }

  static QByteArray Bytes(const std::string& path) { return test::ReadAll(QString::fromStdString(path)); }

  test::TempFolder folder;
  host::FakeHost host;
};

// OGR's count of the features of a vector file, or -1 when it does not open it.
long long FeatureCount(const std::string& path) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (!ds) return -1;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  const long long count = layer ? OGR_L_GetFeatureCount(layer, 1) : -1;
  GDALClose(ds);
  return count;
}

// GDAL's size of a raster file: columns x rows, or 0 x 0 when it does not open it.
std::pair<int, int> RasterSize(const std::string& path) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
  if (!ds) return {0, 0};
  const std::pair<int, int> size{GDALGetRasterXSize(ds), GDALGetRasterYSize(ds)};
  GDALClose(ds);
  return size;
}

TEST_F(QvExport, EachExportWritesTheBytesOfTheWindowsRoute) {
  using TWindowRoute = std::function<void(TGridSet&, const QString& file)>;
  // The raster dialog for Layer in Format, with Choices made before OK.
  const auto rasterDialog = [](int format, std::function<void(TExpRasterDlg&)> choices) -> TWindowRoute {
    return [format, choices](TGridSet& set, const QString& file) {
      test::WhenShown<TExpRasterDlg>([choices](TExpRasterDlg& d) {
        choices(d);
        d.btnOK->click();
      });
      ASSERT_TRUE(ExportRasterLayer(nullptr, set, "Elevation", format, file));
    };
  };
  const auto vectorExport = [](TVectorFileKind kind, QStringList layers, bool regions) -> TWindowRoute {
    return [kind, layers, regions](TGridSet& set, const QString& file) {
      ASSERT_TRUE(set.ExportToMapFile(file, kind, layers, ProgramTitle, nullptr, regions));
    };
  };
  const QStringList all{"Elevation", "Soil Type", "Organic Matter", "Yield"};
  struct Case {
    std::vector<std::string> options;
    std::string file;                 // as given to both routes
    std::vector<std::string> written;  // the files compared
    TWindowRoute window;
    bool raster;
    long long features;  // for a vector file: what OGR counts
  } cases[] = {
      {{"--layer=Elevation", "--format=GeoTIFF"}, "relief.tif", {"relief.tif"}, rasterDialog(6, [](TExpRasterDlg&) {}), true, 0},
      {{"--layer=elevation", "--format=cog"}, "cog", {"cog.tif"}, rasterDialog(7, [](TExpRasterDlg&) {}), true, 0},
      {{"--layer=Elevation", "--null=-1", "--values-per-line=7"},
       "esri.asc",
       {"esri.asc"},
       rasterDialog(2,
                    [](TExpRasterDlg& d) {
                      d.cboNull->setEditText("-1");
                      d.cboCols->setEditText("7");
                    }),
       true,
       0},
      {{"--layer=Elevation", "--format=Surfer"}, "surfer", {"surfer.grd"}, rasterDialog(1, [](TExpRasterDlg&) {}), true, 0},
      {{"--layer=Elevation", "--format=Point", "--with-commas", "--lower-left", "--null=SURFER_NULL"},
       "points.txt",
       {"points.txt"},
       rasterDialog(4,
                    [](TExpRasterDlg& d) {
                      d.chkWithCommas->setChecked(true);
                      d.chkOrigin->setChecked(true);
                      d.cboNull->setEditText("SURFER_NULL");
                    }),
       false,
       0},
      {{"--layer=Elevation,Yield"},
       "cells.shp",
       {"cells.shp", "cells.shx", "cells.dbf", "cells.prj"},
       vectorExport(kShapefile, {"Elevation", "Yield"}, false),
       false,
       1091},
      {{"--as=regions", "--format=MapInfo"},
       "squares.tab",
       {"squares.tab", "squares.dat", "squares.map", "squares.id"},
       vectorExport(kMapInfoTable, all, true),
       false,
       1091},
      {{"--layer=Yield"}, "cells.mif", {"cells.mif", "cells.mid"}, vectorExport(kMapInfoInterchange, {"Yield"}, false), false, 1091},
      {{}, "cells.csv", {"cells.csv"}, vectorExport(kCommaSeparated, all, false), false, 0},
      {{"--layer=Soil Type"}, "soil.dbf", {"soil.dbf"}, vectorExport(kDBase, {"Soil Type"}, false), false, 0},
      {{"--layer=Elevation", "--format=Contours"},
       "contours",
       {"contours.tab", "contours.dat", "contours.map", "contours.id"},
       [](TGridSet& set, const QString& file) { ExportLayerContours(nullptr, set, {"Elevation"}, file, DefaultThemeForLayer); },
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::create_directories(folder / "cli");
    std::filesystem::create_directories(folder / "window");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {kExportedSet, Path("cli/" + c.file)});
    const test::ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    {
      THeadlessMapSetWindows windows;
      ScopedMapSetWindows installed(windows);
      TGridSet set;
      Load(set);
      c.window(set, QString::fromStdString(Path("window/" + c.file)));
    }
    for (const std::string& file : c.written) {
      const QByteArray cli = Bytes(Found("cli", file));
      EXPECT_FALSE(cli.isEmpty()) << file;
      EXPECT_EQ(cli, Bytes(Found("window", file))) << file;
    }
    if (c.raster) EXPECT_EQ(RasterSize(Found("cli", c.written.front())), std::make_pair(40, 30));
    if (c.features > 0) EXPECT_EQ(FeatureCount(Found("cli", c.written.front())), c.features);
    std::filesystem::remove_all(folder / "cli");
    std::filesystem::remove_all(folder / "window");
  }
}

TEST_F(QvExport, VrmlIsTheLayerUnderItsOwnTheme) {
  const test::ProcessResult r = Run({"--layer=Elevation", kExportedSet, Path("field.wrl")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  Load(set);
  // The sample's layers have their own themes, which their chart windows show.
  ASSERT_GT(set.GetLayer(1).Theme().GetRangeCount(), 0);
  set.GetLayer(1).SaveVrml(QString::fromStdString(Path("window")), set.GetLayer(1).Theme());
  EXPECT_TRUE(Bytes(Path("field.wrl")).startsWith("#VRML V2.0"));
  EXPECT_EQ(Bytes(Path("field.wrl")), Bytes(Path("window.wrl")));
}

TEST_F(QvExport, RefusalsExitTwoAndWriteNothing) {
  const std::string existing = Path("old.tif");
  {
    QFile file(QString::fromStdString(existing));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
  }
  const std::string shp = Path("old.shp");
  QFile(QString::fromStdString(Path("old.dbf"))).open(QIODevice::WriteOnly);  // a sibling the export would replace
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--layer=Elevation", kExportedSet, existing}, "old.tif exists; --overwrite replaces it"},
      {{"--layer=Elevation", kExportedSet, shp}, "old.dbf exists; --overwrite replaces it"},
      {{"--layer=Elevation", kExportedSet, Path("a.txt")}, "the format of"},
      {{"--format=Nope", kExportedSet, Path("a")}, "--format=Nope is not a format"},
      {{"--format=MIG", "--layer=Elevation", kExportedSet, Path("a")}, "MapInfo grid files (.mig) are not supported"},
      {{"--layer=Elevation", "--null=-1", kExportedSet, Path("a.tif")}, "--null is not an option of the GeoTIFF format"},
      {{"--layer=Elevation", "--null=abc", kExportedSet, Path("a.asc")}, "Invalid floating point number."},
      {{"--layer=Elevation", "--with-commas", kExportedSet, Path("a.asc")}, "separates its values with blanks"},
      {{kExportedSet, Path("a.tif")}, "the GeoTIFF format takes one layer: give it with --layer=NAME"},
      {{"--layer=Height", kExportedSet, Path("a.tif")}, "has no layer \"Height\"; its layers: Elevation, Soil Type"},
      {{"--as=regions", kExportedSet, Path("a.csv")}, "--as is an option of the MapInfo, Shapefile and MIF formats only"},
      {{"--null=1", kExportedSet, Path("a.csv")}, "--null is an option of the raster formats only"},
      {{kExportedSet, Path("missing.ogs"), "x"}, "expected <map set.ogs> <output file>"},
      {{Path("missing.ogs"), Path("a.csv")}, "missing.ogs"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
  }
  EXPECT_EQ(Bytes(existing), "keep me");
  for (const char* made : {"a.tif", "a.asc", "a.csv", "a.txt", "a.tab", "old.shp"})
    EXPECT_FALSE(std::filesystem::exists(Path(made))) << made;

  // --overwrite replaces it.
  const test::ProcessResult r = Run({"--overwrite", "--layer=Elevation", kExportedSet, existing});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(RasterSize(existing), std::make_pair(40, 30));

  const test::ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part : {"--format=NAME", "--layer=NAME[,NAME...]", "--overwrite", "(default: points)",
                           "qv-export Field.ogs --layer=Relief --format=GeoTIFF relief.tif"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// Outputs named as the program's own files beside a destination are refused: nothing written,
// no commit's record left, a message naming the rule.
TEST_F(QvExport, TheProgramsOwnNamesAreRefused) {
  for (const char* output : {".quorvan-x.shp", ".quorvan-x.asc"}) {
    SCOPED_TRACE(output);
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directories(out);
    const test::ProcessResult r = Run({"--layer=Elevation", kExportedSet, (out / output).string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("names beginning \".quorvan-\" are kept for the program's own files"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
    std::filesystem::remove_all(out);
  }
}

// A relative output is the working directory's, as for any command-line tool, and the check
// for an existing file looks there too: a file of that name beside the map set is not touched.
TEST_F(QvExport, ARelativeOutputIsInTheWorkingDirectory) {
  std::filesystem::create_directories(folder / "set");
  std::filesystem::create_directories(folder / "work");
  std::filesystem::copy_file(kExportedSet, folder / "set" / "Sample.ogs");
  for (const char* name : {"relief.asc", "relief.tif"}) {
    SCOPED_TRACE(name);
    const std::string beside = Path(std::string("set/") + name), written = Path(std::string("work/") + name);
    {
      QFile file(QString::fromStdString(beside));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("keep me");
    }
    const auto run = [&] {
      return test::RunProcess({QV_EXPORT, "--layer=Elevation", "../set/Sample.ogs", name},
                              {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes", "XDG_CONFIG_HOME=" + Path("config")},
                              Path("work"));
    };
    test::ProcessResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(RasterSize(written), std::make_pair(40, 30));
    EXPECT_EQ(Bytes(beside), "keep me");
    EXPECT_NE(r.err.find(written + " written"), std::string::npos) << r.err;
    // Now the working directory's file exists: it is named in full and kept.
    const QByteArray first = Bytes(written);
    r = run();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(written + " exists; --overwrite replaces it"), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(written), first);
  }
}

// The entries of Folder, hidden ones too, by name with their bytes ("<folder>" for a folder).
std::map<std::string, QByteArray> EntriesOf(const std::filesystem::path& folder) {
  std::map<std::string, QByteArray> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    entries[entry.path().filename().string()] =
        entry.is_directory() ? QByteArray("<folder>") : test::ReadAll(QString::fromStdString(entry.path().string()));
  return entries;
}

std::string NamesOf(const std::map<std::string, QByteArray>& entries) {
  std::string names;
  for (const auto& [name, bytes] : entries) names += " " + name;
  return names;
}

// An export over an old set (a shapefile; a GeoTIFF with its categories' sidecar, replaced by
// one without) killed at each rename, link or removal it makes (strace's fault injection), then
// another export into the folder: the set is the old one or the new one, whole, and nothing of
// the killed run is left beside it.
TEST_F(QvExport, AnExportKilledPartWayLeavesTheOldSetOrTheNewWhole) {
  namespace fs = std::filesystem;
  if (const std::string why = test::WhyNoFaultInjection(); !why.empty()) GTEST_SKIP() << why;
  // Each run's temporary folder is its own: a sweep there would count among its calls.
  auto env = [&](const fs::path& work) {
    fs::create_directories(work.string() + ".tmp");
    return std::vector<std::string>{"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes",
                                    "XDG_CONFIG_HOME=" + Path("config"), "TMPDIR=" + work.string() + ".tmp"};
  };
  auto command = [](std::vector<std::string> options, const std::string& output) {
    options.insert(options.begin(), {QV_EXPORT, "--overwrite"});
    options.insert(options.end(), {kExportedSet, output});
    return options;
  };
  const struct {
    const char* name;
    std::vector<std::string> old, now;
    const char* output;
  } cases[] = {
      {"shapefile", {"--layer=Elevation"}, {"--layer=Yield", "--as=regions"}, "set.shp"},
      {"GeoTIFF and its sidecar", {"--layer=Soil Type"}, {"--layer=Elevation"}, "set.tif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path old = folder / c.name / "old", now = folder / c.name / "new";
    fs::create_directories(old);
    fs::create_directories(now);
    ASSERT_EQ(test::RunProcess(command(c.old, c.output), env(old), old.string()).exitCode, 0);
    ASSERT_EQ(test::RunProcess(command(c.now, c.output), env(now), now.string()).exitCode, 0);
    const auto oldSet = EntriesOf(old), newSet = EntriesOf(now);
    ASSERT_NE(oldSet, newSet);
    int kills = 0;
    auto withOldSet = [&](const fs::path& work) {
      fs::create_directories(work);
      for (const auto& [name, bytes] : oldSet) fs::copy_file(old / name, work / name);
    };
    for (const char* call : {"renameat", "linkat", "unlinkat"}) {
      // A run to its end counts the calls, and puts the new set in place.
      const fs::path counted = folder / c.name / (std::string(call) + "-all");
      withOldSet(counted);
      const int calls =
          test::CallsMade(call, command(c.now, c.output), Path(std::string(c.name) + "/" + call + ".trace"),
                          env(counted), counted.string());
      ASSERT_GT(calls, 0) << call;
      EXPECT_TRUE(EntriesOf(counted) == newSet) << "the folder holds" << NamesOf(EntriesOf(counted));
      // Killed at each call, four at a time, each in a folder of its own.
      auto killedAt = [&](int n) -> std::string {
        const fs::path work = folder / c.name / (std::string(call) + "-" + std::to_string(n));
        withOldSet(work);
        const test::TInjectedRun run = test::RunKilledAt(call, n, command(c.now, c.output), env(work), work.string());
        if (!run.killed) return "not killed (exit status " + std::to_string(run.result.exitCode) + "): " + run.result.err;
        // The next run that writes into the folder.
        if (test::RunProcess(command({"--layer=Yield"}, "other.csv"), env(work), work.string()).exitCode != 0)
          return "the next export failed";
        auto left = EntriesOf(work);
        left.erase("other.csv");
        return left == oldSet || left == newSet ? std::string() : "neither set whole:" + NamesOf(left);
      };
      for (int first = 1; first <= calls; first += 4) {
        std::vector<std::future<std::string>> runs;
        for (int n = first; n <= std::min(calls, first + 3); ++n) runs.push_back(std::async(std::launch::async, killedAt, n));
        for (int n = first; n <= std::min(calls, first + 3); ++n) {
          const std::string outcome = runs[std::size_t(n - first)].get();
          EXPECT_EQ(outcome, "") << "killed at " << call << " #" << n;
          kills += outcome.empty();
        }
      }
    }
    EXPECT_GE(kills, 6);
  }
}

// An export over an old set killed at each rename it makes, then a reader of the set before any
// other write into the folder: qv-grid gridding the shapefile's points, IMPORT of the GeoTIFF
// whose categories' sidecar the new one has not. The reader reads the old set or the new one
// whole, the same as it reads each (their grids or map sets byte for byte), or refuses naming
// the commit's record; it never reads a mixture.
TEST_F(QvExport, AReaderOfASetAnExportLeftPartWayReadsOneSetWholeOrRefuses) {
  namespace fs = std::filesystem;
  if (const std::string why = test::WhyNoFaultInjection(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> env{"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes",
                                     "XDG_CONFIG_HOME=" + Path("config")};
  auto exportTo = [](std::vector<std::string> options, const std::string& output) {
    options.insert(options.begin(), {QV_EXPORT, "--overwrite"});
    options.insert(options.end(), {kExportedSet, output});
    return options;
  };
  const struct {
    const char* name;
    const char* work;  // the folder's name, which the steps' syntax takes unquoted
    std::vector<std::string> old, now;
    const char* output;
    // The reader in Work, and the file it writes what it read into.
    std::function<std::vector<std::string>(const fs::path& work)> reader;
    const char* product;
  } cases[] = {
      {"shapefile gridded",
       "shapefile",
       {"--layer=Yield"},
       {"--layer=Yield", "--as=regions"},
       "set.shp",
       [](const fs::path& work) {
         return std::vector<std::string>{QV_GRID, "--points=" + (work / "set.shp").string(), "--column=Yield",
                                         "--method=idw", "--out=" + (work / "grid.ogs").string()};
       },
       "grid.ogs"},
      {"GeoTIFF and its sidecar imported",
       "geotiff",
       {"--layer=Soil Type"},
       {"--layer=Elevation"},
       "set.tif",
       [](const fs::path& work) {
         fs::copy_file(kExportedSet, work / "map.ogs", fs::copy_options::overwrite_existing);
         return std::vector<std::string>{QV_EVAL, (work / "map.ogs").string(),
                                         "IMPORT(set.tif,RASTER,-9999,NEAREST,NewMap)"};
       },
       "map.ogs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = folder / (std::string("read-") + c.work);
    const fs::path old = base / "old", now = base / "new";
    fs::create_directories(old);
    fs::create_directories(now);
    ASSERT_EQ(test::RunProcess(exportTo(c.old, c.output), env, old.string()).exitCode, 0);
    ASSERT_EQ(test::RunProcess(exportTo(c.now, c.output), env, now.string()).exitCode, 0);
    const auto oldSet = EntriesOf(old), newSet = EntriesOf(now);
    // What the reader makes of each set whole.
    auto read = [&](const fs::path& work) {
      const test::ProcessResult run = test::RunProcess(c.reader(work), env, work.string());
      // The folder's name, which the product may record, is no part of what was read.
      QByteArray product = run.exitCode == 0 ? test::ReadAll(QString::fromStdString((work / c.product).string())) : "";
      return std::make_pair(run, product.replace(QByteArray::fromStdString(work.string()), "<folder>"));
    };
    const auto oldWhole = read(old), newWhole = read(now);
    const test::ProcessResult &oldRun = oldWhole.first, &newRun = newWhole.first;
    const QByteArray &oldRead = oldWhole.second, &newRead = newWhole.second;
    ASSERT_EQ(oldRun.exitCode, 0) << oldRun.err;
    ASSERT_EQ(newRun.exitCode, 0) << newRun.err;
    ASSERT_NE(oldRead, newRead);
    auto withOldSet = [&](const fs::path& work) {
      fs::create_directories(work);
      for (const auto& [name, bytes] : oldSet)
        if (name != c.product) fs::copy_file(old / name, work / name);
    };
    // The commit replaces members by renameat and removes those the new set lacks by unlinkat.
    for (const std::string call : {"renameat", "unlinkat"}) {
      const fs::path counted = base / (call + "-all");
      withOldSet(counted);
      const int calls =
          test::CallsMade(call, exportTo(c.now, c.output), (base / (call + ".trace")).string(), env, counted.string());
      ASSERT_GT(calls, 0) << call;
      auto killedAt = [&](int n) -> std::string {
        const fs::path work = base / (call + "-" + std::to_string(n));
        withOldSet(work);
        const test::TInjectedRun run = test::RunKilledAt(call, n, exportTo(c.now, c.output), env, work.string());
        if (!run.killed) return {};  // past its last such call: nothing is part-way
        const auto [reader, product] = read(work);
        if (reader.exitCode != 0)
          return reader.err.find(".quorvan-") != std::string::npos ? std::string()
                                                                     : "refused without naming the record: " + reader.err;
        return product == oldRead || product == newRead ? std::string() : "read a mixture of the two sets";
      };
      for (int first = 1; first <= calls; first += 4) {
        std::vector<std::future<std::string>> runs;
        for (int n = first; n <= std::min(calls, first + 3); ++n)
          runs.push_back(std::async(std::launch::async, killedAt, n));
        for (int n = first; n <= std::min(calls, first + 3); ++n)
          EXPECT_EQ(runs[std::size_t(n - first)].get(), "") << "killed at " << call << " #" << n;
      }
    }
  }
}

// A commit whose renames fail part-way (a failing disk: every rename from the third of the
// members' on) cannot put back what it moved aside either: the message says so, and the next
// export into the folder puts the old set back whole, with nothing left beside it.
TEST_F(QvExport, AnExportThatCannotPutTheOldSetBackSaysSoAndTheNextRunDoes) {
  namespace fs = std::filesystem;
  if (const std::string why = test::WhyNoFaultInjection(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> env{"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes",
                                     "XDG_CONFIG_HOME=" + Path("config"), "TMPDIR=" + Path("")};
  const fs::path work = folder / "work";
  fs::create_directories(work);
  auto exportTo = [&](const char* layer, const char* output) {
    return std::vector<std::string>{QV_EXPORT, "--overwrite", layer, kExportedSet, output};
  };
  ASSERT_EQ(test::RunProcess(exportTo("--layer=Elevation", "set.shp"), env, work.string()).exitCode, 0);
  const auto oldSet = EntriesOf(work);
  const test::ProcessResult failed =
      test::RunFailingFrom("renameat", 4, "EIO", exportTo("--layer=Yield", "set.shp"), env, work.string());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("could not all be put back yet"), std::string::npos) << failed.err;
  ASSERT_EQ(test::RunProcess(exportTo("--layer=Yield", "other.csv"), env, work.string()).exitCode, 0);
  auto left = EntriesOf(work);
  left.erase("other.csv");
  EXPECT_TRUE(left == oldSet) << "the folder holds" << NamesOf(left);
}

}  // namespace
}  // namespace quorvan
