// The open map set: its lock serves its own save however the file is named, and only the
// document names the set.
#include "mapsets/io/MapSetDocument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <filesystem>
#include <functional>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/UndoHistory.h"
#include "platform/files/FileLock.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using End = TMapSetDocument::TSaveEnd;

QString Text(const fs::path& p) { return QString::fromStdString(p.string()); }

// Runs in Folder as the working directory, for relative names.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : started_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(started_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path started_;
};

class MapSetDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TGridSet set;
    set.SetGeometry(41.25, -96.5, 3, 2, 10);
    set.AddLayer(std::make_unique<TGrid>(set)).SetName(QStringLiteral("Elevation"));
    ASSERT_TRUE(SaveMapSet(set, Text(dir / "set.ogs")));
    fs::create_directory(dir / "sub");
    fs::create_symlink("set.ogs", dir / "link.ogs");
    fs::create_directory_symlink(dir.Path(), dir / "again");
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  test::TempFolder dir;
};

// A save under the lock a program holds never waits for that lock: the name it was locked by
// and the name it is saved under are one file, spelt either way.
TEST_F(MapSetDocumentTest, ALockServesTheSaveOfItsFileUnderAnySpelling) {
  const InFolder here(dir.Path());
  struct Case {
    fs::path locked, saved;
  };
  const Case cases[] = {
      {dir / "set.ogs", "set.ogs"},
      {"set.ogs", dir / "set.ogs"},
      {dir / "set.ogs", "sub/../set.ogs"},
      {dir / "set.ogs", "link.ogs"},
      {"link.ogs", dir / "set.ogs"},
      {dir / "set.ogs", dir / "again" / "set.ogs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locked.string() + " saved as " + c.saved.string());
    // A save that waited for its own lock would end when the progress note's Cancel is pressed.
    host.progress.cancelAfterSteps = 40;
    TMapSetDocument document;
    document.Lock(Text(c.locked));
    ASSERT_TRUE(document.Open(Text(c.locked)));
    document.Set().GetLayer(1).SetName(QStringLiteral("Height"));
    EXPECT_EQ(document.SaveAs(Text(c.saved)), End::Saved);
    EXPECT_EQ(document.FileName(), Text(c.saved));
    // The save put a new file in place; the lock still serves the next one.
    document.Set().GetLayer(1).SetName(QStringLiteral("Elevation"));
    EXPECT_EQ(document.Save(), End::Saved);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ogs")) << "the link stays a link";
  }
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
}

// Empty when another program cannot lock File; else what it found.
std::string LockedAgainstOthers(const fs::path& file) {
  return test::InChild([&] {
    const TFileLock other(file.string(), std::chrono::milliseconds(100));
    return other.Locked() ? "another program took the lock of " + file.string() + "\n" : std::string();
  });
}

// The lock a program holds keeps others from the file its saves put in place: a save renames
// a new file over the old one, and the lock goes with it, save after save, under any name.
TEST_F(MapSetDocumentTest, ALockKeepsOthersFromTheFileItsSaveWrote) {
  struct Case {
    const char* what;
    std::function<void(TMapSetDocument&)> lockAndSave;
    fs::path file;
  };
  const auto open = [&](TMapSetDocument& document) {
    document.Lock(Text(dir / "set.ogs"));
    ASSERT_TRUE(document.Open(Text(dir / "set.ogs")));
    document.Set().GetLayer(1).SetName(QStringLiteral("Height"));
  };
  const Case cases[] = {
      {"a save", [&](TMapSetDocument& d) { open(d); EXPECT_EQ(d.Save(), End::Saved); }, dir / "set.ogs"},
      {"a second save",
       [&](TMapSetDocument& d) {
         open(d);
         EXPECT_EQ(d.Save(), End::Saved);
         d.Set().GetLayer(1).SetName(QStringLiteral("Elevation"));
         EXPECT_EQ(d.Save(), End::Saved);
       },
       dir / "set.ogs"},
      {"a save through a link",
       [&](TMapSetDocument& d) { open(d); EXPECT_EQ(d.SaveAs(Text(dir / "link.ogs")), End::Saved); }, dir / "set.ogs"},
      {"a save as a new set",
       [&](TMapSetDocument& d) {
         d.LockNew(Text(dir / "new.ogs"));
         d.Set().SetGeometry(41.25, -96.5, 3, 2, 10);
         d.Set().AddLayer(std::make_unique<TGrid>(d.Set()));
         EXPECT_EQ(d.SaveAs(Text(dir / "new.ogs")), End::Saved);
         EXPECT_EQ(d.Save(), End::Saved);
       },
       dir / "new.ogs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.progress.cancelAfterSteps = 40;  // a save waiting for its own lock ends cancelled
    {
      TMapSetDocument document;
      c.lockAndSave(document);
      EXPECT_GT(fs::file_size(c.file), 0u) << "the saved set stands in the made file's place";
      EXPECT_EQ(LockedAgainstOthers(c.file), "");
    }
    EXPECT_NE(LockedAgainstOthers(c.file), "") << "the lock goes with the document";
  }
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
}

// A set the wizard or an import made has a name but no file; Open and SaveAs name it, and a
// save that did not happen leaves its old name.
TEST_F(MapSetDocumentTest, OnlyTheDocumentNamesItsSet) {
  TMapSetDocument document;
  EXPECT_EQ(document.FileName(), UntitledMapSetName);
  EXPECT_TRUE(document.IsNew());
  document.Set().SetGeometry(41.25, -96.5, 3, 2, 10);
  document.Set().AddLayer(std::make_unique<TGrid>(document.Set()));
  document.Create(QStringLiteral("Field"));
  EXPECT_EQ(document.Set().FileName(), "Field");
  EXPECT_TRUE(document.Set().IsNew());
  EXPECT_FALSE(document.Set().History().CanUndo()) << "a new set has nothing to undo";

  EXPECT_THROW(document.SaveAs(Text(dir / "no such folder" / "Field.ogs")), std::exception);
  EXPECT_EQ(document.FileName(), "Field");
  EXPECT_TRUE(document.IsNew());

  ASSERT_EQ(document.SaveAs(Text(dir / "Field.ogs")), End::Saved);
  EXPECT_EQ(document.Set().FileName(), Text(dir / "Field.ogs"));
  EXPECT_FALSE(document.IsNew());

  ASSERT_TRUE(document.Open(Text(dir / "set.ogs")));
  EXPECT_EQ(document.Set().FileName(), Text(dir / "set.ogs"));
  EXPECT_FALSE(document.Modified());
}

}  // namespace
}  // namespace quorvan
