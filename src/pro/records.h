#pragma once

#include "base/codes.h"
#include "pub/board/limits.h"
#include "pub/stack/member_record.h"

namespace swarm {

// The stack as this switch sees it.
struct STK_PRO_GLOBAL_INFO_S {
  Mac ActiveMasterMac;
  Mac StandbyMasterMac;  // all ones while there is no standby
  Mac PreActiveMasterMac;
  Mac PreStandbyMasterMac;
  u32 ActiveMasterStackId;  // 0 after the master was lost
  u32 ActiveSlotId;
  u32 StandbyMasterStackId;
  u32 StandbySlotId;
  u32 PreActiveMasterStackId;
  u32 PreActiveSlotId;
  u32 PreStandbyMasterStackId;
  u32 PreStandbySlotId;
  u32 StandbyIsDesignated;  // every member has acknowledged the standby
  u32 StandbyCount;         // steps for which a designation has been pending
  u32 ActiveMasterState;
  u32 ActiveMasterPriority;
  u32 StackSwitchNum;
  u32 StackSlotNum;
  u32 ActiveMasterMMBNum;           // main boards of the master: 1 or 2
  char Version[pro::kVersionSize];  // the master's; not always terminated
};

struct STK_PRO_TASK_INFO_S {
  i32 RecvQueId;
  i32 MsgQueId;
  i32 TimerQueId;
  u32 TimerId;
  i32 HeartbeatQueId;
  u32 TickTimerCount;
  u32 ThreadId;
  i32 PipeFd[2];  // read end, write end
  i32 InnerHeartbeatQueId;
};

// Timers, counters and flags. Times are in protocol steps of one second.
struct STK_PRO_PRO_INFO_S {
  u32 LoseMasterStackId;
  u32 MemberMax;
  u32 SpduLostCount;
  u32 AssignAckLostCount;
  u32 StandAloneTimerFlag;
  u32 StandAloneTimer;
  u32 ElectionTime;
  u32 CollectionOverTimer;
  u32 StandbyMasterDesignateTimer;
  u32 MasterDownTimer;
  u32 NoPacketTimer;
  u32 SPDUSendCount;  // this and the next: 0 until the first SPDU has been logged
  u32 SPDUReceiveCount;
  u32 HeartbeatCount;
  u32 DeviceType;
  u32 LocalSlot;
  u32 BoardRole;                      // pro::BoardRole
  u8 InfoChgSync[pro::kRecordCount];  // by member ID
  u32 RealTimeAck;
  u32 RealTimeMsgSeq;
  u32 SPDUNoProcCount;  // steps for which a new master still ignores SPDUs
  u32 SPDUBitMapCount;  // steps since the master's bitmap last listed this member
  u32 CfgRequestAck;
  u32 CfgClashWaitFlag;
  u32 CfgClashWaitTimer;
  u32 DelayVoteStandbyCount;
  u32 MasterDegradePktSeq;
  u32 MasterDegradeAckFlag;
};

// Which switch a member ID is kept for. The entry outlives the member, so that it gets the same ID again.
struct STK_PRO_STACKID_PREALLOC_S {
  swarm::Mac Mac;
  u32 AssignFlag;
};

// All null before stage 0 of STK_PRO_Init and after a failed start; they come and go together.
STK_API STK_PRO_SWITCH_INFO_S* g_stStkSwitchInfo;  // pro::kRecordCount records, by member ID
STK_API STK_PRO_GLOBAL_INFO_S* g_stStkSwitchGlobalInfo;
STK_API STK_PRO_TASK_INFO_S* g_stStkSwitchLocalTaskInfo;
STK_API STK_PRO_PRO_INFO_S* g_stStkSwitchLocalProInfo;
STK_API STK_PRO_STACKID_PREALLOC_S* g_stStackIDPreAlloc;  // pro::kRecordCount entries, by member ID

STK_API u32 g_ulChangeToMasterCnt;  // steps left until a take-over is reported to the operator
STK_API u32 g_uiBatchBackupFlag;
STK_API const char g_acDeviceRole[4][16];

STK_API STK_PRO_SWITCH_INFO_S* STK_PRO_GetSwitchInfo();
STK_API STK_PRO_GLOBAL_INFO_S* STK_PRO_GetStkSwitchGlobalInfo();
STK_API STK_PRO_TASK_INFO_S* STK_PRO_GetProThreadInfo();
STK_API STK_PRO_PRO_INFO_S* STK_PRO_GetLocalProInfo();
STK_API STK_PRO_STACKID_PREALLOC_S* STK_PRO_GetStackIDPreAllocInfo();

// These give pro::kNoValue before the records exist and for an ID above 16. ID 0 is this switch.
STK_API u32 STK_PRO_GetLocalStackID();
STK_API u32 STK_PRO_GetLocalSlotID();
STK_API u32 STK_PRO_GetStkRole();
STK_API u32 STK_PRO_GetBoardStkRole(u32 stack_id);
STK_API u32 STK_PRO_GetChassisStkRole(u32 stack_id);
STK_API u32 STK_PRO_SetBoardStkRole(u32 stack_id, u32 role);

// These give an error code in place of the value.
STK_API u32 STK_PRO_GetDevType(u32 stack_id);
STK_API u32 STK_PRO_GetBoardType(u32 stack_id);
STK_API u32 STK_PRO_GetActiveMasterSlotID();

STK_API STK_ERRCODE STK_PRO_SetLocalStackID(u32 stack_id);
STK_API STK_ERRCODE STK_PRO_GetSelfStackRole(u32* role);
STK_API STK_ERRCODE STK_PRO_GetPeerStackRole(u32* role);
STK_API const char* STK_PRO_GetStackRoleName(u32 role);

// Names this member's second main board as the standby.
STK_API STK_ERRCODE STK_PRO_SetStandByInfo(u32 stack_id, u32 slot, const Mac* mac);
// These two remember the master or standby as the previous one.
STK_API void STK_PRO_ClearActiveMasterInfo();
STK_API void STK_PRO_ClearStandByInfo();
STK_API void STK_PRO_ClearPeerInfo();

STK_API void STK_PRO_SetBoardRole(u32 role);
STK_API STK_ERRCODE STK_PRO_GetBoardRole(u32* role);
STK_API void STK_PRO_ClearHeartBeatCount();
STK_API u32 STK_PRO_GetHeartBeatCount();
STK_API void STK_PRO_PlusHeartBeatCount();

// Slot of a chassis member's main management board; 0 for a box.
STK_API u32 STK_PRO_GetMMBSlotByNetChip(u32 stack_id, u32 chip);
STK_API STK_ERRCODE STK_PRO_GetSlotCntByStackId(u32 stack_id, u32* count);

STK_API u32 STK_PRO_GetChangeToMasterCnt();
STK_API void STK_PRO_SetChangeToMasterCnt(u32 count);
STK_API u32 STK_PRO_GetBatchBackupFinish();
STK_API void STK_PRO_SetBatchBackupFinish(u32 flag);

namespace pro {

inline constexpr u32 kNoValue = 0xFFFFFFFF;

enum BoardRole : u32 { kBoardMaster = 0, kBoardSlave = 1 };

// This switch's own record, or null before the records exist.
inline STK_PRO_SWITCH_INFO_S* LocalRecord() { return STK_PRO_GetSwitchInfo(); }

// All the records, fetched once: `const pro::Records records; if (!records) return ...;`
struct Records {
  STK_PRO_SWITCH_INFO_S* const members = STK_PRO_GetSwitchInfo();  // by member ID
  STK_PRO_SWITCH_INFO_S* const local = members;
  STK_PRO_GLOBAL_INFO_S* const global = STK_PRO_GetStkSwitchGlobalInfo();
  STK_PRO_PRO_INFO_S* const info = STK_PRO_GetLocalProInfo();
  STK_PRO_TASK_INFO_S* const task = STK_PRO_GetProThreadInfo();
  STK_PRO_STACKID_PREALLOC_S* const kept_ids = STK_PRO_GetStackIDPreAllocInfo();

  explicit operator bool() const {
    return members != nullptr && global != nullptr && info != nullptr && task != nullptr && kept_ids != nullptr;
  }
};

inline bool IsMaster() { return STK_PRO_GetStkRole() == STK_ROLE_MASTER; }
inline bool IsStandby() { return STK_PRO_GetStkRole() == STK_ROLE_STANDBY; }
inline bool IsSlave() { return STK_PRO_GetStkRole() == STK_ROLE_SLAVE; }
bool IsRunningMaster();

inline bool IsInUse(const STK_PRO_SWITCH_INFO_S& record) { return pub::IsLegalStackId(record.StackId); }
inline bool HasFinishedElection(const STK_PRO_SWITCH_INFO_S& record) {
  return record.State == STK_STATE_COLLECTING || record.State == STK_STATE_RUNNING;
}

// The bit of a member ID in the present-device and acknowledgement bitmaps.
constexpr u32 MemberBit(u32 stack_id) { return stack_id >= 1 && stack_id <= kMaxMembers ? 1U << (stack_id - 1) : 0; }

constexpr u32 MainBoardCount(u32 peer_present) { return peer_present != 0 ? 2 : 1; }

// Makes the global record name this switch as the master.
void DescribeSelfAsMaster(STK_PRO_GLOBAL_INFO_S& global, const STK_PRO_SWITCH_INFO_S& local);
void RememberPreviousMaster(STK_PRO_GLOBAL_INFO_S& global);
void RememberPreviousStandby(STK_PRO_GLOBAL_INFO_S& global);
void RecordStandby(STK_PRO_GLOBAL_INFO_S& global, u32 stack_id, u32 slot, const Mac& mac);

// What a query writes, whatever its result.
inline u32 QueryOrZero(STK_ERRCODE (*query)(u32*)) {
  u32 value = 0;
  query(&value);
  return value;
}

// Sets the role in the local record and in its copy among the members.
void SetOwnRole(u32 role);

// Brings this switch's copy among the members up to date. False when its ID does not fit the table.
bool PublishLocalRecord();

// The member records in use, in ID order, without the local record: for (auto& member : pro::Members()).
// Empty before the records exist.
class Members {
 public:
  class Iterator {
   public:
    Iterator(STK_PRO_SWITCH_INFO_S* records, u32 id) : records_(records), id_(id) { SkipFree(); }
    STK_PRO_SWITCH_INFO_S& operator*() const { return records_[id_]; }
    bool operator!=(const Iterator& other) const { return id_ != other.id_; }
    void operator++() {
      ++id_;
      SkipFree();
    }

   private:
    void SkipFree() {
      while (id_ < kRecordCount && !IsInUse(records_[id_])) ++id_;
    }

    STK_PRO_SWITCH_INFO_S* records_;
    u32 id_;
  };

  Iterator begin() const { return {records_, records_ != nullptr ? 1 : kRecordCount}; }
  Iterator end() const { return {records_, kRecordCount}; }

 private:
  STK_PRO_SWITCH_INFO_S* records_ = STK_PRO_GetSwitchInfo();
};

}  // namespace pro

}  // namespace swarm
