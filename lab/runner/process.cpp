#include "lab/runner/process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "lab/runner/errors.h"
#include "standin/folder.h"

namespace lab {
namespace {

constexpr timeval kWatch = {1, 0};  // by the machine's clock; Network::Receive adds the watches up
constexpr int kCannotStart = 126;
constexpr const char* kQueueByteLimit = "400000";              // of a parent's largest queue
constexpr const char* kQuarantine = ":quarantine_size_mb=64";  // see Process::Process

[[noreturn]] void GiveUp(const std::string& what) {
  fmt::print(stderr, "{}: {}\n", what, std::strerror(errno));
  _exit(kCannotStart);
}

bool WriteSetting(const char* path, const std::string& value) {
  return static_cast<bool>(std::ofstream(path) << value << std::flush);
}

// Gives the switch message queues of its own, and the right to make them as large as it does on a board.
void EnterNamespaces() {
  const std::string user = fmt::format("0 {} 1", geteuid());
  const std::string group = fmt::format("0 {} 1", getegid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWIPC) != 0 || !WriteSetting("/proc/self/setgroups", "deny") ||
      !WriteSetting("/proc/self/uid_map", user) || !WriteSetting("/proc/self/gid_map", group) ||
      !WriteSetting("/proc/sys/kernel/msgmnb", kQueueByteLimit)) {
    GiveUp("real time needs a user and an IPC namespace for each switch, and this kernel refuses them");
  }
}

// A simulated thread wakes another just before it blocks. Being preempted in between would only cost two switches.
void TakeTurnsQuietly() {
  const sched_param no_priority = {};
  sched_setscheduler(0, SCHED_BATCH, &no_priority);
}

[[noreturn]] void BecomeSwitch(std::vector<std::string> command, int socket, const std::string& error_file,
                               bool real_time) {
  dup2(open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDERR_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  // The socket is first moved out of the way, in case it already has the number.
  dup2(fcntl(socket, F_DUPFD_CLOEXEC, kLabDescriptor + 1), kLabDescriptor);
  if (real_time) {
    EnterNamespaces();
  } else {
    TakeTurnsQuietly();
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  setenv("TZ", "UTC", 1);

  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  GiveUp(command[0]);
}

}  // namespace

Process::Process(const std::filesystem::path& build, const std::string& cpu, Boot boot)
    : error_file_(boot.folder + "/stderr") {
  const std::filesystem::path program = build / "swarm-switch";
  if (!exists(program)) throw Unplayable("{} is missing: `make lab` builds it", program.string());
  boot.library = build / "libswarm.so";

  std::vector<std::string> command;
  if (cpu == "powerpc") command = {"qemu-ppc", "-L", "/usr/powerpc-linux-gnu"};
  // The thread sanitizer writes each boot's reports to the switch's folder, as tsan.PID, beside any options given.
  // The address sanitizer keeps freed blocks in quarantine, so that a use after free is caught, 256 MB of them by
  // default: most of the 400 MB that a switch then holds by the end of a soak. With 64 MB a switch of a soak's stack
  // of 16 holds up to 180 MB and the whole stack 2.5 GB, so that several soaks fit side by side. A quarantine that
  // ASAN_OPTIONS gives, as quarantine_size_mb or as the older quarantine_size in bytes, is kept: the sanitizer refuses
  // to start when it is given both.
  std::string sanitizer_variable;
  std::string sanitizer_options;
  if (cpu == "tsan") {
    const char* given = std::getenv("TSAN_OPTIONS");
    sanitizer_variable = "TSAN_OPTIONS";
    sanitizer_options = fmt::format("{}:log_path={}/tsan", given != nullptr ? given : "", boot.folder);
  } else if (cpu == "sanitize") {
    const char* given = std::getenv("ASAN_OPTIONS");
    sanitizer_variable = "ASAN_OPTIONS";
    sanitizer_options = given != nullptr ? given : "";
    if (sanitizer_options.find("quarantine_size_mb=") == std::string::npos &&
        sanitizer_options.find("quarantine_size=") == std::string::npos) {
      sanitizer_options += kQuarantine;
    }
  }
  command.push_back(program);
  for (std::string& argument : boot.ToArguments()) command.push_back(std::move(argument));

  int ends[2];
  std::fflush(stdout);
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0 || (id_ = fork()) < 0) {
    throw Unplayable("cannot start a switch: {}", std::strerror(errno));
  }
  if (id_ == 0) {
    if (!sanitizer_options.empty()) setenv(sanitizer_variable.c_str(), sanitizer_options.c_str(), 1);
    BecomeSwitch(command, ends[1], error_file_, boot.real_time);
  }
  close(ends[1]);
  setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &kWatch, sizeof(kWatch));
  channel_ = std::make_unique<Channel>(ends[0]);
}

Process::~Process() {
  if (id_ < 0) return;
  kill(id_, SIGKILL);
  waitpid(id_, nullptr, 0);
}

std::string Process::Obituary() {
  int status = 0;
  waitpid(std::exchange(id_, -1), &status, 0);
  const std::string last_words = standin::ReadFile(error_file_);
  if (WIFSIGNALED(status)) return fmt::format("{}\n{}", strsignal(WTERMSIG(status)), last_words);
  if (WEXITSTATUS(status) == kCannotStart) throw Unplayable("{}", last_words);
  return fmt::format("exit code {}\n{}", WEXITSTATUS(status), last_words);
}

}  // namespace lab
