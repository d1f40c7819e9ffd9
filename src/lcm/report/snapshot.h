#pragma once

#include "base/panel_port.h"

namespace swarm {

// Snapshots of ports, blocks, routes and counters in the debug log.

struct STK_LCM_LOCAL_INFO_S;
struct STK_LCM_STATISTIC_S;
struct STK_LCM_TOPO_TABLE_S;

namespace lcm {

// The full one adds the counters and goes to a dump of its own.
enum SnapshotMode : u32 { kSnapshotBrief = 0, kSnapshotFull = 1 };

}  // namespace lcm

STK_API void STK_RecordPortAndRouteInfo(const STK_LCM_STATISTIC_S* statistics, u32 mode);

// Its sections, A to E.
STK_API void STK_RecordUpOrDownMsg(const STK_LCM_LOCAL_INFO_S* local, u32 dump);
STK_API void STK_RecordPortBlockState(const STK_LCM_LOCAL_INFO_S* local, u32 dump);
STK_API void STK_RecordForwardTableMsg(const STK_LCM_TOPO_TABLE_S* table, u32 dump);
STK_API void STK_RecordMsgReceiveOrTransmitMsg(const STK_LCM_STATISTIC_S* statistics, u32 dump);
STK_API void STK_RecordPortMsgStatistics(const STK_LCM_LOCAL_INFO_S* local, u32 dump);

// Written while detects or hellos are overdue. `port` is the member port or the stack port's number.
STK_API void STK_RecoredStatInfoLevelTwo(const STK_LCM_STATISTIC_S* statistics, u32 port, u32 packet_type);
STK_API void STK_RecordPortPktStat();
// One line with the chip's view of the port.
STK_API void STK_RecoredPortInfo(STK_PANEL_PORT port);

}  // namespace swarm
