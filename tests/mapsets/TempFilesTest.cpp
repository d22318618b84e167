// The private temporary folder, unique temporary names and file deletion.
#include "mapsets/io/TempFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <stdexcept>

#include "mapsets/io/PrivateTempFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

TEST(PrivateTempFolder, OneFolderOnlyTheUserCanEnter) {
  const QString folder = PrivateTempFolder();
  EXPECT_EQ(PrivateTempFolder(), folder);
  const QFileInfo info(folder);
  ASSERT_TRUE(info.isDir());
  EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  const auto perms = std::filesystem::status(folder.toStdString()).permissions();
  EXPECT_EQ(perms, std::filesystem::perms::owner_all);
}

TEST(PrivateTempFolder, RemovedWithItsContentsAtExit) {
  // A fresh process makes its folder below a parent folder of this test's and exits normally.
  test::TempFolder parent;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", parent.Path().c_str(), 1);
    execl(QV_TEMP_FOLDER_CHILD, QV_TEMP_FOLDER_CHILD, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the folder was not below TMPDIR, 4: no file in it, 127: no program";
  EXPECT_TRUE(std::filesystem::is_empty(parent.Path()));
}

// The start time of this process as /proc gives it (field 22 of its stat line).
std::string OwnStartTime() {
  std::ifstream in("/proc/self/stat");
  std::string line((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 0; i <= 19; ++i) fields >> field;
  return field;
}

TEST(PrivateTempFolder, FoldersOfProcessesThatAreGoneAreSwept) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string self = std::to_string(getpid());
  struct Case {
    const char* name;
    std::string owner;  // empty: no record
    bool swept;
  };
  const Case cases[] = {
      {"quorvan-dead01", std::to_string(dead) + " 12345\n", true},
      {"quorvan-reused", self + " 1\n", true},  // this process's id, another start: a reused id
      {"quorvan-alive1", self + " " + OwnStartTime() + "\n", false},
      {"quorvan-norecd", "", false},
      {"quorvan-badrec", "not a record\n", false},
      {"other-dead0001", std::to_string(dead) + " 12345\n", false},  // not a private folder's name
  };
  for (const Case& c : cases) {
    fs::create_directories(tmp / c.name / "op-x");
    Touch(tmp / c.name / "op-x" / "temp1.v");
    if (!c.owner.empty()) std::ofstream(tmp / c.name / "owner") << c.owner;
  }
  // A link to a dead process's folder is not followed.
  fs::create_directories(tmp / "elsewhere");
  std::ofstream(tmp / "elsewhere" / "owner") << std::to_string(dead) << " 12345\n";
  fs::create_directory_symlink(tmp / "elsewhere", tmp / "quorvan-link01");

  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(tmp / c.name), !c.swept) << c.name;
  EXPECT_TRUE(fs::exists(tmp / "elsewhere" / "owner"));
}

TEST(GetUniqueTempFileName, ReservesANameInThePrivateFolder) {
  const QString first = GetUniqueTempFileName();
  const QString second = GetUniqueTempFileName();
  EXPECT_NE(first, second);
  for (const QString& name : {first, second}) {
    const QFileInfo info(name);
    EXPECT_EQ(info.absolutePath(), PrivateTempFolder());
    EXPECT_TRUE(info.fileName().startsWith("~PV")) << name.toStdString();
    EXPECT_FALSE(info.fileName().contains('.')) << name.toStdString();
    EXPECT_FALSE(info.exists()) << "the caller adds its own extension";
    const QFileInfo reserved(name + ".tmp");
    EXPECT_TRUE(reserved.isFile());
    EXPECT_EQ(reserved.size(), 0);
  }
}

TEST(GetUniqueTempFileName, FailureIsAnErrorTheCallerSees) {
  // A plain file where the folder was: nothing can be made in it (even by the superuser).
  const std::string folder = PrivateTempFolder().toStdString();
  std::filesystem::remove_all(folder);
  Touch(folder);
  try {
    GetUniqueTempFileName();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("GetUniqueTempFileName: ", 0), 0u) << e.what();
  }
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(FileNameWithoutExt, Table) {
  struct Case {
    const char* path;
    const char* name;
  } const cases[] = {
      {"/tmp/quorvan-x/~PV1A.tmp", "~PV1A"},
      {"/data/field.v1/yield.v", "yield"},
      {"archive.tar.gz", "archive.tar"},
      {"/data/noext", "noext"},
      {"picture.jpeg", "picture"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
}

TEST(ShellDeleteFile, DeletesExactlyTheNamedFile) {
  test::TempFolder dir;
  Touch(dir / "temp1.v");
  Touch(dir / "temp2.v");
  std::filesystem::create_directory(dir / "sub");

  EXPECT_FALSE(ShellDeleteFile(Q(dir / "missing.v")));
  EXPECT_FALSE(ShellDeleteFile(Q(dir / "*.v"))) << "no wildcard expansion";
  EXPECT_FALSE(ShellDeleteFile(Q(dir / "temp?.v")));
  EXPECT_FALSE(ShellDeleteFile(Q(dir / "sub"))) << "files only";
  EXPECT_FALSE(ShellDeleteFile(QString()));
  EXPECT_TRUE(std::filesystem::exists(dir / "temp1.v"));
  EXPECT_TRUE(std::filesystem::exists(dir / "temp2.v"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));

  EXPECT_TRUE(ShellDeleteFile(Q(dir / "temp1.v")));
  EXPECT_FALSE(std::filesystem::exists(dir / "temp1.v"));
  EXPECT_TRUE(std::filesystem::exists(dir / "temp2.v"));

  // A name holding a wildcard character is a name like any other.
  Touch(dir / "a*b.v");
  EXPECT_TRUE(ShellDeleteFile(Q(dir / "a*b.v")));
  EXPECT_TRUE(std::filesystem::exists(dir / "temp2.v"));

  // A link is deleted, not what it points to.
  std::filesystem::create_symlink(dir / "temp2.v", dir / "link.v");
  EXPECT_TRUE(ShellDeleteFile(Q(dir / "link.v")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "link.v")));
  EXPECT_TRUE(std::filesystem::exists(dir / "temp2.v"));
}

}  // namespace
}  // namespace quorvan
