/*
 * Declares conversion calls in pairs, one for each direction, that take a packet's control block
 * and return nothing, so a caller learns of no failure from them.
 */
#pragma once

#include "base/packet.h"

namespace swarm {

// Packets are held in wire order on every CPU, so these leave them as they are.
STK_API void STK_PRO_SpduHostToNet(STK_CTRL_WORD_S* ctrl);
// Swapping bytes in any of these would spoil fields declared as be32, which are already converted
// when they are read. On a little-endian CPU, a field holding 1 lies in the packet as 00 00 00 01;
// swapped here it would become 01 00 00 00 and be read as 16777216.
STK_API void STK_PRO_SpduNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoSynHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoSynNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoChanegHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_InfoChanegNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_AssignHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_AssignNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_StandbyDesignateHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_StandbyDesignateNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_ResetAttriHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_ResetAttriNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_MasterDegradeHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_MasterDegradeNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_CfgRequestHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_CfgRequestNetToHost(STK_CTRL_WORD_S* ctrl);
// The pair stays available although the packet with just a shutdown list isn't sent by members of
// this release.
STK_API void STK_PRO_ShutDownCfgHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_ShutDownCfgNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_BatchBackupHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_BatchBackupNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_RealBackupHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_RealBackupNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_HeartBeatHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_HeartBeatNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_LogicPortCfgHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_LogicPortCfgNetToHost(STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
