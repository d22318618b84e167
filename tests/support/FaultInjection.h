#pragma once
// A program of the build killed (SIGKILL) at the Nth call of one system call, or made to see
// that call fail, through strace's fault injection: as a user's kill or a crash would stop it at
// that point, or a disk or a network file system would fail it.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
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

}  // namespace quorvan::test
