#pragma once

#include "vstk/leaf/lcm/walks.h"

// Builds a leaf's link-manager records directly, without the chip or the start-up.
namespace swarm::leaf {

inline constexpr u32 kTestSlot = 101;

constexpr STK_PANEL_PORT Uplink(u32 number, u32 type = kIf10Ge) { return PanelPort::Of(kTestSlot, 0, type, number); }

constexpr Mac ParentMac(u32 stack_id) { return {{0x02, 0, 0, 0, 0, static_cast<u8>(stack_id)}}; }

// A leaf in its slot, without members.
inline LocalInfo& MakeLeaf(ParentKind parents = kParentBox) {
  LocalInfo& local = *NewLocalInfo();
  local.ParentKind = parents;
  local.StackId = kTestSlot;
  local.Mac = {{0x02, 0, 0, 0, 0, kTestSlot}};
  g_stRMLCMLocal.LocatedSlotID = kTestSlot;
  return local;
}

// A member whose link and protocol are down.
inline Member& AddMember(u32 logic_port, STK_PANEL_PORT panel_port) {
  LogicPort& port = LogicPortAt(*g_pstRMLCMLocalInfo, logic_port);
  Member& member = *NewMember(panel_port);
  AppendMember(port, member);
  ++port.MemberNum;
  return member;
}

// A member that is reported up toward the box parent with that stack ID, which becomes the logic port's neighbour.
inline Member& AddUpMember(u32 logic_port, STK_PANEL_PORT panel_port, u32 parent_id) {
  Member& member = AddMember(logic_port, panel_port);
  member.LinkState = kPortUp;
  member.ProState = kPortUp;
  member.ReportState = kReportedUp;
  member.PeerStackId = parent_id;
  member.PeerMac = ParentMac(parent_id);
  member.PeerPanelPort = PanelPort(panel_port).WithSlot(parent_id);

  LocalInfo& local = *g_pstRMLCMLocalInfo;
  LogicPortAt(local, logic_port).ProState = kPortUp;
  ++LogicPortAt(local, logic_port).ProUpMemberNum;
  local.NbrExist[logic_port - 1] = 1;
  local.NbrPRStack[logic_port - 1] = parent_id;
  local.NbrMac[logic_port - 1] = member.PeerMac;

  VSTK_RMLCM_PARENT_S& parent = ParentOf(logic_port);
  parent.ValidFlag = kParentValid;
  parent.StackID = parent_id;
  parent.ParentDeviceMAC = member.PeerMac;
  return member;
}

}  // namespace swarm::leaf
