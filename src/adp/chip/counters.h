// Counters and diagnostics that the chip keeps. Panel port 0 stands for the CPU port.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

inline constexpr u32 kStackCountersSize = 200;

}  // namespace adp

// Copies the first adp::kStackCountersSize bytes of the driver's counters.
STK_API STK_ERRCODE STK_GetXGSPktStatisticInfo(void* buffer, u32 length);
STK_API STK_ERRCODE STK_GetPortQosPktCnt(STK_PANEL_PORT port, u32 queue, u64* total, u64* discard);
// 0 on every model but the RI3950RI.
STK_API STK_ERRCODE STK_GetOpPortTotalCountCell(STK_PANEL_PORT port, u32* cells);
STK_API STK_ERRCODE STK_XGS_GetOP_PORT_TOTAL_COUNT_CELL(STK_PANEL_PORT port, u32* cells);
// Logs the driver's dump of the port and of its chip.
STK_API STK_ERRCODE STK_RecordPktProcDiagInfoForSDK(STK_PANEL_PORT port);

}  // namespace swarm
