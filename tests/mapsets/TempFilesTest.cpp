// The private temporary folder, unique temporary names and file deletion.
#include "mapsets/io/TempFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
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

// Folders are judged by the lock on their record, never by a process id: a record no process
// holds is a dead process's, whatever it says; one held is a live process's.
TEST(PrivateTempFolder, FoldersOfProcessesThatAreGoneAreSwept) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  struct Case {
    const char* name;
    bool record, held;
    bool swept;
  };
  const Case cases[] = {
      {"quorvan-dead01", true, false, true},
      {"quorvan-alive1", true, true, false},
      {"quorvan-norecd", false, false, false},
      {"other-dead0001", true, false, false},  // not a private folder's name
  };
  std::vector<int> held;
  for (const Case& c : cases) {
    fs::create_directories(tmp / c.name / "op-x");
    Touch(tmp / c.name / "op-x" / "temp1.v");
    if (!c.record) continue;
    Touch(tmp / c.name / "owner");
    if (c.held) {
      held.push_back(::open((tmp / c.name / "owner").c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }
  }
  // A link to a dead process's folder is not followed.
  fs::create_directories(tmp / "elsewhere");
  Touch(tmp / "elsewhere" / "owner");
  fs::create_directory_symlink(tmp / "elsewhere", tmp / "quorvan-link01");

  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(tmp / c.name), !c.swept) << c.name;
  EXPECT_TRUE(fs::exists(tmp / "elsewhere" / "owner"));
  for (int fd : held) ::close(fd);
}

// A process in another PID namespace (a container, a sandbox) has ids that mean nothing here:
// its folder stays while it runs, and goes once it has been killed.
TEST(PrivateTempFolder, AFolderOfAProcessInAnotherPidNamespaceStaysWhileItRuns) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  int input[2], output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    execlp("unshare", "unshare", "--pid", "--fork", "--mount-proc", QV_TEMP_FOLDER_CHILD, "hold",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  std::string folder;
  char byte;
  while (::read(output[0], &byte, 1) == 1 && byte != '\n') folder += byte;
  ::close(output[0]);
  if (folder.empty()) {
    ::close(input[1]);
    int status = 0;
    waitpid(child, &status, 0);
    GTEST_SKIP() << "no new PID namespace here (unshare --pid --fork --mount-proc ended with status " << status
                 << "; it needs root or user namespaces)";
  }
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 0);
  EXPECT_TRUE(fs::is_directory(folder)) << "the folder of a running process was removed";

  ::close(input[1]);  // the process ends without removing its folder, as a killed one does
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 1);
  EXPECT_FALSE(fs::exists(folder));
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
