/*
 * Finds 10GE and 25GE member ports whose core is not wholly in stack mode and has them dropped
 * from the configuration. STK_PortWapcoreCheck reads the members into a local array; CheckCore
 * works out each port's core, looks its ports up in that array and puts a port with an absent
 * partner on the delete list. Deletion starts once the whole list has been judged, and the
 * conflict flags are set last. Cores and delete lists are filled through STK_Add2Arr, which takes
 * 0 for a free entry.
 */
#include "adp/port/port_cores.h"

#include <algorithm>

#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "pub/board/limits.h"
#include "pub/mng/trouble.h"

namespace swarm {
namespace {

using adp::kCorePorts;

constexpr u32 kSmallCorePorts = 2;
constexpr Numbers kUnsharedPortsOf3950{1, 4};

// STK_IfContain returns its error code in the same u32 as its answer, so the test is for exactly 1
// rather than for non-zero.
bool Contains(const STK_PANEL_PORT* ports, STK_PANEL_PORT port) {
  return STK_IfContain(port, ports, STK_GetMaxStackPortNum()) == 1;
}

// The entries before the first free one.
Entries<const STK_PANEL_PORT> Listed(const STK_PANEL_PORT* ports) {
  const STK_PANEL_PORT* end = std::find(ports, ports + STK_GetMaxStackPortNum(), cfg::kFreePort);
  return {ports, static_cast<u32>(end - ports)};
}

// With cores of 4, port 7 starts at 7 - 6 % 4 = 5, so index 0 to 3 gives ports 5 to 8; with cores
// of 2 it starts at 7 and gives 7 and 8. The other fields are kept from the port.
STK_PANEL_PORT PortOfCore(STK_PANEL_PORT port, u32 core_size, u32 index) {
  return PanelPort(port).WithNumber(adp::FirstOfCore(PanelPort(port).Number(), core_size) + index);
}

// A port lacking several partners is marked several times but takes one entry, as STK_Add2Arr
// accepts a value already there.
bool MarkForDeletion(STK_PANEL_PORT port, STK_PANEL_PORT* delete_list) {
  if (STK_Add2Arr(port, delete_list, STK_GetMaxStackPortNum()) == kOk) return true;
  log::Debug("[ERR]        : Add port to physical port delete array failed.\r\n");
  return false;
}

bool TellOperator(STK_PANEL_PORT port, const STK_PANEL_PORT (&core)[kCorePorts], u32 core_size) {
  const u32 stack_id = STK_GetAdpStackID();
  const cfg::PortName name(port, stack_id);
  cfg::PortName partners[kCorePorts];
  for (u32 i = 0; i < core_size; ++i) partners[i] = {core[i], stack_id};
  if (core_size == kCorePorts) return adp::ReportIncompleteCore(name, partners);
  return pub::WriteTrouble(kModuleAdp, {name.Text, pub::kTroublePortInvalidInConfig},
                           "The interface %s is invalid or conflicted in the configuration file.The interfaces (%s, "
                           "%s) should be converted to stack mode together.\r\n",
                           name.Text, partners[0].Text, partners[1].Text);
}

// Tells the operator once for each partner that is missing.
STK_ERRCODE CheckCore(STK_PANEL_PORT port, const STK_PANEL_PORT* members, STK_PANEL_PORT* delete_list, bool* conflict) {
  // Preset because STK_GetDeviceCoreNum writes the size just for a smaller core; its result is not
  // checked, and after a refusal 4 stands.
  u32 core_size = kCorePorts;
  STK_GetDeviceCoreNum(g_enDeviceType, port, &core_size);
  STK_PANEL_PORT core[kCorePorts] = {};
  if (STK_GetAllOfCore(port, core, core_size) != kOk) return kFailed;

  for (STK_PANEL_PORT partner : FirstOf(core, core_size)) {
    if (Contains(members, partner)) continue;
    // The member itself is marked, not the absent partner. With 5, 6 and 7 configured out of 5 to
    // 8, each of the three fails on 8 and all three go.
    if (!MarkForDeletion(port, delete_list)) return kFailed;
    if (!TellOperator(port, core, core_size)) return kAdpNullArgument;
    *conflict = true;
  }
  return kOk;
}

}  // namespace

bool adp::ReportIncompleteCore(const cfg::PortName& port, const cfg::PortName* core) {
  return pub::WriteTrouble(kModuleAdp, {port.Text, pub::kTroublePortInvalidInConfig},
                           "The interface %s is invalid or conflicted in the configuration file.The interfaces (%s, "
                           "%s, %s, %s) should be converted to stack mode together.\r\n",
                           port.Text, core[0].Text, core[1].Text, core[2].Text, core[3].Text);
}

STK_ERRCODE STK_PortWapcoreCheck(STK_PANEL_PORT* delete_list) {
  if (delete_list == nullptr) return kFailed;
  if (g_enDeviceType == kDeviceKM7260EI) return STK_PortWapcoreCheckFor7260();
  if (g_enDeviceType == kDeviceKM7261EI) return STK_PortWapcoreCheckFor7261();
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;
  STK_PANEL_PORT members[cfg::kMaxStackModePorts] = {};
  if (const STK_ERRCODE rc = STK_ADP_ReadPortForWapcoreCheck(config, members); rc != kOk) return rc;

  bool conflict = false;
  for (const STK_PANEL_PORT& port : Listed(members)) {
    const PanelPort fields(port);
    if (fields.Type() != kIf10Ge && fields.Type() != kIf25Ge) continue;
    if (g_enDeviceType == kDeviceDU3950DA && kUnsharedPortsOf3950.Contains(fields.Number())) {
      log::Debug("[INFO]       : It is 10GE port, do not process. Port: 0x%x, Num: %u\r\n", port, &port - members);
      continue;
    }
    // members does not change while the loop runs, so a port marked early still counts as a
    // partner for later ones, and the result does not depend on their order.
    if (const STK_ERRCODE rc = CheckCore(port, members, delete_list, &conflict); rc != kOk) return rc;
  }

  // A failed deletion takes precedence over the conflict and leaves the flags unset; without a
  // conflict the deletion's own result is returned.
  if (const STK_ERRCODE rc = STK_ADP_DelWapcoreErrPort(delete_list); rc != kOk || !conflict) return rc;
  STK_SetCfgConflictFlag();
  STK_SetCfgConflictPrintFlag();
  log::Debug("[INFO]       : Check CFG file and find some invalid or conflict configuration!\r\n");
  return adp::kConfigConflict;
}

// Unlike STK_PortWapcoreCheck, this assumes cores of four on every model, and it neither tells the
// operator nor changes the configuration.
STK_ERRCODE STK_GetArr4WapcoreDel(const STK_PANEL_PORT* ports, STK_PANEL_PORT* delete_list) {
  if (ports == nullptr || delete_list == nullptr) return kNullArgument;
  for (STK_PANEL_PORT port : Listed(ports)) {
    if (PanelPort(port).Type() != kIf10Ge) continue;
    STK_PANEL_PORT core[kCorePorts] = {};
    if (STK_GetAllOfWapcore(port, core) != kOk) return kFailed;
    const bool complete =
        std::all_of(core, core + kCorePorts, [ports](STK_PANEL_PORT partner) { return Contains(ports, partner); });
    if (!complete && !MarkForDeletion(port, delete_list)) return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_GetAllOfCore(STK_PANEL_PORT port, STK_PANEL_PORT* ports, u32 core_size) {
  if (ports == nullptr) return kNullArgument;
  for (u32 i = 0; i < core_size; ++i) {
    const STK_PANEL_PORT partner = PortOfCore(port, core_size, i);
    // The list has exactly core_size entries, so a leftover foreign value would take a place and
    // the last partner would not fit.
    if (const STK_ERRCODE rc = STK_Add2Arr(partner, ports, core_size); rc != kOk) {
      log::Debug("[ERR]        : Add port to wapcore array failed. Port: 0x%x, CorePortNum: %u\r\n", partner,
                 core_size);
      return rc;
    }
  }
  return kOk;
}

STK_ERRCODE STK_GetAllOfWapcore(STK_PANEL_PORT port, STK_PANEL_PORT* ports) {
  if (ports == nullptr) return kNullArgument;
  for (u32 i = 0; i < kCorePorts; ++i) {
    const STK_PANEL_PORT partner = PortOfCore(port, kCorePorts, i);
    if (const STK_ERRCODE rc = STK_Add2Arr(partner, ports, kCorePorts); rc != kOk) {
      log::Debug("[ERR]        : Add port to wapcore array failed. Port: 0x%x\r\n", partner);
      return rc;
    }
  }
  return kOk;
}

STK_ERRCODE STK_GetDeviceCoreNum(u32 device_type, STK_PANEL_PORT port, u32* core_size) {
  if (core_size == nullptr) return kFailed;
  if (!Model(device_type).IsValid()) {
    log::Debug("[ERR]        : The device type is invalid, DeviceType: %u.\r\n", device_type);
    return kFailed;
  }
  // In all other cases the caller's value stands, which is why it has to be preset.
  if (device_type == kDeviceKM7250EI && PanelPort(port).Type() == kIf10Ge) *core_size = kSmallCorePorts;
  return kOk;
}

u32 STK_IfContain(u32 value, const u32* array, u32 length) {
  if (array == nullptr) return kNullArgument;
  return std::find(array, array + length, value) != array + length;
}

STK_ERRCODE STK_Add2Arr(u32 value, u32* array, u32 length) {
  if (array == nullptr) {
    log::Debug("[ERR]        : Pointer is NULL.\r\n");
    return kNullArgument;
  }
  // Tested before the search for room, so a full array still accepts a value it holds. A value of
  // 0 matches a free entry here and returns kOk without storing anything.
  if (STK_IfContain(value, array, length) == 1) return kOk;
  if (u32* free_entry = std::find(array, array + length, 0U); free_entry != array + length) {
    *free_entry = value;
    return kOk;
  }
  log::Debug("[INFO]       : Add port to array failed when length = [%u], this is the array:\r\n", length);
  for (u32 i = 0; i < length; ++i) log::Debug("[INFO]       : when i = [%u], Port = [%u]..\r\n", i, array[i]);
  return kFailed;
}

}  // namespace swarm
