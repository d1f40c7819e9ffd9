#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/wire.h"
#include "standin/models.h"

// What passes between the lab and a switch's process, which may be of another CPU.
namespace lab {

// The descriptor on which a switch's process finds the lab.
inline constexpr int kLabDescriptor = 3;

enum class Kind : uint8_t {
  // Both ways.
  kFrame,  // number: the port; bytes: the frame

  // To the switch.
  kCarrier,  // number: the port; flag: there is one
  kCommand,  // bytes: a line for the host or its management process
  kAdvance,  // number: the time; flag: the lab wants the chip's tables. Answered with kIdle.

  // To the lab.
  kTransmitter,  // number: the port; flag: it transmits
  kStatus,       // bytes: a Status, when it has changed
  kTables,       // bytes: the ChipTables, when they have changed
  kReset,        // number: the cause. The process ends.
  kIdle,         // number: its next deadline
  kRequest,      // number: the ID of the switch it is for, or 0 for every one that is not a leaf; bytes: a command
  kSave,         // number: the member ID that its management process saves the configuration under.
                 // The lab writes the saved text and answers with the command "saved".
  kAsksReset,    // number: the cause. The library has asked for a reset, which follows once its notices are out.
};

struct Message {
  Kind kind;
  int64_t number = 0;
  bool flag = false;
  std::string bytes;
};

constexpr int64_t PortNumber(standin::ChipPort port) { return port.Unit << 8 | port.Port; }
constexpr standin::ChipPort PortOf(int64_t number) {
  return {static_cast<uint32_t>(number >> 8), static_cast<uint32_t>(number & 0xFF)};
}

// One end of a socket of records (SOCK_SEQPACKET), which it owns; what passes is read as a stream of bytes.
class Channel {
 public:
  // A socket's receive time-out (SO_RCVTIMEO), set before, bounds each wait of Read.
  explicit Channel(int descriptor);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();

  int descriptor() const { return descriptor_; }

  // Has all that is sent written to `tape` as well. A Channel on the file reads it back.
  void Record(std::ofstream tape) { tape_ = std::move(tape); }

  // Messages are gathered until Flush, which fails when the other end is gone.
  void Put(const Message& message);
  bool Flush();

  // The next message among those read so far.
  std::optional<Message> Next();
  // Waits for more bytes; fails when the other end is gone, or with EAGAIN when the socket's time-out has passed.
  bool Read();

 private:
  int descriptor_;
  std::unique_ptr<char[]> buffer_;
  std::ofstream tape_;
  std::string outgoing_;
  std::string incoming_;
  std::size_t consumed_ = 0;
};

// For records that are made of bytes and big-endian fields alone.
template <typename Record>
std::string BytesOf(const Record& record) {
  static_assert(alignof(Record) == 1);
  return {reinterpret_cast<const char*>(&record), sizeof(record)};
}

// What `bytes` lacks reads as zeros.
template <typename Record>
Record RecordFrom(std::string_view bytes) {
  static_assert(alignof(Record) == 1);
  Record record = {};
  bytes.copy(reinterpret_cast<char*>(&record), sizeof(record));
  return record;
}

}  // namespace lab
