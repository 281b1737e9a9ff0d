#pragma once
// Running vendaro-cli as a user would, in a program directory, for tests of the command line.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vendaro::test {

/// What a run printed and its exit status (-1 when it did not exit normally).
struct CliRun {
  int status;
  std::string out;
};

/// Runs a shell command line and collects what it printed on standard output.
inline CliRun runShell(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  CliRun run{-1, {}};
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) run.out.append(buf.data(), n);
  int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

/// The vendaro-cli the runs below start: the built one, or a copy another account can run.
inline std::string& cliProgram() {
  static std::string path = VENDARO_CLI_PATH;
  return path;
}

/// Makes the runs below start a copy of vendaro-cli that every account can reach, for tests that
/// run it as an account without the administrator's rights: the build directory may lie inside a
/// folder only root can enter (a checkout in root's home). Call it before such a child starts; the
/// copy is removed when the process that made it ends.
inline void shareCliWithOtherAccounts() {
  struct Copy {
    std::string dir;
    pid_t owner = ::getpid();
    ~Copy() {
      std::error_code ec;
      if (!dir.empty() && ::getpid() == owner) std::filesystem::remove_all(dir, ec);
    }
  };
  static Copy copy;
  if (!copy.dir.empty() || ::geteuid() != 0) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vendaro-cli-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  ::chmod(pattern.c_str(), 0755);
  const std::string program = pattern + "/vendaro-cli";
  std::filesystem::copy_file(VENDARO_CLI_PATH, program);
  ::chmod(program.c_str(), 0755);
  copy.dir = pattern;
  cliProgram() = program;
}

/// Runs vendaro-cli in `programDir` with the shell-quoted `args`, today fixed at 2026-12-10 and
/// the tables in CARDATA there. `env` adds (or overrides) variables; `redirect` chooses what is
/// read: by default standard output and standard error together.
inline CliRun runCli(const std::string& programDir, const std::string& args, const std::string& env = "",
                     const std::string& redirect = " 2>&1") {
  return runShell("cd '" + programDir + "' && VENDARO_CARDATA='" + programDir + "/CARDATA' VENDARO_TODAY=2026-12-10 " +
                  env + " '" + cliProgram() + "' " + args + redirect);
}

}  // namespace vendaro::test
