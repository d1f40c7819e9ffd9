#include "adp/chip/isolation.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "pub/debug_log.h"
#include "vstk/common/chip/isolate_acl.h"

namespace swarm {
namespace {

constexpr u32 kEveryFlood[] = {platform::kFloodAll, platform::kFloodBroadcast, platform::kFloodUnknownUnicast,
                               platform::kFloodUnknownMulticast};

// By isolation type.
constexpr u8 kOpcodes[vstk::kIsolateTypeCount] = {platform::kOpcodeBroadcast, platform::kOpcodeLayer2Multicast,
                                                  platform::kOpcodeIpMulticast};
constexpr u8 kWholeOpcode = 0xFF;
constexpr u32 kAclUnit = 0;
constexpr u32 kFabricSchedule = 0;

adp::ChipPort EgressChipPort(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit or port of egress port, Unit: %u, Port: %u, ExPanelPort: %d\r\n\r\n",
               chip.Unit, chip.Port, port);
  }
  return chip;
}

// No more than the table of entry IDs has room for.
u32 PipeCount() {
  u32 count = 0;
  FE_XGS_ACL_GetPipeNum(kAclUnit, &count);
  return std::min(count, vstk::kMaxAclPipes);
}

platform::AclEntry NewPortMapEntry() {
  platform::AclEntry entry{};
  entry.MatchPorts = platform::kMatchInPorts;
  entry.Actions.Masking = platform::kActionEgressMask;
  entry.Install = 1;
  return entry;
}

void AddToPortMap(const STK_PANEL_PORT* ports, bool ingress, platform::AclEntry& entry) {
  for (STK_PANEL_PORT port : Entries<const STK_PANEL_PORT>{ports, adp::kIsolationPorts}) {
    if (port != 0) STK_XGS_CalcPortMapByTbTp(port, ingress, &entry);
  }
}

STK_ERRCODE WriteFirstEntry(u32 type, u32 pipe, platform::AclEntry& entry) {
  const u32 id = VSTK_ADP_GetIsolateAclEntryId(type, 0, pipe);
  const STK_ERRCODE rc = STK_XGS_UpdateAclEntry(kAclUnit, id, 1, &entry, pipe);
  if (rc != kOk) {
    log::Debug("[ERR]        : Update isolate acl entry fail. Ret:%#x, EntryId:%lu, ulPipe:%u\r\n", rc, id, pipe);
  }
  VSTK_ADP_SetIsolateUsingAclSeq(type, 0);
  return rc;
}

STK_ERRCODE SwapEntries(u32 type, u32 in_use, u32 pipe, platform::AclEntry& entry) {
  const u32 spare = 1 - in_use;
  const u32 old_id = VSTK_ADP_GetIsolateAclEntryId(type, in_use, pipe);
  const u32 new_id = VSTK_ADP_GetIsolateAclEntryId(type, spare, pipe);
  VSTK_ADP_SetIsolateUsingAclSeq(type, spare);

  const u32* in = entry.InPorts.Words;
  const u32* out = entry.EgressMask.Words;
  log::Debug(
      "[INFO]       : Isolate acl update. PortMap1:%#x, 2:%#x, 3:%#x, 4:%#x, Egress1:%#x, 2:%#x, 3:%#x, 4:%#x\r\n",
      in[0], in[1], in[2], in[3], out[0], out[1], out[2], out[3]);
  if (const STK_ERRCODE rc = STK_XGS_UpdateAclEntry(kAclUnit, new_id, 1, &entry, pipe); rc != kOk) {
    log::Debug("[ERR]        : Update new isolate acl entry fail. Ret:%#x, EntryId:%lu, ulPipe:%u\r\n", rc, new_id,
               pipe);
  }
  const STK_ERRCODE rc = STK_XGS_UpdateAclEntry(kAclUnit, old_id, 0, nullptr, pipe);
  log::Debug("[INFO]       : Update acl rule for broad isolate. OldEntry:%lu, NewEntry:%lu, ulPipe:%u\r\n", old_id,
             new_id, pipe);
  return rc;
}

}  // namespace

u32 g_bIsNewAclRule;

u32 STK_ADP_GetIsNewAclFlag() { return g_bIsNewAclRule; }
void STK_ADP_SetIsNewAclFlag(u32 flag) { g_bIsNewAclRule = flag; }

STK_ERRCODE STK_ADP_Set_Port_FloodBlock(u32 unit, u32 in_port, u32 out_port, u32 enable, u32 count, const u32* kinds) {
  for (u32 kind : Entries<const u32>{kinds, count}) {
    const STK_ERRCODE rc = FE_XGS_PORT_SetFloodBlock(unit, 0, in_port, out_port, kind, enable);
    if (rc == kOk) continue;
    log::Debug(
        "[ERR]        : Failed to set flood block, Unit: %u, InPort: %u, ExPort: %u, PacketType: %u, Enable: %u, "
        "Ret: %x.\r\n",
        unit, in_port, out_port, kind, enable, rc);
    return rc;
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_PhyPortFloodIsolate(STK_PANEL_PORT in_port, STK_PANEL_PORT out_port, u32 enable, u32 mode) {
  if (in_port == kInvalidPort) return kFailed;
  const adp::ChipPort in = adp::ChipPortOf(in_port);
  if (!in) {
    log::Debug("[ERR]        : Failed to get unit or port ingress port, Unit: %u, Port: %u, InPanelPort: %d\r\n\r\n",
               in.Unit, in.Port, in_port);
    return kFailed;
  }
  const adp::ChipPort out = EgressChipPort(out_port);
  if (!out) return kFailed;
  if (in.Unit != out.Unit) {
    log::Debug("[ERR]        : Wrong chip number, InUnit: %u, ExUnit: %u, InPort: %x, ExPort: %x\r\n", in.Unit,
               out.Unit, in_port, out_port);
    return kFailed;
  }

  const u32 flag = adp::OnlyOne(enable);
  const u32 spared = mode == adp::kIsolateEveryFlood ? 0 : 1;
  const STK_ERRCODE rc = STK_ADP_Set_Port_FloodBlock(in.Unit, in.Port, out.Port, flag, CountOf(kEveryFlood) - spared,
                                                     kEveryFlood + spared);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to set flood block, Unit: %u, InPort: %u, ExPort: %u, InPanelPort: %x, ExPanelPort: %d, "
        "Enable: %u, Ret: %x\r\n\r\n",
        in.Unit, in.Port, out.Port, in_port, out_port, flag, rc);
  }
  return rc;
}

STK_ERRCODE VSTK_ADP_SetInternalPortIsolateState(STK_PANEL_PORT out_port, u32 enable) {
  u32 loop_back = 0;
  if (const i32 rc = FE_XGS_PORT_GetInternalLbPort(0, &loop_back); rc != FE_E_NONE) {
    log::Debug("[ERR]        : call FE_XGS_PORT_GetInternalLbPort(0, &uiPortID) failed. RetCode: 0x%x.\r\n\r\n", rc);
    return kFailed;
  }
  const adp::ChipPort out = EgressChipPort(out_port);
  if (!out) return kFailed;

  const u32 flag = adp::OnlyOne(enable);
  STK_ERRCODE rc = STK_ADP_Set_Port_FloodBlock(0, loop_back, out.Port, flag, CountOf(kEveryFlood), kEveryFlood);
  log::Debug(
      "[INFO][VADP] : Set internal loop back port's isolate state. RetCode: 0x%x, Unit: %u, InPort: %u, ExPort: %u, "
      "ExPanelPort: 0x%x, Flag: %d.\r\n",
      rc, out.Unit, loop_back, out.Port, out_port, flag);
  rc = STK_ADP_Set_Port_FloodBlock(0, platform::kCpuPort, out.Port, flag, CountOf(kEveryFlood), kEveryFlood);
  log::Debug(
      "[INFO][VADP] : Set CPU port's isolate state. RetCode: 0x%x, Unit: %u, InPort: %u, ExPort: %u, "
      "ExPanelPort: 0x%x, Flag: %d.\r\n",
      rc, out.Unit, platform::kCpuPort, out.Port, out_port, flag);
  return kOk;
}

void VSTK_ADP_ChangeIsolateTypeToOpCode(u32 isolation_type, u8* opcode) {
  if (isolation_type < CountOf(kOpcodes) && opcode != nullptr) *opcode = kOpcodes[isolation_type];
}

STK_ERRCODE VSTK_ADP_CreateIsolateAclEntry() {
  const u32 pipes = PipeCount();
  for (u32 type = 0; type < vstk::kIsolateTypeCount; ++type) {
    platform::AclEntry entry{};
    entry.MatchStack = platform::kMatchOpcode;
    VSTK_ADP_ChangeIsolateTypeToOpCode(type, &entry.Opcode);
    entry.OpcodeMask = kWholeOpcode;
    entry.NewLayout = adp::OnlyOne(STK_ADP_GetIsNewAclFlag());
    VSTK_ADP_SetIsolateUsingAclSeq(type, vstk::kNoAclSequence);

    for (u32 sequence = 0; sequence < vstk::kIsolateSequenceCount; ++sequence) {
      for (u32 pipe = 0; pipe < pipes; ++pipe) {
        if (const i32 rc = xgs_acl_addrule_broad_isolote(kAclUnit, &entry, pipe); rc != FE_E_NONE) {
          log::Debug("[ERR]        : Create isolate acl entry fail. Ret:%#x, LogCnt:%u.\r\n", rc, STK_GetLogCnt());
        } else {
          VSTK_ADP_SetIsolateAclEntryId(type, sequence, pipe, entry.EntryId);
        }
      }
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_AddIsolateAclEntry(const STK_PANEL_PORT* in_ports, const STK_PANEL_PORT* out_ports) {
  if (in_ports == nullptr || out_ports == nullptr) return kNullArgument;
  platform::AclEntry entry = NewPortMapEntry();
  AddToPortMap(in_ports, true, entry);
  AddToPortMap(out_ports, false, entry);

  const u32 pipes = PipeCount();
  STK_ERRCODE rc = kOk;
  for (u32 type = 0; type < vstk::kIsolateTypeCount; ++type) {
    for (u32 pipe = 0; pipe < pipes; ++pipe) {
      // The pipes share one sequence, so they take turns; each still ends with one entry written and one cleared.
      const u32 in_use = VSTK_ADP_GetIsolateUsingAclSeq(type);
      rc = in_use < vstk::kIsolateSequenceCount ? SwapEntries(type, in_use, pipe, entry)
                                                : WriteFirstEntry(type, pipe, entry);
    }
  }
  return rc;
}

STK_ERRCODE STK_XGS_CalcPortMapByTbTp(STK_PANEL_PORT port, u32 ingress, platform::AclEntry* entry) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return kFailed;
  return xgs_acl_CalcPortMapByTbTp(1, chip.Unit, chip.Port, ingress == 1 ? &entry->InPorts : &entry->EgressMask);
}

STK_ERRCODE STK_XGS_UpdateAclEntry(u32 unit, u32 entry_id, u32 add, platform::AclEntry* entry, u32 pipe) {
  if (add != 1) {
    platform::AclEntry empty = NewPortMapEntry();
    const STK_ERRCODE rc = FE_XGS_ACL_UpdateEntry(unit, entry_id, platform::kAclUpdateMatch, &empty, pipe);
    if (entry != nullptr) *entry = empty;
    return rc;
  }
  if (entry == nullptr) return kNullArgument;
  STK_ERRCODE rc = FE_XGS_ACL_UpdateEntry(unit, entry_id, platform::kAclUpdateMatch, entry, pipe);
  rc += FE_XGS_ACL_UpdateEntry(unit, entry_id, platform::kAclUpdateActions, entry, pipe);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to add or clear isolate entry fail. Ret: %#x, AddAcl: %u, EntryId:% lu, ulPipe:%u\r\n",
        rc, add, entry_id, pipe);
  }
  return rc;
}

STK_ERRCODE STK_XGS_DelAclEntry(u32 unit, u32 entry_id) {
  if (const i32 rc = FE_XGS_ACL_DeleteEntry(unit, entry_id); rc != FE_E_NONE) {
    log::Debug("[ERR][VADP]  : Delete acl entry fail. Ret:%#x, Unit:%u, EntryID:%u\r\n", rc, unit, entry_id);
  } else {
    log::Debug("[INFO][VADP] : Delete acl entry success. Unit:%u, EntryID:%u\r\n", unit, entry_id);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_CreateCpcarGroup() {
  for (u32 unit : adp::Units()) {
    if (const i32 rc = xgs_acl_creat_cpcar_group8bydevice(unit); rc != FE_E_NONE) {
      log::Debug("[ERR]        : Create acl cpcar group fail. Ret:%#x, Unit:%u\r\n", rc, unit);
    } else {
      log::Debug("[INFO]       : Create acl cpcar group success. Unit:%u\r\n", unit);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetUplinkPortSche(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port failed when set port sche. PanelPort:%#x, Ret:%#x\r\n", port,
               chip.Result);
    return kFailed;
  }
  const i32 rc = FE_XGS_QOS_STACK_CHANGE_FABRIC_SCHE(chip.Unit, chip.Port, kFabricSchedule);
  if (rc == FE_E_NONE) return kOk;
  log::Debug("[ERR]        : Set leaf uplink port sche flag failed. PanelPort:%#x, Unit:%u, Port:%u, Ret:%#x\r\n", port,
             chip.Unit, chip.Port, rc);
  return kFailed;
}

STK_ERRCODE VSTK_ADP_SetPortLookup(STK_PANEL_PORT port, u32 enable) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit and port, ucUnit: %u, ucPort: %u, PannelPort: %d\r\n\r\n", chip.Unit,
               chip.Port, port);
    return kFailed;
  }
  const i32 rc = FE_XGS_STACK_SetPortLookupMode(chip.Unit, chip.Port, platform::kFabricLookupMode, enable);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO]       : Succeeded to set port lookup; Unit: %u, Port: %u, Enable: %u.\r\n", chip.Unit, chip.Port,
               enable);
  } else if (rc == FE_E_EXISTS) {
    log::Event("Warning: Already set port lookup, Unit: %u, Port: %u, Enable: %u.\r\n", chip.Unit, chip.Port, enable)
        .Debug(log::kErr, log::kTwoEnds)
        .WriteRecord(log::kFailureId, log::kAdp, rc)
        .Debug(log::kErr, log::kTwoEnds);
  } else {
    log::Debug("[ERR]        : Failed to set port lookup; uiRet: %x, Unit: %u, Port: %u, Enable: %u.\r\n\r\n", rc,
               chip.Unit, chip.Port, enable);
    log::Failure(log::kAdp, rc, "Failed to set port lookup. UNIT: %u, PORTID: %u, ENABLE: %u.", chip.Unit, chip.Port,
                 enable);
  }
  return kOk;
}

}  // namespace swarm
