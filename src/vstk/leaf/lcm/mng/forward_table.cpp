#include "vstk/leaf/lcm/mng/forward_table.h"

#include <cstring>

#include "base/log.h"
#include "cfg/ports/interface_name.h"
#include "pro/records.h"
#include "pub/mng/report_lists.h"
#include "pub/stack/member_port_info.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

using leaf::Member;

constexpr u32 kListSize = sizeof(STK_FORWARD_NODE_S::Text);

// A list is redirected at most once: a member toward a stranger would otherwise send it back and forth for ever.
enum class Redirect { kAllowed, kUsedUp };

bool CheckFloodingLeaf(u32 leaf_id) {
  if (vstk::IsLeafSlot(leaf_id)) return true;
  log::Debug("[INFO][LCM]  : The source leaf member ID is out of range. SrcMemID = %ul\r\n", leaf_id);
  return false;
}

bool CheckEnds(u32 leaf_id, u32 spine_id) {
  if (!leaf::CheckLeafId(leaf_id)) return false;
  if (vstk::IsParentSlot(spine_id)) return true;
  log::Debug("[INFO][LCM]  : The dst spine member ID is out of range. DstMemID = %u\r\n", spine_id);
  return false;
}

constexpr u32 OtherChip(u32 chip) { return 1 - chip; }

bool IsOnChip(const Member& member, u32 chip) {
  const u32 number = PanelPort(member.PanelPort).Number();
  return number != 0 && (number - 1) / leaf::kUplinksPerUnit == chip;
}

// False without the link manager's records.
bool ForEachUpMember(auto visit) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return false;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (leaf::IsProUp(member)) visit(member);
  }
  return true;
}

// `counts` are the members of each kind of link, from the best kind down; the kinds are numbered after `unlinked`.
STK_ERRCODE ChooseLink(u32 unlinked, std::initializer_list<u32> counts, u32& type, u32& count) {
  type = unlinked;
  for (u32 members : counts) {
    ++type;
    count = members;
    if (members > 0) return kOk;
  }
  type = unlinked;
  return kOk;
}

bool AppendName(char* list, const char* name) {
  const auto used = static_cast<u32>(strnlen(list, kListSize));
  const u32 room = kListSize - used;
  return room > 0 && log::FormatTo(list + used, room, "%s%s", used > 0 ? "," : "", name) < room;
}

// Lists the protocol-up members that `is_wanted` picks. `log_nameless` is told of one whose name cannot be built.
STK_ERRCODE ListUpMembers(u32 leaf_id, char* list, auto is_wanted, auto log_nameless) {
  bool complete = true;
  const bool walked = ForEachUpMember([&](const Member& member) {
    if (!complete || !is_wanted(member)) return;
    char name[cfg::kInterfaceNameSize] = {};
    const bool named = STK_GetShowNameFromPanelPort(member.PanelPort, name, leaf_id) == kOk;
    if (!named) log_nameless(member.PanelPort);
    complete = named && AppendName(list, name);
  });
  return walked && complete ? kOk : kFailed;
}

STK_ERRCODE ListUpMembers(u32 leaf_id, char* list, auto is_wanted) {
  return ListUpMembers(leaf_id, list, is_wanted, [&](STK_PANEL_PORT port) {
    log::Debug("[INFO][LCM]  : Failed to get show name of panel port. panelPort = %x. stackID = %u\r\n", port, leaf_id);
  });
}

STK_ERRCODE ListOneChip(u32 leaf_id, u32 spine_id, char* list, Redirect redirect) {
  if (!CheckEnds(leaf_id, spine_id)) return kFailed;
  if (list == nullptr) return kLcmNullArgument;
  u32 type = leaf::kSpineUnlinked;
  u32 count = 0;
  if (VSTK_RMLCM_GetUnicastPacketSingleChipLeafConnectSpineType(leaf_id, spine_id, &type, &count) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get leaf link spine type. LeafID = %u, SpineID = %u\r\n", leaf_id, spine_id);
    return kFailed;
  }
  if (type == leaf::kSpineUnlinked) {
    log::Debug("[INFO][LCM]  : Leaf has no pro up port to link spine. LeafID = %u, SpineID = %u\r\n", leaf_id,
               spine_id);
    return kFailed;
  }
  if (type == leaf::kSpineDirect) {
    return ListUpMembers(leaf_id, list, [&](const Member& member) { return leaf::PeerSlotOf(member) == spine_id; });
  }

  u32 other_spine = 0;
  if (VSTK_RMLCM_GetAnotherSpineMemID(spine_id, &other_spine) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get another spine member ID. SrcMemID: %u, DstMemID: %u\r\n", leaf_id,
               spine_id);
    return kFailed;
  }
  if (redirect == Redirect::kAllowed) ListOneChip(leaf_id, other_spine, list, Redirect::kUsedUp);
  return kOk;
}

STK_ERRCODE ListTwoChips(u32 leaf_id, u32 spine_id, u32 chip, char* list, Redirect redirect) {
  if (!CheckEnds(leaf_id, spine_id)) return kFailed;
  if (list == nullptr) return kLcmNullArgument;
  u32 type = leaf::kSpineUnlinked;
  u32 count = 0;
  if (VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineType(leaf_id, spine_id, chip, &type, &count) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get leaf link spine type. LeafID = %u, LeafChipNo = %u, SpineID = %u\r\n",
               leaf_id, chip, spine_id);
    return kFailed;
  }
  if (type == leaf::kSpineUnlinked) {
    log::Debug("[INFO][LCM]  : Leaf has no pro up port to link spine. LeafID = %u, ChipNo = %u, SpineID = %u\r\n",
               leaf_id, chip, spine_id);
    return kFailed;
  }
  if (type == leaf::kSpineDirect) {
    return ListUpMembers(leaf_id, list, [&](const Member& member) {
      return IsOnChip(member, chip) && leaf::PeerSlotOf(member) == spine_id;
    });
  }

  u32 other_spine = 0;
  if (VSTK_RMLCM_GetAnotherSpineMemID(spine_id, &other_spine) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get another spine member ID. LocalSpineMemID = %u\r\n", spine_id);
    return kFailed;
  }
  if (redirect == Redirect::kAllowed) {
    ListTwoChips(leaf_id, type == leaf::kSpineViaOtherChip ? spine_id : other_spine,
                 type == leaf::kSpineViaOtherSpine ? chip : OtherChip(chip), list, Redirect::kUsedUp);
  }
  return kOk;
}

STK_ERRCODE StoreUnicastTable(u32 leaf_id, u32 spine_id, u32 is_two_chip, u32 chip) {
  char list[kListSize] = {};
  const STK_ERRCODE rc =
      VSTK_RMLCM_GetUnicastPacketForwardTableFromLeafToSpine(leaf_id, spine_id, is_two_chip, chip, list);
  if (rc == kOk) STK_AddForwardTableNode(&g_stLeafForwardInfo, log::Text("%u", spine_id).c_str(), list);
  return rc;
}

}  // namespace

bool leaf::CheckLeafId(u32 leaf_id) {
  if (vstk::IsLeafSlot(leaf_id)) return true;
  log::Debug("[INFO][LCM]  : The source leaf member ID is out of range. SrcMemID = %u\r\n", leaf_id);
  return false;
}

STK_ERRCODE VSTK_RMLCM_StoreLeafForwardTableInfo(u32 leaf_id, u32 is_two_chip, u32 chip, u32 packet_kind) {
  if (!leaf::CheckLeafId(leaf_id)) return kFailed;
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  g_stLeafForwardInfo.SourceId = leaf_id;
  g_stLeafForwardInfo.PacketKind = packet_kind;
  g_stLeafForwardInfo.Chip = is_two_chip == 1 ? chip + 1 : chip;

  if (packet_kind == leaf::kUnicastTraffic) {
    StoreUnicastTable(leaf_id, system->ActiveMasterStackId, is_two_chip, chip);
    return StoreUnicastTable(leaf_id, system->StandbyMasterStackId, is_two_chip, chip);
  }
  char list[kListSize] = {};
  const STK_ERRCODE rc = VSTK_RMLCM_GetBUMPacketForwardTableFromLeafToSpine(leaf_id, is_two_chip, chip, list);
  if (rc == kOk) STK_AddForwardTableNode(&g_stLeafForwardInfo, "ALL", list);
  return rc;
}

STK_ERRCODE VSTK_RMLCM_GetAnotherSpineMemID(u32 spine_id, u32* other) {
  if (!vstk::IsParentSlot(spine_id)) {
    log::Debug("[INFO][LCM]  : The spine member ID is out of range. MemID = %u\r\n", spine_id);
    return kFailed;
  }
  if (other == nullptr) return kLcmNullArgument;
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  if (spine_id != system->ActiveMasterStackId && spine_id != system->StandbyMasterStackId) return kFailed;
  *other = spine_id == system->ActiveMasterStackId ? system->StandbyMasterStackId : system->ActiveMasterStackId;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromLeafToSpine(u32 leaf_id, u32 spine_id, u32 is_two_chip, u32 chip,
                                                                   char* list) {
  if (!CheckEnds(leaf_id, spine_id)) return kFailed;
  if (chip >= vstk::kMaxChipUnits) {
    log::Debug("[INFO][LCM]  : The source leaf's chip ID is out of range. SrcMemID = %u, LeafChipNo = %u\r\n", leaf_id,
               chip);
    return kFailed;
  }
  if (list == nullptr) return kLcmNullArgument;

  if (is_two_chip == 0) {
    if (VSTK_RMLCM_GetUnicastPacketForwardTableFromSingleChipLeafToSpine(leaf_id, spine_id, list) == kOk) return kOk;
    log::Debug(
        "[INFO][LCM]  : Failed to get forward table of single chip to spine through unicast packet. SrcMemID = %u, DstMemID = %u\r\n",
        leaf_id, spine_id);
    return kFailed;
  }
  if (VSTK_RMLCM_GetUnicastPacketForwardTableFromDoubleChipLeafToSpine(leaf_id, spine_id, chip, list) == kOk)
    return kOk;
  log::Debug(
      "[INFO][LCM]  : Failed to get forward table of double chip to spine through unicast packet. SrcMemID = %u, LeafChipNo = %u, DstMemID = %u\r\n",
      leaf_id, chip, spine_id);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromSingleChipLeafToSpine(u32 leaf_id, u32 spine_id, char* list) {
  return ListOneChip(leaf_id, spine_id, list, Redirect::kAllowed);
}

STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromDoubleChipLeafToSpine(u32 leaf_id, u32 spine_id, u32 chip,
                                                                             char* list) {
  return ListTwoChips(leaf_id, spine_id, chip, list, Redirect::kAllowed);
}

STK_ERRCODE VSTK_RMLCM_GetUnicastPacketSingleChipLeafConnectSpineType(u32 leaf_id, u32 spine_id, u32* type,
                                                                      u32* count) {
  if (!CheckEnds(leaf_id, spine_id)) return kFailed;
  if (type == nullptr || count == nullptr) return kLcmNullArgument;
  u32 direct = 0;
  u32 other = 0;
  const auto tally = [&](const Member& member) { ++(leaf::PeerSlotOf(member) == spine_id ? direct : other); };
  if (!ForEachUpMember(tally)) return kFailed;
  return ChooseLink(leaf::kSpineUnlinked, {direct, other}, *type, *count);
}

STK_ERRCODE VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineType(u32 leaf_id, u32 spine_id, u32 chip, u32* type,
                                                                      u32* count) {
  if (!CheckEnds(leaf_id, spine_id)) return kFailed;
  if (type == nullptr || count == nullptr) return kLcmNullArgument;
  u32 own_direct = 0;
  u32 own_other = 0;
  u32 far_direct = 0;
  u32 far_other = 0;
  const auto tally = [&](const Member& member) {
    if (PanelPort(member.PanelPort).Slot() != leaf_id) return;
    VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineNum(spine_id, chip, &member, &own_direct, &own_other);
    VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineNum(spine_id, OtherChip(chip), &member, &far_direct,
                                                             &far_other);
  };
  if (!ForEachUpMember(tally)) return kFailed;
  return ChooseLink(leaf::kSpineUnlinked, {own_direct, own_other, far_direct, far_other}, *type, *count);
}

void VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineNum(u32 spine_id, u32 chip,
                                                              const VSTK_RMLCM_MEMBER_PORT_S* member, u32* direct,
                                                              u32* other) {
  if (member == nullptr || direct == nullptr || other == nullptr || !IsOnChip(*member, chip)) return;
  ++(leaf::PeerSlotOf(*member) == spine_id ? *direct : *other);
}

STK_ERRCODE VSTK_RMLCM_GetBUMPacketForwardTableFromLeafToSpine(u32 leaf_id, u32 is_two_chip, u32 chip, char* list) {
  if (!CheckFloodingLeaf(leaf_id)) return kFailed;
  if (list == nullptr) return kLcmNullArgument;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (is_two_chip != 0) {
    VSTK_RMLCM_GetBUMPacketForwardTableFromDoubleChipLeafToSpine(leaf_id, chip, list);
    return kOk;
  }

  const auto every_member = [](const Member&) { return true; };
  return ListUpMembers(leaf_id, list, every_member, [&](STK_PANEL_PORT port) {
    log::Debug("[INFO][LCM]  : Failed to get show name of panel port. panelPort = %x. stackID = %u, ProUpNum = %u\r\n",
               port, leaf_id, local->LogicPort[0].ProUpMemberNum + local->LogicPort[1].ProUpMemberNum);
  });
}

STK_ERRCODE VSTK_RMLCM_GetBUMPacketForwardTableFromDoubleChipLeafToSpine(u32 leaf_id, u32 chip, char* list) {
  if (!CheckFloodingLeaf(leaf_id)) return kFailed;
  if (list == nullptr) return kLcmNullArgument;
  list[0] = '\0';
  u32 type = leaf::kFloodUnlinked;
  u32 count = 0;
  if (VSTK_RMLCM_GetBUMPacketDoubleChipLeafConnectSpineType(leaf_id, chip, &type, &count) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get leaf link spine type. LeafID = %u, ChipNo = %u\r\n", leaf_id, chip);
    return kFailed;
  }
  if (type == leaf::kFloodUnlinked) {
    log::Debug("[INFO][LCM]  : Leaf has no pro up port to link spine. LeafID = %u, ChipNo = %u\r\n", leaf_id, chip);
    return kFailed;
  }

  const u32 out_chip = type == leaf::kFloodDirect ? chip : OtherChip(chip);
  const STK_ERRCODE rc = ListUpMembers(leaf_id, list, [&](const Member& member) { return IsOnChip(member, out_chip); });
  return type == leaf::kFloodDirect ? rc : kOk;
}

STK_ERRCODE VSTK_RMLCM_GetBUMPacketDoubleChipLeafConnectSpineType(u32 leaf_id, u32 chip, u32* type, u32* count) {
  if (!CheckFloodingLeaf(leaf_id)) return kFailed;
  if (type == nullptr || count == nullptr) return kLcmNullArgument;
  u32 own = 0;
  u32 other = 0;
  const auto tally = [&](const Member& member) {
    if (IsOnChip(member, chip)) ++own;
    if (IsOnChip(member, OtherChip(chip))) ++other;
  };
  if (!ForEachUpMember(tally)) return kFailed;
  return ChooseLink(leaf::kFloodUnlinked, {own, other}, *type, *count);
}

}  // namespace swarm
