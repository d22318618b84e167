// The private temporary folder, unique temporary names and file deletion.
#include "mapsets/io/TempFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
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
#include "tests/support/FaultInjection.h"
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

// A process of the helper program holding its private folder below Parent until it is let go,
// in a PID namespace of its own when asked (and the system allows). Let go, it ends without
// removing its folder, as a killed process does.
class THolder {
 public:
  explicit THolder(const std::filesystem::path& parent, bool ownPidNamespace = false) {
    int input[2], output[2];
    // Close-on-exec: a holder started later must not keep this one's input open.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ::dup2(input[0], 0);
      ::dup2(output[1], 1);
      for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
      setenv("TMPDIR", parent.c_str(), 1);
      if (ownPidNamespace)
        execlp("unshare", "unshare", "--pid", "--fork", "--mount-proc", QV_TEMP_FOLDER_CHILD, "hold",
               static_cast<char*>(nullptr));
      else
        execl(QV_TEMP_FOLDER_CHILD, QV_TEMP_FOLDER_CHILD, "hold", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    char byte;
    while (::read(output[0], &byte, 1) == 1 && byte != '\n') folder_ += byte;
    ::close(output[0]);
  }
  ~THolder() { LetGo(); }

  // Empty when the process could not make its folder.
  const std::string& Folder() const { return folder_; }
  pid_t Pid() const { return pid_; }
  // The process's exit status.
  int LetGo() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ > 0) ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1, status_ = 0;
  std::string folder_;
};

// Folders are judged by the lock on their record, never by a process id: a record no process
// holds is a dead process's, whatever it says; one held is a live process's. Only a record this
// program wrote makes a folder its own: a user's folder of a matching name stays, whatever it
// holds, and so does what a link leads to.
TEST(PrivateTempFolder, OnlyFoldersOfProcessesThatAreGoneAreSwept) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  THolder dead(tmp.Path()), alive(tmp.Path()), reused(tmp.Path());
  ASSERT_FALSE(dead.Folder().empty());
  ASSERT_FALSE(alive.Folder().empty());
  ASSERT_FALSE(reused.Folder().empty());
  dead.LetGo();
  reused.LetGo();
  // A killed process whose id this one has now (a container's first process, run after run).
  const fs::path sameId = tmp / ("quorvan-" + std::to_string(::getpid()) + "-1-Qr90St");
  fs::rename(reused.Folder(), sameId);
  const struct {
    const char* name;
    const char* record;  // a file "owner" or ".quorvan-owner" and what it says; none when empty
    const char* text;
  } users[] = {
      {"quorvan-notes", "owner", "my notes"},
      {"quorvan-4242-Ab12Cd", ".quorvan-owner", "my notes"},
      {"quorvan-4242-Ef34Gh", ".quorvan-owner", ""},
      {"quorvan-4242-Ij56Kl", "", ""},
  };
  for (const auto& u : users) {
    fs::create_directory(tmp / u.name);
    std::ofstream(tmp / u.name / "notes.txt") << "mine";
    if (*u.record) std::ofstream(tmp / u.name / u.record) << u.text;
  }
  // Killed before its record had its name: nothing in it.
  fs::create_directory(tmp / "quorvan-4242-Mn78Op");
  fs::create_directory(tmp / "elsewhere");
  {
    THolder gone(tmp / "elsewhere");
    ASSERT_FALSE(gone.Folder().empty());
    fs::create_directory_symlink(gone.Folder(), tmp / "quorvan-4243-Linked");
  }

  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 3);
  EXPECT_FALSE(fs::exists(dead.Folder()));
  EXPECT_FALSE(fs::exists(sameId));
  EXPECT_FALSE(fs::exists(tmp / "quorvan-4242-Mn78Op"));
  EXPECT_TRUE(fs::is_directory(alive.Folder()));
  for (const auto& u : users) EXPECT_TRUE(fs::exists(tmp / u.name / "notes.txt")) << u.name;
  EXPECT_TRUE(fs::is_symlink(tmp / "quorvan-4243-Linked"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "elsewhere"), {}), 1);
}

// A process killed at any step of making its folder (strace's fault injection stops it at the
// Nth call of each kind) leaves nothing that the next sweep does not remove.
TEST(PrivateTempFolder, AProcessKilledWhileMakingItsFolderLeavesNothingBehind) {
  if (const std::string why = test::WhyNoFaultInjection(); !why.empty()) GTEST_SKIP() << why;
  int kills = 0;
  for (const char* call : {"mkdir", "linkat", "rename", "flock", "write"}) {
    for (int n = 1;; ++n) {
      test::TempFolder tmp;
      if (!test::RunKilledAt(call, n, {QV_TEMP_FOLDER_CHILD}, {"TMPDIR=" + tmp.Path().string()}).killed) break;
      ++kills;
      SweepPrivateTempFolders(Q(tmp.Path()));
      EXPECT_TRUE(std::filesystem::is_empty(tmp.Path())) << "killed at " << call << " #" << n;
    }
  }
  EXPECT_GE(kills, 3);
}

// The record's lock is shared: on a network file system, where flock is emulated by fcntl, a
// shared lock needs the file open for reading. Seen in a process of its own, as the kernel
// shows its descriptors.
TEST(PrivateTempFolder, ItsRecordIsOpenForReadingAndWriting) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  THolder holder(tmp.Path());
  ASSERT_FALSE(holder.Folder().empty());
  const fs::path descriptors = "/proc/" + std::to_string(holder.Pid()) + "/fd";
  int records = 0;
  for (const auto& file : fs::directory_iterator(holder.Folder())) {
    struct stat named {};
    if (::lstat(file.path().c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
    for (const auto& entry : fs::directory_iterator(descriptors)) {
      struct stat held {};
      if (::stat(entry.path().c_str(), &held) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        continue;
      ++records;
      std::ifstream info("/proc/" + std::to_string(holder.Pid()) + "/fdinfo/" + entry.path().filename().string());
      std::string key, flags;
      while (info >> key >> flags && key != "flags:") {
      }
      EXPECT_EQ(std::stoi(flags, nullptr, 8) & O_ACCMODE, O_RDWR) << file.path();
    }
  }
  EXPECT_EQ(records, 1);
}

// A process in another PID namespace (a container, a sandbox) has ids that mean nothing here:
// its folder stays while it runs, and goes once it has been killed.
TEST(PrivateTempFolder, AFolderOfAProcessInAnotherPidNamespaceStaysWhileItRuns) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  THolder holder(tmp.Path(), true);
  if (holder.Folder().empty())
    GTEST_SKIP() << "no new PID namespace here (unshare --pid --fork --mount-proc ended with status "
                 << holder.LetGo() << "; it needs root or user namespaces)";
  ASSERT_TRUE(fs::is_directory(holder.Folder()));
  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 0);
  EXPECT_TRUE(fs::is_directory(holder.Folder())) << "the folder of a running process was removed";

  holder.LetGo();
  ASSERT_TRUE(fs::is_directory(holder.Folder()));
  EXPECT_EQ(SweepPrivateTempFolders(Q(tmp.Path())), 1);
  EXPECT_FALSE(fs::exists(holder.Folder()));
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
