#include "lab/runner/workspace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace lab
