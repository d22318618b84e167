// A reader's look for commits of the set it reads: one under way (here: this process's own, whose
// record it holds) refuses the read naming its folder; a finished commit, a commit of another set
// and a folder without any record let it read, and none of them is touched.

#include "platform/files/PendingCommit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/CommitRecord.h"
#include "platform/files/PrivateFolder.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

TEST(PendingCommit, OnlyAnUnfinishedCommitOfTheSetRefusesItsRead) {
  const struct {
    const char* name;
    std::vector<const char*> members;  // beside the files read; none: no record at all
    bool done;
    bool refused;
  } cases[] = {
      {"no commit", {}, false, false},
      {"a commit of the set under way", {"field.shp", "field.dbf"}, false, true},
      {"a commit of one sidecar of the set", {"field.shp.xml", "other.tif"}, false, true},
      {"the set's names in capitals", {"FIELD.DBF", "FIELD.SHX"}, false, true},
      {"a finished commit of the set", {"field.shp", "field.dbf"}, true, false},
      {"a commit of another set", {"fields.shp", "field2.dbf", "fieldshp"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    for (const char* name : {"field.shp", "field.shx", "field.dbf"}) std::ofstream(folder / name) << name;
    TPrivateFolder staging(folder.Path().string(), TFolderUse::Staging);
    ASSERT_TRUE(staging.Made()) << staging.Failure();
    std::vector<TCommitMember> members;
    for (const char* name : c.members) members.push_back({(folder / name).string(), {}, 1, 2});
    std::string failure;
    if (!members.empty()) ASSERT_TRUE(WriteCommitRecord(staging.Path(), members, &failure)) << failure;
    if (c.done) ASSERT_TRUE(MarkCommitted(staging.Path(), &failure)) << failure;
    for (const char* read : {"field.shp", "field.dbf"}) {
      const std::string why = SettlePendingCommit((folder / read).string());
      if (c.refused)
        EXPECT_NE(why.find(staging.Path()), std::string::npos) << read << ": " << why;
      else
        EXPECT_EQ(why, "") << read;
    }
    EXPECT_EQ(HoldsCommitRecord(staging.Path()), !members.empty()) << "the record stays for its maker";
    EXPECT_TRUE(fs::exists(folder / "field.dbf"));
    RemoveCommitRecord(staging.Path());
  }
}

}  // namespace
}  // namespace quorvan
