#pragma once
// Code of a test run in a child process: under limits a test must not impose on itself (a
// file size limit, a private mount, an ordinary user's rights), with what it found sent back.

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/parallel/Blocks.h"

namespace quorvan::test {

// Runs `body` in a child process and returns its answer: empty when all is well, else the
// findings, a line each. The child ends without running the test program's own teardown;
// its assertions would be lost, so `body` reports through its answer only.
inline std::string InChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe for a child process\n";
  std::fflush(nullptr);
  LetWorkersEnd();  // the test may already have run parallel work; the child runs its own
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return "no child process\n";
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    const std::string answer = body();
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t n = ::write(pipeFds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    answer += "the child process ended abnormally (status " + std::to_string(status) + ")\n";
  return answer;
}

constexpr uid_t kNobody = 65534;

// Root drops to the user nobody (file modes then bind it), as setpriv --reuid=65534
// --regid=65534 --clear-groups does; anyone else stays as they are. False when root cannot.
inline bool BecomeOrdinaryUser() {
  return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                              ::setresuid(kNobody, kNobody, kNobody) == 0);
}

// `body` in a child process with an ordinary user's rights (BecomeOrdinaryUser). Files `body`
// needs must be open to all.
inline std::string AsOrdinaryUser(const std::function<std::string()>& body) {
  return InChild([&] { return BecomeOrdinaryUser() ? body() : std::string("cannot run as an ordinary user\n"); });
}

// `step` run over and over in a child process, as the user nobody when the test runs as root,
// until the object goes: another user at work beside the test (planting and removing files).
class OtherUserAtWork {
 public:
  explicit OtherUserAtWork(const std::function<void()>& step) {
    std::fflush(nullptr);
    LetWorkersEnd();
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (!BecomeOrdinaryUser()) ::_exit(1);
    for (;;) step();
  }
  ~OtherUserAtWork() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherUserAtWork(const OtherUserAtWork&) = delete;
  OtherUserAtWork& operator=(const OtherUserAtWork&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace quorvan::test
