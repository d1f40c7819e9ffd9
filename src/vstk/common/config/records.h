#pragma once

#include "base/fabric_limits.h"
#include "base/wire.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kMaxStackModePorts = 128;
inline constexpr u16 kLogicPortValid = 0x1234;

inline constexpr u32 kMinDetectTimeOut = 1;
inline constexpr u32 kMaxDetectTimeOut = 60;
inline constexpr u32 kDefaultDetectTimeOut = 40;

enum CfgReqState : u32 { kCfgNotAsked = 0, kCfgRequested = 1, kCfgAnswered = 2 };

inline constexpr u32 kIsolateTypeCount = 3;  // broadcast, layer-2 multicast, IP multicast
inline constexpr u32 kIsolateSequenceCount = 2;
inline constexpr u32 kMaxAclPipes = 8;
inline constexpr u32 kNoAclSequence = 0xFFFFFFFF;

// The ACL entries that isolate one kind of flood.
struct IsolateAcl {
  u32 UsingAclSeq;
  u32 EntryId[kIsolateSequenceCount][kMaxAclPipes];
};

}  // namespace vstk

// A fabric port of one parent.
struct VSTK_LOGIC_PORT_CFG_S {
  be16 Valid;
  u8 FabricPort;
  u8 PhyPortNum;
  u8 BindSlot;  // 0: none
  u8 BindDevType;
  u8 HashType;  // 0xFF: not set
  u8 Reserved1;
  be32 NEGOFlag;
  be32 DetectTimeOut;
  be32 MemberPort[vstk::kMaxFabricMemberPorts];
  u8 Reserved2[64];

  bool Exists() const { return Valid == vstk::kLogicPortValid; }
  // PhyPortNum may have come from another parent: walk only this far.
  u32 MemberCount() const {
    return PhyPortNum < vstk::kMaxFabricMemberPorts ? PhyPortNum : vstk::kMaxFabricMemberPorts;
  }
};
static_assert(sizeof(VSTK_LOGIC_PORT_CFG_S) == 112);

// The fabric configuration of one parent ("spine"). It travels whole between the parents.
struct VSTK_SPINE_CFG_S {
  be32 StackId;
  be32 EnableFlag;
  be32 StackVersion;  // the sender's, in a configuration ACK
  u8 Reserved1[12];
  u8 PhyPortNum;
  u8 Reserved2[15];
  be32 StackModePort[vstk::kMaxStackModePorts];
  VSTK_LOGIC_PORT_CFG_S LogicPort[vstk::kFabricPortCount];  // by fabric port - 1

  // PhyPortNum may have come from another parent: walk only this far.
  u32 StackModePortCount() const {
    return PhyPortNum < vstk::kMaxStackModePorts ? PhyPortNum : vstk::kMaxStackModePorts;
  }
};
static_assert(sizeof(VSTK_SPINE_CFG_S) == 3240);
static_assert(offsetof(VSTK_SPINE_CFG_S, LogicPort) == 552);

struct VSTK_CFG_S {
  u32 EnableFlag;
  u32 SyncEnableFlag;                                  // the flag as the topology sync carries it
  VSTK_SPINE_CFG_S* apstSpine[vstk::kLastMemberSlot];  // by stack ID - 1; null without a configuration
};

// The state of a parent's fabric adaptation.
struct VSTK_ADP_LOCAL_S {
  u32 AdpThread;
  i32 MsgQueID;
  u32 StackId;
  u32 StackRole;  // cached from the election, like RunState
  u32 RunState;
  u32 CfgReqFlag[vstk::kLastMemberSlot];  // vstk::CfgReqState, by stack ID - 1
  u32 CfgReqTimeOut;
  u32 PrintCpuInfo;
  u32 BusyRunning;  // 1 while the link thread is inside a pass
  u32 BusyStart;    // seconds
  u32 BusyTime;     // stays 0: the adaptation thread keeps its measure of the pass as its own (busy_time.cpp)
  vstk::IsolateAcl OldRuleBank[vstk::kIsolateTypeCount];
  vstk::IsolateAcl NewRuleBank[vstk::kIsolateTypeCount];
};
static_assert(sizeof(VSTK_ADP_LOCAL_S) == 512);

STK_API VSTK_CFG_S g_stVstkCfg;
STK_API VSTK_ADP_LOCAL_S g_stParAdpLocal;

}  // namespace swarm
