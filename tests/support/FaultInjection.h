#pragma once
// A program of the build killed (SIGKILL) at the Nth call of one system call, or made to see
// that call fail, through strace's fault injection: as a user's kill or a crash would stop it at
// that point, or a disk or a network file system would fail it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProcess.h"

namespace quorvan::test {

// strace's full name, or empty when it is not installed.
inline std::string StraceProgram() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const std::string candidate = folders.substr(at, end - at) + "/strace";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

// Why faults cannot be injected here (no strace, or ptrace refused); empty when they can.
inline std::string WhyNoFaultInjection() {
  const std::string strace = StraceProgram();
  if (strace.empty()) return "strace is not installed (scripts/install-deps installs it)";
  if (RunProcess({strace, "-f", "-o", "/dev/null", "/bin/true"}).exitCode != 0)
    return "strace cannot trace programs here (ptrace is not allowed)";
  return {};
}

// How often Argv calls Call in a run to its end (all its threads and children), written down
// through Trace, a file name outside the folders the run looks at.
inline int CallsMade(const std::string& call, const std::vector<std::string>& argv, const std::string& trace,
                     std::vector<std::string> env = {}, const std::string& folder = {}) {
  std::vector<std::string> traced = {StraceProgram(), "-f", "-o", trace, "-e", "trace=" + call};
  traced.insert(traced.end(), argv.begin(), argv.end());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  if (RunProcess(traced, env, folder).exitCode < 0) return -1;
  std::ifstream in(trace);
  int calls = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(call + "(") != std::string::npos) ++calls;  // not "<... call resumed>"
  return calls;
}

struct TInjectedRun {
  bool killed = false;  // stopped at the call; else it ran to its end
  ProcessResult result;
};

// Runs Argv killed at the Nth call of Call (counted over all its threads and children).
inline TInjectedRun RunKilledAt(const std::string& call, int n, const std::vector<std::string>& argv,
                                std::vector<std::string> env = {}, const std::string& folder = {}) {
  std::vector<std::string> traced = {StraceProgram(), "-f", "-o", "/dev/null", "-e", "trace=" + call,
                                     "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(n)};
  traced.insert(traced.end(), argv.begin(), argv.end());
  // LeakSanitizer cannot run under a tracer.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  TInjectedRun run;
  run.result = RunProcess(traced, env, folder);
  // strace ends as its program did: by the signal, which leaves no exit status.
  run.killed = run.result.exitCode < 0;
  return run;
}

// Runs Argv with every call of Call from the Nth on failing with Error ("EIO").
inline ProcessResult RunFailingFrom(const std::string& call, int n, const std::string& error,
                                    const std::vector<std::string>& argv, std::vector<std::string> env = {},
                                    const std::string& folder = {}) {
  std::vector<std::string> traced = {StraceProgram(), "-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                     "inject=" + call + ":error=" + error + ":when=" + std::to_string(n) + "+"};
  traced.insert(traced.end(), argv.begin(), argv.end());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return RunProcess(traced, env, folder);
}

// A program started in a process group of its own, its output kept in files (Output + ".out",
// ".err"), so that a test may wait for it with a deadline and end it with all it started.
class TSpawned {
 public:
  TSpawned(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
           const std::string& output)
      : output_(output) {
    const std::vector<std::string> environment = EnvironmentWith(env);
    std::vector<char*> args = NullEnded(argv), envp = NullEnded(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (output + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~TSpawned() {
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TSpawned(const TSpawned&) = delete;
  TSpawned& operator=(const TSpawned&) = delete;

  pid_t Pid() const { return pid_; }
  // Whether it has ended; *Result then holds its exit status (-1 after a signal) and output.
  bool Ended(ProcessResult* result) {
    if (pid_ <= 0) return true;
    if (!ended_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
      ended_ = true;
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (result) *result = {exit_, Read(output_ + ".out"), Read(output_ + ".err")};
    return true;
  }
  // Waits for the end up to Deadline; past it, ends the group and answers false.
  bool Wait(std::chrono::seconds deadline, ProcessResult* result) {
    for (const auto until = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < until;) {
      if (Ended(result)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(-pid_, SIGKILL);
    while (!Ended(result)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return false;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_ = -1;
};

// A program that finishes within Deadline, else is ended; Output as TSpawned's. False on a hang.
inline bool RunWithin(std::chrono::seconds deadline, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env, const std::string& folder, const std::string& output,
                      ProcessResult* result) {
  TSpawned run(argv, env, folder, output);
  return run.Wait(deadline, result);
}

// Argv stopped (SIGSTOP, which strace leaves in force) just after its Nth call of Call, counted
// in its first process (strace counts each thread apart), so that a test acts on the files while
// it waits; then it goes on or is killed. Its trace of Call (with descriptors' paths) is Trace.
class TStoppedRun {
 public:
  TStoppedRun(const std::string& call, int n, const std::vector<std::string>& argv, const std::string& trace,
              std::vector<std::string> env, const std::string& folder, std::chrono::seconds deadline)
      : trace_(trace),
        deadline_(deadline),
        run_(Traced(call, n, argv, trace), WithoutLeaks(std::move(env)), folder, trace) {
    const std::string mark = " --- stopped by SIGSTOP ---";
    for (const auto until = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < until;) {
      const std::string text = TSpawned::Read(trace);
      if (const std::size_t at = text.find(mark); at != std::string::npos) {
        const std::size_t line = text.rfind('\n', at);
        stopped_ = std::atoi(text.c_str() + (line == std::string::npos ? 0 : line + 1));
        // The call itself: the last line of that process before the signal.
        std::istringstream lines(text.substr(0, at));
        const std::string prefix = std::to_string(stopped_) + " ";
        for (std::string each; std::getline(lines, each);)
          if (each.rfind(prefix, 0) == 0 && each.find(" --- ") == std::string::npos &&
              each.find_first_not_of(' ', prefix.size()) != std::string::npos)
            stoppedAt_ = each.substr(each.find_first_not_of(' ', prefix.size()));
        return;
      }
      if (run_.Ended(&result_)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    hung_ = true;
  }

  // Stopped at the call; else it ended first (Result()) or hung before it (Hung()).
  bool Stopped() const { return stopped_ > 0; }
  bool Hung() const { return hung_; }
  const std::string& StoppedAt() const { return stoppedAt_; }
  // Goes on (Kill: is killed) and ends; false when it does not end within the deadline.
  bool Go() { return Resume(SIGCONT); }
  bool Kill() { return Resume(SIGKILL); }
  const ProcessResult& Result() const { return result_; }

 private:
  static std::vector<std::string> Traced(const std::string& call, int n, const std::vector<std::string>& argv,
                                         const std::string& trace) {
    // Not --seccomp-bpf, which would be faster: strace then delivers no injected signal.
    std::vector<std::string> traced = {StraceProgram(), "-f", "-y", "-o", trace, "-e", "trace=" + call,
                                       "-e", "inject=" + call + ":signal=STOP:when=" + std::to_string(n)};
    traced.insert(traced.end(), argv.begin(), argv.end());
    return traced;
  }
  // LeakSanitizer cannot run under a tracer.
  static std::vector<std::string> WithoutLeaks(std::vector<std::string> env) {
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
  }
  bool Resume(int signal) {
    if (stopped_ > 0) ::kill(stopped_, signal);
    return run_.Wait(deadline_, &result_);
  }

  std::string trace_;
  std::chrono::seconds deadline_;
  TSpawned run_;
  pid_t stopped_ = -1;
  std::string stoppedAt_;
  bool hung_ = false;
  ProcessResult result_;
};

}  // namespace quorvan::test
