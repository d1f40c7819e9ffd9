/*
 * Appends each frame to a pcap file behind a small head, after the constructor has written the
 * file's own head or thrown Unplayable.
 */
#include "lab/runner/capture.h"

#include "lab/common/channel.h"
#include "lab/runner/errors.h"

namespace lab {
namespace {

using swarm::be16;
using swarm::be32;

// A pcap reader learns the byte order from the magic number, so big-endian fields suit a host of
// either order.
struct FileHead {
  be32 magic = 0xA1B2C3D4;
  be16 major_version = 2;
  be16 minor_version = 4;
  be32 zone = 0;
  be32 accuracy = 0;
  be32 longest_frame = 65535;
  be32 link_type = 1;  // Ethernet
};

struct FrameHead {
  be32 seconds;
  be32 microseconds;
  be32 stored_length;
  be32 length;
};

}  // namespace

Capture::Capture(const std::filesystem::path& path) : file_(path, std::ios::binary) {
  if (!(file_ << BytesOf(FileHead{}))) throw Unplayable("cannot write {}", path.string());
}

void Capture::Add(standin::Time time, std::string_view frame) {
  // A time of 2.5 s is stored as 2 and 500000: the remainder is written as counted, so Time must
  // count microseconds.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto length = static_cast<uint32_t>(frame.size());
  file_ << BytesOf(FrameHead{static_cast<uint32_t>(seconds.count()), static_cast<uint32_t>((time - seconds).count()),
                             length, length})
        << frame;
}

}  // namespace lab
