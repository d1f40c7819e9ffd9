#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "pub/stack/alone_list.h"

namespace swarm {

// The units of the last loss, kept so that a member that becomes master can still report them.
struct STK_PRO_ALONE_UNIT_S {
  struct Unit {
    u32 StackId;  // member ID or leaf slot
    swarm::Mac Mac;
  };

  u32 Count;
  Unit Units[lcm::kAloneListSize];
};

STK_API STK_PRO_ALONE_UNIT_S g_stStkProAloneUnit;
STK_API STK_PRO_ALONE_UNIT_S g_stVstkProRemoteAloneUnit;

// The link manager's message, of which only the head and the lcm::AloneList are read.
STK_API STK_ERRCODE STK_PRO_NbrLostDelAlone(void* message, u32 length);
STK_API void STK_PRO_DelAloneFromSwitchInfo(const lcm::AloneList* lost);
STK_API STK_ERRCODE STK_PRO_SetAloneUnit(const lcm::AloneList* lost);
// Tells the operator of the units in the two tables.
STK_API STK_ERRCODE STK_PRO_MemberLeave();
STK_API STK_ERRCODE STK_PRO_NotifyFCMDelAlone(const lcm::AloneList* lost);

namespace pro {

// Handles the loss of one member or leaf at once, as if the link manager had reported it.
STK_ERRCODE DeleteAloneUnit(u32 stack_id);

}  // namespace pro

}  // namespace swarm
