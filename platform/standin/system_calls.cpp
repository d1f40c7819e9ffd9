// The process's own versions of the C library's calls that would reach a board's devices, files, network or shell.
// Any other path or descriptor is passed on to the C library.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "standin/host.h"
#include "standin/locked.h"
#include "standin/logs.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

// Defines the C function `symbol` under a name of our own, which the C library's headers neither redirect nor fortify.
#define INTERPOSE(result, symbol, ...)                                \
  PLATFORM_API result standin_##symbol(__VA_ARGS__) __asm__(#symbol); \
  result standin_##symbol(__VA_ARGS__)

// The C library's own `symbol`, or a sanitizer's wrapper of it. It is kept in an atomic, not a guarded static: the
// thread sanitizer's symbolizer opens files through these calls from within a report, where the sanitizer sees no
// ordering, and a plain read there would start a report inside the report, which waits for itself. Two threads that
// look it up at once store the same address.
#define NEXT(symbol)                                                 \
  [] {                                                               \
    using Function = decltype(&standin_##symbol);                    \
    static std::atomic<Function> next = nullptr;                     \
    Function found = next.load(std::memory_order_relaxed);           \
    if (found == nullptr) {                                          \
      found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, #symbol)); \
      next.store(found, std::memory_order_relaxed);                  \
    }                                                                \
    return found;                                                    \
  }()

namespace standin {
namespace {

using OpenFunction = int (*)(const char*, int, ...);

constexpr int kMaxDescriptors = 1024;
constexpr unsigned long kInterfaceRequests = 0x8900;

struct OpenNode {
  std::string Path;
  uint64_t Device;
  uint64_t Inode;
};
using OpenNodes = std::map<int, OpenNode>;

// Whether a descriptor may be in OpenNodes. The timer's signal handler writes to pipes, and must not meet a lock.
std::atomic<bool> may_be_node[kMaxDescriptors];

int Fail(int error) {
  errno = error;
  return -1;
}

std::optional<int32_t> Refusal(const char* call, std::string_view path) {
  return Gate::Of(std::string(call).append(" ").append(path)).Enter();
}

bool IsBoardPath(const char* text) {
  const std::string_view path = text != nullptr ? text : "";
  const auto begins = [path](std::string_view prefix) { return path.starts_with(prefix); };
  constexpr std::string_view kOfEveryMachine[] = {"/dev/null", "/dev/zero", "/dev/full", "/dev/urandom", "/dev/random",
                                                  "/dev/std",  "/dev/fd/",  "/dev/shm/", "/dev/tty"};
  if (begins("/dev/")) return std::none_of(std::begin(kOfEveryMachine), std::end(kOfEveryMachine), begins);
  return begins("/tmp/stackcfg/") || begins("/opt/kernos/") || begins("../../../kernos/");
}

bool IsConsole(std::string_view path) { return path == platform::kConsoleNode || path == platform::kMenuLineNode; }

// Where the switch's folder keeps a path. Without a folder it is the empty path, which names nothing.
std::string Resolve(const char* path) {
  const auto folder = CurrentFolder();
  if (!folder) return {};
  if (IsConsole(path)) return folder->ConsoleFile();
  if (std::string_view(path) == platform::kNvramNode) return folder->NvramFile();
  return *path == '/' ? folder->Path() + path : folder->WorkingDirectory() + "/" + path;
}

void Remember(int descriptor, const char* path) {
  struct stat64 status {};
  if (descriptor < 0 || descriptor >= kMaxDescriptors || fstat64(descriptor, &status) != 0) return;
  (*Locked<OpenNodes>())[descriptor] = {path, status.st_dev, status.st_ino};
  may_be_node[descriptor] = true;
}

// The folder's file behind a node, opened by its own name, is not the node.
int Forget(int descriptor) {
  if (descriptor >= 0 && descriptor < kMaxDescriptors) may_be_node[descriptor] = false;
  return descriptor;
}

FILE* Forget(FILE* stream) {
  if (stream != nullptr) Forget(fileno(stream));
  return stream;
}

// Nothing tells us of a close, so a descriptor is a node only while it still leads to the same file.
std::optional<std::string> NodeOf(int descriptor) {
  if (descriptor < 0 || descriptor >= kMaxDescriptors || !may_be_node[descriptor]) return std::nullopt;
  struct stat64 status {};
  if (fstat64(descriptor, &status) != 0) return std::nullopt;
  if (!S_ISREG(status.st_mode)) {
    Forget(descriptor);
    return std::nullopt;
  }
  Locked<OpenNodes> nodes;
  const OpenNode& node = nodes->at(descriptor);
  return node.Device == status.st_dev && node.Inode == status.st_ino ? std::optional(node.Path) : std::nullopt;
}

std::optional<int32_t> NodeRefusal(const char* call, int descriptor) {
  const auto node = NodeOf(descriptor);
  return node ? Refusal(call, *node) : std::nullopt;
}

int Open(OpenFunction next, const char* path, int flags, mode_t mode) {
  if (!IsBoardPath(path)) return Forget(next(path, flags, mode));
  if (const auto refusal = Refusal("open", path)) return Fail(*refusal);
  const std::string file = Resolve(path);
  if (file.empty()) return Fail(ENOENT);
  const int descriptor = IsDriverNode(path) ? memfd_create(path, MFD_CLOEXEC)
                         : IsConsole(path)  ? next(file.c_str(), O_RDWR | O_CREAT | O_APPEND, 0644)
                                            : next(file.c_str(), flags, mode);
  if (std::string_view(path).starts_with("/dev/")) Remember(descriptor, path);
  return descriptor;
}

mode_t ModeOf(int flags, va_list rest) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
}

FILE* OpenStream(FILE* (*next)(const char*, const char*), const char* path, const char* mode) {
  if (!IsBoardPath(path)) return Forget(next(path, mode));
  if (const auto refusal = Refusal("open", path)) {
    errno = *refusal;
    return nullptr;
  }
  return next(Resolve(path).c_str(), mode);
}

// For calls that only look at a path.
template <typename... Rest>
int AtPath(int (*next)(const char*, Rest...), const char* path, Rest... rest) {
  if (!IsBoardPath(path)) return next(path, rest...);
  return next(IsDriverNode(path) && CurrentFolder() ? "/dev/null" : Resolve(path).c_str(), rest...);
}

}  // namespace

std::optional<std::string> DriverNodeOf(int descriptor) {
  const auto node = NodeOf(descriptor);
  return node && IsDriverNode(*node) ? node : std::nullopt;
}

}  // namespace standin

using standin::Fail;

INTERPOSE(int, open, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = standin::ModeOf(flags, rest);
  va_end(rest);
  return standin::Open(NEXT(open), path, flags, mode);
}

INTERPOSE(int, open64, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = standin::ModeOf(flags, rest);
  va_end(rest);
  return standin::Open(NEXT(open64), path, flags, mode);
}

INTERPOSE(int, __open_2, const char* path, int flags) { return standin_open(path, flags, 0); }
INTERPOSE(int, __open64_2, const char* path, int flags) { return standin_open64(path, flags, 0); }

INTERPOSE(FILE*, fopen, const char* path, const char* mode) { return standin::OpenStream(NEXT(fopen), path, mode); }
INTERPOSE(FILE*, fopen64, const char* path, const char* mode) { return standin::OpenStream(NEXT(fopen64), path, mode); }

INTERPOSE(int, access, const char* path, int mode) { return standin::AtPath(NEXT(access), path, mode); }
INTERPOSE(int, stat, const char* path, void* status) { return standin::AtPath(NEXT(stat), path, status); }
INTERPOSE(int, stat64, const char* path, void* status) { return standin::AtPath(NEXT(stat64), path, status); }

INTERPOSE(ssize_t, read, int descriptor, void* buffer, size_t size) {
  const auto node = standin::NodeOf(descriptor);
  if (const auto refusal = node ? standin::Refusal("read", *node) : std::nullopt) return Fail(*refusal);
  if (!node || !standin::IsConsole(*node)) return NEXT(read)(descriptor, buffer, size);
  const char key = size > 0 ? standin::TakeKey() : '\0';
  if (key == '\0') return 0;
  *static_cast<char*>(buffer) = key;
  return 1;
}

INTERPOSE(ssize_t, __read_chk, int descriptor, void* buffer, size_t size, size_t room) {
  if (size > room) std::abort();
  return standin_read(descriptor, buffer, size);
}

INTERPOSE(ssize_t, write, int descriptor, const void* buffer, size_t size) {
  const auto node = standin::NodeOf(descriptor);
  if (const auto refusal = node ? standin::Refusal("write", *node) : std::nullopt) return Fail(*refusal);
  if (node && standin::IsConsole(*node)) standin::Console().Add({{static_cast<const char*>(buffer), size}});
  return NEXT(write)(descriptor, buffer, size);
}

// Looks up the C library's write now, since a signal handler could not.
[[maybe_unused]] static const ssize_t kFirstWrite = standin_write(-1, "", 0);

INTERPOSE(long, lseek, int descriptor, long offset, int whence) {
  if (const auto refusal = standin::NodeRefusal("lseek", descriptor)) return Fail(*refusal);
  return NEXT(lseek)(descriptor, offset, whence);
}

INTERPOSE(off64_t, lseek64, int descriptor, off64_t offset, int whence) {
  if (const auto refusal = standin::NodeRefusal("lseek", descriptor)) return Fail(*refusal);
  return NEXT(lseek64)(descriptor, offset, whence);
}

INTERPOSE(int, ioctl, int descriptor, unsigned long request, ...) {
  va_list rest;
  va_start(rest, request);
  void* argument = va_arg(rest, void*);
  va_end(rest);

  int error = 0;
  if (const auto node = standin::DriverNodeOf(descriptor)) {
    const auto refusal = standin::Refusal("ioctl", *node);
    error = refusal ? *refusal : standin::ServeDriverRequest(*node, request, argument);
  } else if ((request & ~0xFFUL) == standin::kInterfaceRequests) {
    error = fcntl(descriptor, F_GETFD) < 0 ? EBADF : standin::ServeInterfaceRequest(request, argument);
  } else {
    return NEXT(ioctl)(descriptor, request, argument);
  }
  return error != 0 ? Fail(error) : 0;
}

// The library opens a socket only to ask about interfaces, so it gets one that leads nowhere.
INTERPOSE(int, socket, int domain, int type, int protocol) {
  if (domain == AF_UNIX) return NEXT(socket)(domain, type, protocol);
  if (const auto refusal = standin::Gate::Of("socket").Enter()) return Fail(*refusal);
  return NEXT(socket)(AF_UNIX, SOCK_DGRAM, 0);
}

INTERPOSE(int, system, const char* command) {
  if (const auto refusal = standin::Gate::Of("system").Enter()) return Fail(*refusal);
  if (command != nullptr) standin::ShellCommands().Add({command});
  return 0;
}
