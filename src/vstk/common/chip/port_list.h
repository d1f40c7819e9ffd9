#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kMaxListedPorts = 250;
inline constexpr u32 kMaxUplinkPorts = 24;

enum UplinkType : u32 { kUplink10GE = 1, kUplink40GE = 2 };
enum Uplink10GESet : u32 { kFour10GE = 1, kEight10GE = 2 };
enum Uplink40GESet : u32 { kTwo40GE = 1, kFour40GE = 2, kSix40GE = 3 };

}  // namespace vstk

// The ports that can carry the fabric: a leaf's uplinks, or every panel port of a parent's first chip.
struct VSTK_GLOBAL_PORT_S {
  u32 PortCnt;
  STK_PANEL_PORT PanelPort[vstk::kMaxListedPorts];  // 0: empty
};

struct STK_PUB_LEAF_FNI_PORT_S {
  u32 PortNum;
  struct {
    u32 Unit;
    u32 Port;
  } UnitPort[vstk::kMaxUplinkPorts];
};

STK_API VSTK_GLOBAL_PORT_S g_stGlobalPort;
// Four pairs of chip unit and chip port each.
STK_API const u32 g_aui10GEPortTableForSingleChip3955[8];
STK_API const u32 g_aui10GEPortTableForDoubleChip3955[8];

STK_API VSTK_GLOBAL_PORT_S* VSTK_ADP_GetGlobalPortInfo();
// The port array alone.
STK_API STK_PANEL_PORT* VSTK_ADP_GetAllPortInfo();
STK_API u32 VSTK_ADP_GetRemotePanelPortNum();
STK_API STK_ERRCODE STK_PUB_GetLeafFNIUnitPort(STK_PUB_LEAF_FNI_PORT_S* out);

// Builds the list for the own model and the uplink type that the boot environment names.
STK_API STK_ERRCODE VSTK_ADP_ConstructPortInfo();
STK_API STK_ERRCODE VSTK_ADP_DestructPortInfo();
STK_API STK_ERRCODE VSTK_ADP_ConstructParentPort();

STK_API STK_ERRCODE VSTK_ADP_Construct3910RemotePort();
STK_API STK_ERRCODE VSTK_ADP_Construct3950RemotePort();
STK_API STK_ERRCODE VSTK_ADP_Construct3950Remote10GEPort();
STK_API STK_ERRCODE VSTK_ADP_Construct3950Remote40GEPort();
STK_API STK_ERRCODE VSTK_ADP_Construct3955RemotePort();
STK_API STK_ERRCODE VSTK_ADP_Construct3955Remote10GEPort();
// *type becomes a vstk::UplinkType.
STK_API STK_ERRCODE VSTK_ADP_GetUpLinkPortTypeFor3955(u32* type);

STK_API STK_ERRCODE VSTK_ADP_Construct2400RemotePort();
STK_API STK_ERRCODE VSTK_ADP_Construct2400Remote10GEPort(u32 set);
STK_API STK_ERRCODE VSTK_ADP_Construct2400Remote40GEPort(u32 set);
STK_API STK_ERRCODE VSTK_ADP_Construct2400RemoteDefaultPort();

// An uplink was found split, or combined. Where that is against the uplink type, these undo it, reset the board and
// answer kFailed.
STK_API STK_ERRCODE VSTK_UpLinkPortSplitRebootCheck();
STK_API STK_ERRCODE VSTK_UpLinkPortAggreRebootCheck();

// Drop the uplinks of the type that lost the port negotiation.
STK_API STK_ERRCODE VSTK_ADP_Destruct2400Remote40GEPort();
STK_API STK_ERRCODE VSTK_ADP_Destruct2400Remote10GEPort();

}  // namespace swarm
