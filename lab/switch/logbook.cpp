#include "lab/switch/logbook.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "base/log.h"
#include "lab/common/boot.h"
#include "standin/logs.h"

namespace lab {
namespace {

class LogFile {
 public:
  void Open(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }

  // A piece that goes on with a line gets no stamp. Empty lines are left out.
  void Add(std::string_view piece) {
    const std::lock_guard lock(mutex_);
    if (file_ == nullptr) return;
    for (const char letter : piece) {
      if (letter == '\r' || (letter == '\n' && !in_line_)) continue;
      if (!in_line_) std::fprintf(file_, "%9.3f ", std::chrono::duration<double>(standin::Now()).count());
      putc_unlocked(letter, file_);
      in_line_ = letter != '\n';
    }
  }

  void Flush() {
    const std::lock_guard lock(mutex_);
    if (file_ != nullptr) std::fflush(file_);
  }

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool in_line_ = false;
};

LogFile debug_log;
LogFile key_log;
LogFile host_log;

}  // namespace

void OpenLogbook(const std::string& folder) {
  debug_log.Open(folder + "/" + kDebugLog);
  key_log.Open(folder + "/" + kKeyLog);
  host_log.Open(folder + "/" + kHostLog);
  standin::Dump().Listen([](const standin::DumpPiece& piece) {
    (piece.Stream == swarm::log::kKeyStream ? key_log : debug_log).Add(piece.Text);
  });
  standin::Records().Listen([](const standin::LogRecord& record) { NoteInLogbook(record.Line()); });
}

void NoteInLogbook(const std::string& text) { host_log.Add(text + "\n"); }

void FlushLogbook() {
  for (LogFile* file : {&debug_log, &key_log, &host_log}) file->Flush();
}

}  // namespace lab
