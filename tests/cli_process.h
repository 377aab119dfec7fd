#pragma once

// tobrin-cli run as a child process, without a shell in between.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tobrin::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tobrin-cli with args in workDir; its standard output and error are
// captured in captureDir, which may differ so that workDir can be read-only
// or full. prepareChild runs in the child just before the program starts
// (limits, dropped capabilities).
inline CliResult RunCliProcess(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir,
                               const std::filesystem::path& captureDir,
                               const std::function<void()>& prepareChild = {}) {
  const std::string outPath = captureDir / ".stdout", errPath = captureDir / ".stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    if (prepareChild) prepareChild();
    std::vector<char*> argv{const_cast<char*>(TOBRIN_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TOBRIN_CLI_PATH, argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  CliResult result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, ReadFile(outPath),
                   ReadFile(errPath)};
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace tobrin::testing
