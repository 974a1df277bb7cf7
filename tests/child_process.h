#pragma once
// A test's body in a child process of its own, as an ordinary user if asked.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace kiseki::testing {

inline constexpr uid_t kOrdinaryUser = 65534;  // nobody

struct ChildResult {
  int exit_status = -1;
  std::string err;
};

// Runs `body` in a child process, as the ordinary user when asked (dropping root
// if the tests run as root); returns its exit status and what it wrote to `err`.
inline ChildResult in_child(const std::function<int(std::ostream&)>& body, bool as_ordinary_user) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (as_ordinary_user && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
      ::_exit(120);
    std::ostringstream err;
    const int status = body(err);
    const std::string text = err.str();
    if (::write(pipe_fds[1], text.data(), text.size()) < 0) ::_exit(121);
    ::_exit(status);
  }
  ::close(pipe_fds[1]);
  ChildResult result;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

}  // namespace kiseki::testing
