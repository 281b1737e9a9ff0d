#pragma once
// Something another program holds: opened in a child process, which keeps it until the test lets
// it go by killing the process, as a crash would end it.

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace vendaro::test {

class HeldElsewhere {
 public:
  /// Runs `hold` in a child process; what it returns is kept open there. Nothing (or a throw)
  /// means it could not be held.
  explicit HeldElsewhere(const std::function<std::shared_ptr<void>()>& hold) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(ready[0]);
      std::shared_ptr<void> kept;
      try {
        kept = hold();
      } catch (...) {
      }
      const char ok = kept ? 1 : 0;
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    held_ = ::read(ready[0], &byte, 1) == 1 && byte == 1;
    ::close(ready[0]);
  }
  ~HeldElsewhere() { release(); }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  /// True when the other process holds it.
  bool held() const { return held_; }
  /// Ends the other process at once (a kill, as a crash): what it held goes with it.
  void release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace vendaro::test
