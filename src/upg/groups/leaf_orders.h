#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// operation is an upg::PortOperation.
STK_API STK_ERRCODE STK_UPG_SendLeafOperPort(u32 slot, u32 operation);
// To the leaves of the own group that have not acknowledged it.
STK_API STK_ERRCODE STK_UPG_SendGrpLeafOperPort(u32 operation);
STK_API STK_ERRCODE STK_UPG_SendOperPortToAllLeaf(u32 operation);
STK_API STK_ERRCODE STK_UPG_ResendOperPortToAllLeaf();

STK_API STK_ERRCODE STK_UPG_SendLeafClearUpgState(u32 slot);
STK_API STK_ERRCODE STK_UPG_SendClearUpgStateToAllLeaf();
STK_API STK_ERRCODE STK_UPG_ResendClearUpgStateToAllLeaf();

// Tells a leaf its group.
STK_API STK_ERRCODE STK_UPG_SendLeafUpgLocalInfo(u32 slot);
STK_API STK_ERRCODE STK_UPG_ResendLeafUpgLocalInfo();

// The leaves' answers, on the master of the parents.
STK_API STK_ERRCODE STK_UPG_RecvLeafOnlineState(u32 slot, u32 state, u32 group_id);
STK_API STK_ERRCODE STK_UPG_RecvLeafOperPortAck(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_UPG_RecvLeafUpgStateAck(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_UPG_RecvLeafUpgInfoAck(const STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_LeafLostWhileClosing(u32 slot);

namespace upg {

// Once every leaf of the old master's group has closed its ports, or is lost and passed over: the old master's next
// step of its group's close.
void GoOnOnceGroupClosed();

// On the master, once an upgrade has rolled the boot files back: every leaf is assigned again. The assignment tells it
// that the fabric upgrades nothing, so a leaf that booted the upgrade's package, as one switched off and on just after
// the start, goes back with the parents to the package that it ran before (leaf::FollowFabricsPackage). The order to
// clear its upgrade state cannot tell it so, as it also ends a dual-active detection in the middle of an upgrade.
void AssignLeavesAgain();

}  // namespace upg

}  // namespace swarm
