/*
 * Stands between the library and five of its own functions by way of the linker's wrap option: a
 * call to a name lands in its __wrap_ form, and the __real_ form reaches the library's function.
 * The variables below decide call by call whether to answer here or pass on. No function here
 * switches a choice off again, so it holds for the rest of the process.
 */
#include "lcm/control_boards.h"

#include "base/packet.h"
#include "lcm/member_port.h"

namespace swarm::test {
namespace {

// Empty means that no role is played and the library answers for itself.
std::optional<ControlBoard> played;
bool peer_seated = false;
bool short_of_scheduling = false;
// Both the switch and the answer: once it has a value, packets are kept instead of sent, even if
// that value is an error.
std::optional<STK_ERRCODE> send_result;
std::vector<Bytes> captured;

}  // namespace

void PlayControlBoard(ControlBoard board) { played = board; }

void SeatPeerBoard() { peer_seated = true; }

void RunShortOfScheduling() { short_of_scheduling = true; }

void CapturePackets(STK_ERRCODE result) { send_result = result; }

std::vector<Bytes> TakePackets(u32 type) {
  // The store is emptied before the filter runs, so packets of other types are lost as well.
  std::vector<Bytes> packets = std::exchange(captured, {});
  std::erase_if(packets, [type](const Bytes& packet) { return As<STK_PKT_HEAD_S>(packet).Type != type; });
  return packets;
}

extern "C" {

u32 __real_STK_IsBoardMaster();
u32 __wrap_STK_IsBoardMaster();
u32 __wrap_STK_IsBoardMaster() { return played ? played == ControlBoard::kMaster : __real_STK_IsBoardMaster(); }

u32 __real_STK_IsBoardSlave();
u32 __wrap_STK_IsBoardSlave();
u32 __wrap_STK_IsBoardSlave() { return played ? played == ControlBoard::kSlave : __real_STK_IsBoardSlave(); }

STK_ERRCODE __real_STK_GetPeerBoardSlotID(u32* slot);
STK_ERRCODE __wrap_STK_GetPeerBoardSlotID(u32* slot);
STK_ERRCODE __wrap_STK_GetPeerBoardSlotID(u32* slot) {
  if (!played) return __real_STK_GetPeerBoardSlotID(slot);
  *slot = kPeerBoardSlot;
  return kOk;
}

STK_ERRCODE __real_STK_GetPeerBoardPresent(u32* present);
STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present);
STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present) {
  // Separate from the played role, so a test can have a peer slot that is known but empty.
  if (!peer_seated) return __real_STK_GetPeerBoardPresent(present);
  *present = 1;
  return kOk;
}

STK_ERRCODE __real_STK_SendPacket(void* packet, u32 length);
STK_ERRCODE __wrap_STK_SendPacket(void* packet, u32 length);
STK_ERRCODE __wrap_STK_SendPacket(void* packet, u32 length) {
  if (!send_result) return __real_STK_SendPacket(packet, length);
  const auto* bytes = static_cast<const u8*>(packet);
  captured.emplace_back(bytes, bytes + length);
  return *send_result;
}

STK_ERRCODE __real_STK_SetQosSchMod(STK_PANEL_PORT port, u32 mode);
STK_ERRCODE __wrap_STK_SetQosSchMod(STK_PANEL_PORT port, u32 mode);
STK_ERRCODE __wrap_STK_SetQosSchMod(STK_PANEL_PORT port, u32 mode) {
  constexpr STK_ERRCODE kNoSchedulingResources = AdpError(0x21E);
  // Only stack scheduling is refused; a port can still be given any other mode.
  return short_of_scheduling && mode == lcm::kStackScheduling ? kNoSchedulingResources
                                                              : __real_STK_SetQosSchMod(port, mode);
}

}  // extern "C"

}  // namespace swarm::test
