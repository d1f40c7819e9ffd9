#include "cfg/text/block_reader.h"

#include <cerrno>

#include "base/log.h"
#include "cfg/text/saved_text.h"

namespace swarm {

namespace cfg {

BlockReader::BlockReader(Spaces spaces) : spaces_(spaces), file_(std::fopen(kSavedTextPath, "r")), open_error_(errno) {
  if (file_ != nullptr) buffer_ = New<char>(kModuleAdp, kBlockBufferSize);
}

BlockReader::~BlockReader() {
  if (file_ != nullptr) std::fclose(file_);
}

void BlockReader::LogOpenFailure() const {
  log::Key(": Failed to open the saved CFG file. ERRNO: %u\r\n", open_error_);
  log::Failure(log::kAdp, open_error_, "Failed to open the saved CFG file.");
}

char* BlockReader::Next() {
  constexpr u32 kTooLong = kBlockBufferSize - 1;
  Clear();
  char* block = buffer_.get();
  for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
    block[length_] = static_cast<char>(c);
    if (spaces_ != kKeepSpaces && STK_CFG_SpaceCheck(block, length_, &after_space_) != kOk) continue;
    if (++length_ == kTooLong) {
      Clear();
    } else if (c == '#' && EndsBlock()) {
      return block;
    }
  }
  return nullptr;
}

void BlockReader::Clear() {
  std::memset(buffer_.get(), 0, kBlockBufferSize);
  length_ = 0;
}

bool BlockReader::EndsBlock() const {
  if (spaces_ == kTidySpaces) return STK_CFG_IsNeedParse(length_, buffer_.get()) != 0;
  return length_ == 1 || buffer_.get()[length_ - 2] == '\n';
}
}  // namespace cfg

}  // namespace swarm
