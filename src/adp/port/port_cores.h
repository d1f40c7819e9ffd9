// Neighbouring ports share a core of the chip, and can become stack ports only together.
// Lists of ports here have cfg::kMaxStackModePorts entries. A delete list starts out zeroed.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "cfg/ports/interface_name.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

namespace adp {

// An interface of a KM7260EI or KM7261EI has one or two groups, either of which satisfies its core.
inline constexpr u32 kMaxCoreGroups = 2;
inline constexpr u32 kCorePorts = 4;

// Ports and sub-ports are numbered from 1.
constexpr u32 FirstOfCore(u32 number, u32 core_size) { return number - (number - 1) % core_size; }

// Tells the operator which kCorePorts interfaces belong together; false without memory for the record.
bool ReportIncompleteCore(const cfg::PortName& port, const cfg::PortName* core);

// Takes the port out of the lists in memory; false when there are none.
bool ForgetMemberPort(STK_PANEL_PORT port);

}  // namespace adp

// Removes from the configuration each member port whose partners are missing; adp::kConfigConflict when it did.
STK_API STK_ERRCODE STK_PortWapcoreCheck(STK_PANEL_PORT* delete_list);
STK_API STK_ERRCODE STK_ADP_ReadPortForWapcoreCheck(const STK_NVRAM_CFG_S* config, STK_PANEL_PORT* ports);
STK_API STK_ERRCODE STK_ADP_DelWapcoreErrPort(const STK_PANEL_PORT* delete_list);
// From the stored lists and from those in memory.
STK_API STK_ERRCODE STK_DeletePortFromNvram(STK_PANEL_PORT port);
// Only collects the 10GE ports whose partners are missing.
STK_API STK_ERRCODE STK_GetArr4WapcoreDel(const STK_PANEL_PORT* ports, STK_PANEL_PORT* delete_list);

// The ports of a core, into a zeroed list of `core_size` or adp::kCorePorts entries.
STK_API STK_ERRCODE STK_GetAllOfCore(STK_PANEL_PORT port, STK_PANEL_PORT* ports, u32 core_size);
STK_API STK_ERRCODE STK_GetAllOfWapcore(STK_PANEL_PORT port, STK_PANEL_PORT* ports);
// Lowers `*core_size`, which the caller presets to adp::kCorePorts, where the model's cores are smaller.
STK_API STK_ERRCODE STK_GetDeviceCoreNum(u32 device_type, STK_PANEL_PORT port, u32* core_size);

// The check by interface names. Group n starts at groups[n * adp::kCorePorts] and has sizes[n] records.
STK_API STK_ERRCODE STK_PortWapcoreCheckFor7260();
STK_API STK_ERRCODE STK_PortWapcoreCheckFor7261();
STK_API STK_ERRCODE STK_GetAllPortOfWapcore(const STK_MEMPORT_INFO_S* port, STK_MEMPORT_INFO_S* groups,
                                            u32* group_count, u32* sizes);
STK_API STK_ERRCODE STK_GetPortOfWapcore40GE(const STK_MEMPORT_INFO_S* port, STK_MEMPORT_INFO_S* groups,
                                             u32* group_count, u32* sizes);
STK_API STK_ERRCODE STK_PortWapCoreConflit(const STK_MEMPORT_INFO_S* port, u32 group_count, const u32* sizes,
                                           const STK_MEMPORT_INFO_S* groups);

// 1 when found. The second looks in the interface-name table.
STK_API u32 STK_IfContain(u32 value, const u32* array, u32 length);
STK_API u32 STK_IfPortContain(const STK_MEMPORT_INFO_S* port);
// Into the first entry that is 0, unless it is there already.
STK_API STK_ERRCODE STK_Add2Arr(u32 value, u32* array, u32 length);

}  // namespace swarm
