#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum DetectSender : u32 { kSentByLeaf = 1, kSentByParent = 2 };

// What a leaf negotiates as. A parent sends 0.
enum DetectBoardRole : u32 { kBoardRoleTorLeaf = 5, kBoardRoleChassisLeaf = 7 };

enum DetectPortUp : u32 { kPortReportedUp = 1, kPortNotReportedUp = 2 };

inline constexpr u32 kInvalidDetectMark = 2;  // in the control block of a request sent from outside any fabric port
inline constexpr u32 kMaxDetectAckLag = 12;   // requests that an acknowledgement may trail without a warning

}  // namespace vstk

// The part of a detect packet that its CRC covers. An acknowledgement echoes the request's.
struct VSTK_DETECT_BODY_S {
  be32 PacketIndex;
  be32 SenderType;  // vstk::DetectSender
  u8 Reserved1[24];
  be32 PanelPort;  // the sending member port
  u8 Reserved2[4];
  be32 PortUpFlag;  // vstk::DetectPortUp; 0 from a leaf
  be32 FEWorkState;
  u8 Reserved3[16];
  Mac SysMac;
  u8 Reserved4[2];
  be32 BoardRole;  // vstk::DetectBoardRole
  be32 DevType;
  be32 StackId;        // a parent's stack ID, a leaf's slot
  be32 StackPortId;    // a parent's fabric port, a leaf's logical port; 0 takes the link down
  be32 AllocatedSlot;  // the slot that the parent allots to the leaf
  be32 RunState;
  be32 LeafMark;  // 1 from a leaf, 0 from a parent
  be32 BoardType;
  u8 Reserved5[16];
  be32 ParentStackId;
  be32 LocalFabricPort;
  be32 ParRunState;  // this and the next three describe the parent, whoever sends
  be32 StackRole;
  be32 Priority;
  be32 DomainId;
  be32 BlockState;  // of the parent's fabric port
  u8 Reserved6[12];
  be32 MasterPriority;
  be32 MasterState;  // running from a parent, 0 from a leaf
  Mac SystemMasterMAC;
  Mac StandbyMasterMAC;
  u8 CrcState;
  u8 Reserved7[3];
  be32 Unit;
  be32 ModId;
  be32 DetectTimeCnt;
  be32 DetectAckCnt;
  be32 NegotiationFlag;
  u8 Reserved8[20];
  be32 CheckCode;    // the sender's verdict on the link
  be32 CheckResult;  // a parent: 7 for a wrong peer logical port; a leaf: its member port's ConflictFlag
  be32 DevCode;
  char SerialNumber[vstk::kSerialNumberLength];  // padded with zeros, not always terminated
  u8 LeafNegoStart;
  // From the old standby side's master once the standby's half of an upgrade is over: the old master, which reboots
  // into its half. A leaf that still follows it takes this parent's links, so that it keeps a parent as the old master
  // goes. All zeros otherwise; an older leaf ignores it.
  Mac TakesOverFrom;
  u8 Reserved9[62];
};
static_assert(sizeof(VSTK_DETECT_BODY_S) == 0x164);

// Request and acknowledgement, from parent and leaf. The control block carries the state and the down reason of the
// sending port, the invalid mark and, as destination MAC, the requester's own.
struct VSTK_DETECT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_DETECT_BODY_S Body;
  be32 Crc;  // CRC-32 of Body
};
static_assert(sizeof(VSTK_DETECT_PKT_S) == 532);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.SendMode) == 0x14);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.OutPanelPort) == 0x1C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.SendPortState) == 0x20);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.RecvStackPort) == 0x4C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.RecvPanelPort) == 0x54);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.DownReason) == 0x60);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.InvalidMark) == 0x6C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Ctrl.DestMac) == 0x78);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body) == 0xAC);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.SenderType) == 0xB0);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.PanelPort) == 0xCC);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.PortUpFlag) == 0xD4);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.FEWorkState) == 0xD8);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.SysMac) == 0xEC);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.BoardRole) == 0xF4);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.DevType) == 0xF8);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.StackId) == 0xFC);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.StackPortId) == 0x100);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.AllocatedSlot) == 0x104);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.RunState) == 0x108);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.LeafMark) == 0x10C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.BoardType) == 0x110);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.ParentStackId) == 0x124);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.LocalFabricPort) == 0x128);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.ParRunState) == 0x12C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.StackRole) == 0x130);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.Priority) == 0x134);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.DomainId) == 0x138);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.BlockState) == 0x13C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.MasterPriority) == 0x14C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.MasterState) == 0x150);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.SystemMasterMAC) == 0x154);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.StandbyMasterMAC) == 0x15A);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.CrcState) == 0x160);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.Unit) == 0x164 && offsetof(VSTK_DETECT_PKT_S, Body.ModId) == 0x168);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.DetectTimeCnt) == 0x16C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.DetectAckCnt) == 0x170);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.NegotiationFlag) == 0x174);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.CheckCode) == 0x18C);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.CheckResult) == 0x190);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.DevCode) == 0x194);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.SerialNumber) == 0x198);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.LeafNegoStart) == 0x1CB);
// TakesOverFrom lies in the zeros that every peer of the release before sends after LeafNegoStart and reads as zero.
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.TakesOverFrom) == 0x1CC);
static_assert(offsetof(VSTK_DETECT_PKT_S, Body.Reserved9) + sizeof(VSTK_DETECT_BODY_S::Reserved9) ==
              offsetof(VSTK_DETECT_PKT_S, Crc));
static_assert(offsetof(VSTK_DETECT_PKT_S, Crc) == 0x210);

}  // namespace swarm
