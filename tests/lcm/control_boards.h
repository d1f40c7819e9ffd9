#pragma once

// What no box can show: a chassis with two main control boards, the packets that a cell-fabric chip would send, and a
// QoS service that runs short of scheduling resources.
// The linker routes the library's own calls through control_boards.cpp; until a test asks, they pass straight on.

#include "support/switch.h"

namespace swarm::test {

enum class ControlBoard { kMaster, kSlave };

inline constexpr u32 kPeerBoardSlot = 7;

// From now on this is that board of the two, and the other is in kPeerBoardSlot.
void PlayControlBoard(ControlBoard board);
// From now on the board in kPeerBoardSlot is present.
void SeatPeerBoard();

// From now on the QoS service has no stack scheduling resources left to give.
void RunShortOfScheduling();

// From now on STK_SendPacket sends nothing, keeps a copy and gives `result`.
void CapturePackets(STK_ERRCODE result = kOk);
// The packets of that type kept so far. All are forgotten.
std::vector<Bytes> TakePackets(u32 type);

}  // namespace swarm::test
