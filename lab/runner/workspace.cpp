#include "lab/runner/workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "lab/runner/errors.h"

namespace lab {

std::filesystem::path MakeScratchDirectory() {
  std::string path = std::filesystem::temp_directory_path() / "swarm-lab-XXXXXX";
  int life[2];
  if (mkdtemp(path.data()) == nullptr || pipe(life) != 0) throw Unplayable("{}: {}", path, std::strerror(errno));

  // The janitor has a session of its own, so that a signal to the lab's group spares it. The pipe closes when the
  // last process that inherited it is gone. The janitor keeps standard output open, so that whoever reads the lab's
  // output to its end finds the directory removed.
  if (fork() == 0) {
    setsid();
    close(life[1]);
    char byte = 0;
    while (read(life[0], &byte, 1) < 0 && errno == EINTR) continue;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    _exit(0);
  }
  close(life[0]);
  return path;
}

Claim::Claim(const std::filesystem::path& folder) {
  const std::string path = folder / ".lab";
  descriptor_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor_ < 0) throw Unplayable("{}: {}", path, std::strerror(errno));
}

Claim::Claim(Claim&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

Claim& Claim::operator=(Claim&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

Claim::~Claim() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool Claim::Holds() const {
  struct stat status = {};
  return descriptor_ < 0 || (fstat(descriptor_, &status) == 0 && status.st_nlink > 0);
}

}  // namespace lab
