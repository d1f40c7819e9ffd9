/*
 * Sends the master's heartbeat to the leaves, takes the leaves' requests and relays both on a
 * parent that is not the master. The master builds a bitmap of its assigned leaves, adds the
 * masters' identities and a piece of the boot file's name, and sends the packet on fabric and
 * stack ports. A request that reaches the master clears the Timeout of that leaf's record.
 * Elsewhere the packet is copied and sent on, toward the master or toward the leaves according to
 * its PktType. Two dump functions print the leaf list and the last bitmap.
 */
#include "vstk/parent/protocol/heartbeat.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/port_facts.h"
#include "pub/crc32.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/os/environment.h"
#include "pub/stack/member_record.h"
#include "upg/stored/persistence.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/packets/heartbeat.h"
#include "vstk/parent/dump_writer.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/send.h"

namespace swarm {

u8 g_aucLCPresentBitmap[vstk::kPresentBitmapSize];

namespace {

using Packet = VSTK_PRPRO_LC_HEARTBEAT_PKT_S;

constexpr u32 kBitmapBytesPerRow = 10;

// Where the next heartbeat's piece of the boot file's name begins.
u32 next_piece_at = 0;

// The file that this master boots, a piece in each heartbeat, so that a leaf that knows no package from before its
// last change can follow the fabric back to it.
void NameBootFile(Packet& heartbeat) {
  const pub::EnvValue file = pub::ReadEnv(pub::Env::kPersistent, upg::kKeyLastBootFile);
  // Without a stored name the boot file fields stay as NewFilledPacket left them.
  if (!file || file.IsEmpty()) return;
  const std::string_view name(file.Text);
  // Also covers a name that has become shorter since the last heartbeat; without it the
  // subtraction below would wrap around.
  if (next_piece_at >= name.size()) next_piece_at = 0;
  const auto piece = std::min<std::size_t>(vstk::kBootFilePieceSize, name.size() - next_piece_at);
  // Length and CRC describe the whole name, while BootFilePieceAt and BootFilePiece describe this
  // part of it.
  heartbeat.BootFileLength = static_cast<u16>(name.size());
  heartbeat.BootFilePieceAt = static_cast<u16>(next_piece_at);
  heartbeat.BootFileCrc = STK_CalculateCrc32(name.data(), static_cast<u32>(name.size()));
  std::memcpy(heartbeat.BootFilePiece, name.data() + next_piece_at, piece);
  // Steps by the full size even after a short last piece. If pieces held 4 bytes, a name of 10
  // would go out from 0, 4 and 8 with lengths 4, 4 and 2; then 12 is past the end and the next
  // heartbeat starts at 0 again.
  next_piece_at += vstk::kBootFilePieceSize;
}

void SendToLeaves(Packet& heartbeat) {
  for (const u32 port : parent::FabricPortIds()) parent::SendOnFabricPort(heartbeat, port);
}

void SendTowardMaster(Packet& request, u32 in_port) {
  for (const u32 port : StackPortIds()) {
    // Starts as down, so a port whose state the query does not fill in is skipped.
    u32 state = lcm::kPortDown;
    STK_LCM_GetStackportProState(0, static_cast<u8>(port), &state);
    // The port that the request came in on is left out, so that it does not go straight back.
    if (port != in_port && state == lcm::kPortUp) parent::SendOnStackPort(request, port);
  }
}

// The receive word numbers stack ports and fabric ports alike from 1.
u32 LogicInPort(const STK_CTRL_WORD_S& ctrl) {
  u32 stack_port = 0;
  // A panel port that belongs to a stack port means that the packet came from another parent, and
  // its number stands. Otherwise it is converted; unconverted, fabric port 1 would pass for stack
  // port 1 and SendTowardMaster would leave out the wrong port.
  const bool from_parent = STK_GetStackportIDByMemberport(ctrl.RecvPanelPort, &stack_port) == kOk;
  return from_parent ? ctrl.RecvStackPort.Get() : vstk::LogicPortOf(ctrl.RecvStackPort);
}

STK_ERRCODE TakeRequest(const Packet& request, const Mac& local_mac) {
  if (request.PktType != vstk::kHeartbeatRequest) {
    log::Debug(
        "[ERR][PRO]   : Packet type in the LC heart beat REQ packet is invalid and master do not ACK it. PktType: %d, LCSlotID: %u.\r\n\r\n",
        request.PktType, request.LeafSlot);
    return kFailed;
  }
  // The request names the master that the leaf follows. One that names another master must not
  // count as a sign of life here.
  if (request.MasterMac != local_mac) {
    log::Debug(
        "[ERR][PRO]   : Master MAC in the LC heart beat ACK packet is wrong and master do not ACK it. LocalMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PktMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LCSlotID: %u.\r\n\r\n",
        local_mac, request.MasterMac, request.LeafSlot);
    return kFailed;
  }
  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(request.LeafSlot);
  if (leaf == nullptr) {
    log::Debug(
        "[ERR][PRO]   : The LC which requested heart beat does not exist in local LC-INFO list and master do not ACK it. LCSlotID: %u, LCMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        request.LeafSlot, request.LeafMac);
    return kFailed;
  }
  // The only effect of a good request. No packet goes back from here; the leaf hears from the
  // master through the periodic heartbeat.
  leaf->Timeout = 0;
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SendLCHeartBeatAckPkt2ALL() {
  if (!parent::RunsLeaves()) return kFailed;
  // This is the first leaf, not the list, so no heartbeat is built while the list has no leaves.
  if (VSTK_PRPRO_GetLCInfoHead() == nullptr) return kOk;
  u8 bitmap[vstk::kPresentBitmapSize] = {};
  for (const auto& leaf : parent::Leaves()) {
    // A leaf that is recorded but not yet assigned stays out of the bitmap. The slot check keeps
    // the bit inside the array.
    if (leaf.Assigned == 1 && vstk::IsLeafSlot(leaf.Slot)) vstk::MarkPresent(bitmap, leaf.Slot);
  }
  if (VSTK_PRPRO_SendLCHeartBeatWithBitMap(bitmap) != kOk) log::Debug("[INFO][PRO]  : Send heart beat to LC fail.\r\n");
  // Kept for VSTK_PRPRO_DiagLogDumpLCPresentBitmap, and stored even when the send failed.
  std::memcpy(g_aucLCPresentBitmap, bitmap, sizeof(bitmap));
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendLCHeartBeatWithBitMap(const u8* bitmap) {
  if (!parent::RunsLeaves()) return vstk::IsChassisLeaf() ? kFailed : kOk;
  if (bitmap == nullptr) return kProNullArgument;
  const auto heartbeat = parent::NewFilledPacket<Packet>(kProPktLcHeartbeat);
  if (!heartbeat) return kProNoMemory;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kFailed;
  heartbeat->PktType = vstk::kHeartbeatToLeaves;
  heartbeat->Tag = vstk::kHeartbeatBitmapTag;
  heartbeat->MasterMac = global->ActiveMasterMac;
  heartbeat->StandbyMac = global->StandbyMasterMac;
  heartbeat->MasterStackId = global->ActiveMasterStackId;
  heartbeat->StandbyStackId = global->StandbyMasterStackId;
  std::memcpy(heartbeat->PresentBitmap, bitmap, sizeof(heartbeat->PresentBitmap));
  NameBootFile(*heartbeat);
  // Must follow the last field that is written and run once only, because the same packet is then
  // sent on every port.
  VSTK_PRO_LCHeartBeatPktHostToNet(heartbeat.get());

  SendToLeaves(*heartbeat);
  // Another parent that receives this copy relays it to its own leaves through
  // VSTK_PRPRO_ForwLCHeartBeatPkt.
  for (const u32 port : StackPortIds()) parent::SendOnStackPort(*heartbeat, port);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvLCHeartBeatPkt(void* packet, u32 length) {
  auto* heartbeat = log::CheckedView<Packet>(packet, length, "RecvLCHeartBeatPkt");
  if (heartbeat == nullptr) return kProNullArgument;
  VSTK_PRO_LCHeartBeatPktNetToHost(heartbeat);
  if (!pro::IsMaster()) {
    VSTK_PRPRO_ForwLCHeartBeatPkt(LogicInPort(heartbeat->Ctrl), packet);
    return kOk;
  }
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  // While the local state is not past STK_STATE_COLLECTING, requests are accepted without effect:
  // no Timeout is cleared and no error is returned.
  return local->State <= STK_STATE_COLLECTING ? kOk : TakeRequest(*heartbeat, local->Mac);
}

STK_ERRCODE VSTK_PRPRO_ForwLCHeartBeatPkt(u32 in_port, void* packet) {
  if (vstk::IsChassisLeaf()) return kFailed;
  if (pro::IsMaster()) return kOk;
  const auto* received = ViewPacket<Packet>(packet);
  if (received == nullptr) return kNullArgument;
  if (received->PktType != vstk::kHeartbeatRequest && received->PktType != vstk::kHeartbeatToLeaves) {
    log::Debug(
        "[ERR][PRO]   : Packet type in the LC heart beat packet is invalid and slave can not forward it. PktType: %d, LCSlotID: %u.\r\n\r\n",
        received->PktType, received->LeafSlot);
    return kBadParameter;
  }
  const auto copy = parent::NewProtocolPacket<Packet>(kProPktLcHeartbeat);
  if (!copy) return kProNoMemory;
  // The received packet starts at its control block, so the copy does too, and the new packet
  // keeps the head that it was made with.
  std::memcpy(&copy->Ctrl, packet, parent::kBodyLength<Packet>);

  // Three routes: a request goes toward the master, a heartbeat with a valid LeafSlot goes to that
  // leaf alone, and one without goes to all fabric ports.
  if (copy->PktType == vstk::kHeartbeatRequest) {
    SendTowardMaster(*copy, in_port);
  } else if (vstk::IsLeafSlot(copy->LeafSlot)) {
    // The copied control block still holds the destination of the received packet, so it is set to
    // the leaf before the send.
    copy->Ctrl.DestMac = copy->LeafMac;
    parent::SendToSlot(*copy, copy->LeafSlot);
  } else {
    SendToLeaves(*copy);
  }
  return kOk;
}

void VSTK_PRPRO_DiagLogDumpRemoteInfo(char* buffer) {
  // Tests for the list itself, so a list without leaves still prints its title and column heads.
  if (buffer == nullptr || VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return;
  const parent::DumpWriter write{buffer};
  write.Title("***************************** VSTK Leaf Information ****************************\r\n");
  write("A. Leaf num:%lu\r\n", VSTK_PRPRO_GetLCInfoNum());
  write.Rule();
  write("\r\n");
  write.Rule();
  write("B. Leaf information:\r\n");
  write.Rule();
  write("Slot State DevType  MAC               ChipNum Timeout OldMstState NewMstAckFlag\r\n");
  write("LCInfoCheck ModId(1, 2, 3, 4)                        ModCheckFlag  Assigned\r\n");
  write("IsLeafSingleLink   Spine   Count   VSID\r\n");
  write.Rule();
  for (const auto& leaf : parent::Leaves()) {
    // Each leaf takes three lines, matching the three heading lines above. A MAC is one argument
    // but fills six %02x fields, which matters when columns are added.
    write(
        "%4u %5u %7u  %02x:%02x:%02x:%02x:%02x:%02x %7u %7u %11d %13d\r\n%11u (%8u, %8u, %8u, %8u) %12u %8u\r\n%16d   %5u   %5u   %4u\r\n",
        leaf.Slot, leaf.State, leaf.DevType, leaf.MAC, leaf.ChipNum, leaf.Timeout, leaf.OldMstState, leaf.NewMstAckFlag,
        leaf.LCInfoCheck, leaf.ModId[0], leaf.ModId[1], leaf.ModId[2], leaf.ModId[3], leaf.ModCheckFlag, leaf.Assigned,
        leaf.IsLeafSingleLink, leaf.Spine, leaf.Count, leaf.VSID);
  }
  write.Rule();
}

void VSTK_PRPRO_DiagLogDumpLCPresentBitmap(char* buffer) {
  if (buffer == nullptr) return;
  const parent::DumpWriter write{buffer};
  write.Title("********************** VSTK LC Present Bitmap Information **********************\r\n");
  write("LC Present Bitmap:\r\n");
  for (const u32 number : Numbers(1, vstk::kPresentBitmapSize)) {
    // Numbers count from 1 so that the line break falls after bytes 10, 20 and so on; the index is
    // therefore one less.
    write("%2u, ", g_aucLCPresentBitmap[number - 1]);
    if (number % kBitmapBytesPerRow == 0) write("\r\n");
  }
  write.Rule();
}

}  // namespace swarm
