// The files the program saves through one checked routine: a failed write (a full disk, a file
// size limit) never replaces the old file and is never reported as success; a read-modify-save
// of a map set is locked against another program's, and a save asks before it overwrites a
// file that another program changed since it was read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QFile>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/MapSetDocument.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/io/WindowsTextFile.h"
#include "mapsets/model/GridSet.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/IniFile.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/mapsets/LayerViewChanges.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
namespace wf = test::write_failure;

QString PathText(const fs::path& p) { return QString::fromStdString(p.string()); }

// A map set of 60 x 60 cells in two layers: some 100 KB of text.
void BuildSet(TGridSet& set) {
  set.SetGeometry(41.25, -96.5, 60, 60, 10);
  for (const char* name : {"Elevation", "Yield"}) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    test::ChangeView(layer, [](TChartOptions& o) { o.SetDefaults(); });
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= 60; ++c)
      for (int r = 1; r <= 60; ++r) edit.Cells()[c][r] = c * 1.25 + r / 3.0;
  }
}

// Each saver writes its file into the folder and answers 0 when it says it saved it.
struct Saver {
  const char* name;
  const char* file;
  std::function<bool(const fs::path&)> save;
};

const Saver kSavers[] = {
    {"map set", "set.ogs",
     [](const fs::path& file) {
       host::FakeHost host;
       test::FakeMapSetWindows windows;
       TGridSet set;
       BuildSet(set);
       try {
         return SaveMapSet(set, PathText(file)).has_value();
       } catch (const EInOutError&) {
         return false;
       }
     }},
    {"INI file", "Shading.Ini",
     [](const fs::path& file) {
       IniFile ini(PathText(file));
       for (int i = 0; i < 2000; ++i) ini.WriteString("Theme" + QString::number(i), "Ranges", "0,1,2,3,4,5,6,7,8,9");
       return ini.UpdateFile();
     }},
    {"workspace", "Field.wor",
     [](const fs::path& file) {
       QStringList lines;
       for (int i = 0; i < 4000; ++i) lines << QStringLiteral("Open Table \"Layer %1\" As L%1 Interactive").arg(i);
       try {
         SaveWindowsTextFile(PathText(file), lines);
         return true;
       } catch (const EInOutError&) {
         return false;
       }
     }},
    {"VRML", "Elevation.wrl",
     [](const fs::path& file) {
       TGridSet set;
       BuildSet(set);
       test::ChangeTheme(set.GetLayer(1), [](TGridTheme& theme) {
         TRangeItem& range = theme.AddRange();
         range.SetMinValue(0);
         range.SetMaxValue(1000);
         range.SetColor(0xFF);
       });
       try {
         QString name = PathText(file);
         name.chop(4);  // the writer adds ".wrl"
         set.GetLayer(1).SaveVrml(name, set.GetLayer(1).Theme());
         return true;
       } catch (const EInOutError&) {
         return false;
       }
     }},
};

TEST(Saves, AFailedWriteNeverReplacesTheFileNorReportsSuccess) {
  for (const Saver& s : kSavers) {
    SCOPED_TRACE(s.name);
    test::ExpectResultsSurviveWriteFailure({s.file}, [&s](const fs::path& folder) {
      return s.save(folder / s.file) ? 0 : 1;
    });
  }
}

TEST(Saves, TheReasonOfAFullDiskIsGiven) {
  test::TempFolder dir;
  const std::string answer = test::InChild([&] {
    host::FakeHost host;
    test::FakeMapSetWindows windows;
    TGridSet set;
    BuildSet(set);
    if (!test::write_failure::MountSmallDisk(dir.Path(), 16)) return std::string("unavailable");
    try {
      SaveMapSet(set, PathText(dir / "set.ogs"));
      return std::string("saved");
    } catch (const EInOutError& e) {
      return std::string(e.what());
    }
  });
  if (answer == "unavailable") GTEST_SKIP() << "no private mount namespace here";
  EXPECT_NE(answer.find("set.ogs\": the disk is full"), std::string::npos) << answer;
}

// The cells of a big set are written while the next rows are formatted: a write that fails
// there, at the start, in the middle or near the end, still stops the save with its reason
// and leaves the old file as it was.
TEST(Saves, AWriteFailingWhileLaterRowsAreFormattedStopsTheSave) {
  test::TempFolder dir;
  const fs::path file = dir / "big.ogs";
  for (const rlim_t limit : {rlim_t(64) << 10, rlim_t(3) << 20, rlim_t(60) << 20}) {
    SCOPED_TRACE(limit);
    ASSERT_TRUE(test::write_failure::WriteBytes(file, test::write_failure::OldBytes("big.ogs")));
    const std::string answer = test::InChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      host::FakeHost host;
      test::FakeMapSetWindows windows;
      TGridSet set;
      // Some 5 million values in three layers: several rounds of text.
      set.SetGeometry(41.25, -96.5, 1300, 1300, 10);
      for (const char* name : {"A", "B", "C"}) {
        TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
        layer.SetName(name);
        const TGrid::TEdit edit = layer.Edit();
        for (int c = 1; c <= 1300; ++c)
          for (int r = 1; r <= 1300; ++r) edit.Cells()[c][r] = c * 1.25 + r / 3.0;
      }
      const rlimit sizeLimit{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
      try {
        return SaveMapSet(set, PathText(file)) ? std::string("saved") : std::string("not saved");
      } catch (const EInOutError& e) {
        return std::string(e.what());
      }
    });
    EXPECT_NE(answer.find("big.ogs\": the file would exceed the size limit"), std::string::npos) << answer;
    EXPECT_EQ(test::write_failure::FileBytes(file), test::write_failure::OldBytes("big.ogs"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  }
}

unsigned ModeOf(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(Saves, AMapSetKeepsItsPermissions) {
  host::FakeHost host;
  test::FakeMapSetWindows windows;
  test::TempFolder dir;
  TGridSet set;
  BuildSet(set);
  ASSERT_TRUE(SaveMapSet(set, PathText(dir / "set.ogs")));
  ::chmod((dir / "set.ogs").c_str(), 0640);
  ASSERT_TRUE(SaveMapSet(set, PathText(dir / "set.ogs")));
  EXPECT_EQ(ModeOf(dir / "set.ogs"), 0640u);
  // A read-only set stays read-only and unchanged, whoever saves it.
  wf::WriteBytes(dir / "set.ogs", "read-only");
  ::chmod((dir / "set.ogs").c_str(), 0444);
  EXPECT_THROW(SaveMapSet(set, PathText(dir / "set.ogs")), EInOutError);
  EXPECT_EQ(ModeOf(dir / "set.ogs"), 0444u);
  EXPECT_EQ(wf::FileBytes(dir / "set.ogs"), "read-only");
}

class ChangedOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSet(document.Set());
    ASSERT_EQ(document.SaveAs(File()), TMapSetDocument::TSaveEnd::Saved);
  }
  QString File() const { return PathText(dir / "set.ogs"); }
  host::FakeHost host;
  test::FakeMapSetWindows windows;
  test::TempFolder dir;
  TMapSetDocument document;
};

TEST_F(ChangedOnDisk, NothingIsAskedWhileTheFileIsTheOneSavedOrRead) {
  EXPECT_FALSE(document.ChangedOnDisk());
  TMapSetDocument read;
  ASSERT_TRUE(read.Open(File()));
  EXPECT_FALSE(read.ChangedOnDisk());
  EXPECT_EQ(read.Save(), TMapSetDocument::TSaveEnd::Saved);
  EXPECT_EQ(AskAboutChangedMapSet(File(), TFileStamp{}), std::nullopt);  // never read from a file
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(ChangedOnDisk, AFileAnotherProgramSavedAsksReloadOverwriteOrSaveAs) {
  // Another program's save: a new file put in place.
  TGridSet other;
  BuildSet(other);
  ASSERT_TRUE(SaveMapSet(other, File()));
  EXPECT_TRUE(document.ChangedOnDisk());
  using End = TMapSetDocument::TSaveEnd;
  const std::pair<int, End> answers[] = {{0, End::Reload}, {2, End::SaveAs}, {-1, End::Cancelled}, {1, End::Saved}};
  for (const auto& [choice, end] : answers) {
    host.prompts.choices.push_back(choice);
    EXPECT_EQ(document.Save(), end);
  }
  ASSERT_EQ(host.prompts.messages.size(), 4);
  EXPECT_EQ(host.prompts.messages[0].choices, QStringList({"Reload", "Overwrite", "Save As"}));
  EXPECT_TRUE(host.prompts.messages[0].text.contains("has been changed by another program"));
  // Once saved here, the file is this set's again.
  EXPECT_FALSE(document.ChangedOnDisk());
  EXPECT_EQ(document.Save(), End::Saved);
  EXPECT_EQ(host.prompts.messages.size(), 4);
}

// flock's locks of two opens conflict even within one process: this one stands in for another.
TEST_F(ChangedOnDisk, ALockHeldElsewhereStopsTheSaveWithAMessage) {
  const TFileLock other((dir / "set.ogs").string(), std::chrono::milliseconds(0));
  ASSERT_TRUE(other.Locked());
  try {
    TMapSetLock lock(File(), std::chrono::milliseconds(100));
    ADD_FAILURE() << "locked twice";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("set.ogs\" cannot be changed now: another program is saving it"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace quorvan
