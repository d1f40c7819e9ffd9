#pragma once

#include "pro/records.h"
#include "pub/board/attributes.h"
#include "vstk/parent/protocol/packets.h"

namespace swarm::parent {

inline bool IsBoardMaster() { return STK_IsBoardMaster() == 1; }

// Whether the leaves are this board's to run: the active board of a chassis, otherwise the stack master.
inline bool RunsLeaves() { return vstk::IsChassisLeaf() ? IsBoardMaster() : pro::IsMaster(); }

// The parent that only passes packets between its leaves and the master.
inline bool IsRelayingParent() { return IsParentMode() && !pro::IsMaster(); }

}  // namespace swarm::parent
