#pragma once

#include "base/codes.h"
#include "vstk/parent/topology/records.h"

namespace swarm {

struct VSTK_PRTOPO_SYNC_RM_PART_S;

// A leaf that loses its last link is deleted and reported alone: by a flag (parent::TopoFlag) and its slot, or in a
// list of vstk::kMaxLeaves entries. `forwarder` is the master's choice of forwarding parent, or parent::kNoUnit.

STK_API STK_ERRCODE VSTK_PRTOPO_AddOrRefreshRMAndPRNbrInfo(const Mac* parent_mac, u32 branch, const Mac* leaf_mac,
                                                           u32 slot, u32 uplink, u32 mod_count, const u32* mod_ids,
                                                           u32 forwarder);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshMODIDInfo(u32 mod_count, const u32* mod_ids, VSTK_PRTOPO_RM_UNIT_S* leaf);

STK_API STK_ERRCODE VSTK_PRTOPO_DeleteRMAndPRNbrInfo(u32 branch, const Mac* parent_mac, u32* alone_flag,
                                                     u32* alone_slot, u32 forwarder);
// Deletes the links to one parent on every branch.
STK_API STK_ERRCODE VSTK_PRTOPO_DeletePRNbrInfo(const Mac* parent_mac, u32* alone_count, u32* alone_slots);
STK_API STK_ERRCODE VSTK_PRTOPO_DeleteRemoteInfo(u32 branch, u32* slot);

// Take over the master's view.
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshRMInfo(const VSTK_PRTOPO_SYNC_RM_INFO_S* entry, u32* alone_flag,
                                              u32* alone_slot);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshAllRMUnit(const VSTK_PRTOPO_SYNC_RM_PART_S* leaves, u32* alone_count,
                                                 u32* alone_slots);

}  // namespace swarm
