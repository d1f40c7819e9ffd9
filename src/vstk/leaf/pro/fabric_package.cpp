#include "vstk/leaf/pro/fabric_package.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "pro/records.h"
#include "pub/crc32.h"
#include "upg/stored/boot_files.h"

namespace swarm::leaf {
namespace {

constexpr u32 kMaxName = 255;

struct GatheredName {
  Mac Master;  // whose heartbeats name it
  char Text[kMaxName + 1];
  u32 Length;
  u32 Crc;
  u32 Pieces;  // a bit for each piece that has come
  bool Whole;
};

GatheredName gathered;
// The last assignment came from a fabric that upgrades nothing.
bool assigned_outside_upgrade = false;

u32 AllPieces(u32 length) { return (1U << ((length + vstk::kBootFilePieceSize - 1) / vstk::kBootFilePieceSize)) - 1; }

}  // namespace

void TakeBootFilePiece(const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat) {
  const u32 length = beat.BootFileLength;
  const u32 at = beat.BootFilePieceAt;
  if (length == 0 || length > kMaxName || at >= length || at % vstk::kBootFilePieceSize != 0) return;
  if (beat.MasterMac != gathered.Master || length != gathered.Length || beat.BootFileCrc != gathered.Crc) {
    gathered = {};
    gathered.Master = beat.MasterMac;
    gathered.Length = length;
    gathered.Crc = beat.BootFileCrc;
  }
  if (gathered.Whole) return;
  std::memcpy(gathered.Text + at, beat.BootFilePiece, std::min(vstk::kBootFilePieceSize, length - at));
  gathered.Pieces |= 1U << (at / vstk::kBootFilePieceSize);
  if (gathered.Pieces != AllPieces(length)) return;
  if (STK_CalculateCrc32(gathered.Text, length) != gathered.Crc) {
    gathered.Pieces = 0;
    return;
  }
  gathered.Text[length] = '\0';
  gathered.Whole = true;
  if (assigned_outside_upgrade) upg::FollowMastersFile(MastersBootFile());
}

void FollowFabricsPackage(bool fabric_upgrades) {
  gathered = {};
  assigned_outside_upgrade = !fabric_upgrades;
  if (assigned_outside_upgrade) upg::FollowMastersPackage();
}

void KeepFabricsPackageNext(const Mac& sender) {
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system != nullptr && system->ActiveMasterMac == sender) upg::KeepStacksPackageNext();
}

std::string_view MastersBootFile() {
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  const bool of_master = system != nullptr && system->ActiveMasterMac == gathered.Master;
  return gathered.Whole && of_master ? std::string_view(gathered.Text, gathered.Length) : std::string_view{};
}

}  // namespace swarm::leaf
