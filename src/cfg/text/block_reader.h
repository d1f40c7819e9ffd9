#pragma once

#include <cstdio>

#include "base/memory.h"
#include "base/types.h"

namespace swarm {

namespace cfg {

// The saved text, a block at a time. Over-long blocks, and what follows the last "#", are dropped.
class BlockReader {
 public:
  // Only with kTidySpaces may the "#" be the second character of its line.
  enum Spaces { kTidySpaces, kTidySpacesStrictEnd, kKeepSpaces };

  explicit BlockReader(Spaces spaces);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  bool HasBuffer() const { return static_cast<bool>(buffer_); }
  int OpenError() const { return open_error_; }
  void LogOpenFailure() const;

  // The next block, terminated and free to be changed; null at the end of the file or after a read error.
  char* Next();
  // Of the block last given, with its "#".
  u32 Length() const { return length_; }
  bool ReadFailed() const { return std::ferror(file_) != 0; }

 private:
  void Clear();
  bool EndsBlock() const;

  Spaces spaces_;
  std::FILE* file_;
  int open_error_;
  Owned<char> buffer_;
  u32 length_ = 0;
  u32 after_space_ = 0;
};

}  // namespace cfg

}  // namespace swarm
