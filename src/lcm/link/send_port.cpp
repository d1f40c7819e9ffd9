#include "lcm/link/send_port.h"

#include "base/log.h"
#include "base/port_codes.h"
#include "base/shared_count.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "pub/board/limits.h"

namespace swarm {

u32 g_uiSendPortChooseCnt;
STK_PANEL_PORT g_auiSendPort[kStackPortCount];

namespace {

constexpr u32 kMaxHealthySilence = 7;  // 500 ms periods without a detect
constexpr u32 kMaxHealthyChoose = 7;
constexpr u32 kSilenceMargin = 2;  // by which one silent port has to beat another
constexpr u32 kNoLongerMember = 0xFFFFFFFF;

// Every thread that sends a packet chooses its port, and the choice and its turns are shared by them all.
std::atomic_ref<STK_PANEL_PORT> LastChoice(u8 stack_port) { return std::atomic_ref(g_auiSendPort[stack_port - 1]); }

bool IsHeard(const STK_LCM_MEMPORT_S& member) { return member.DetectOverTimeCnt <= kMaxHealthySilence; }

// Members move to the port of their hellos at different paces, so that two neighbours do not chase each other.
bool SettlesOnHelloPort(u8 stack_port, const STK_LCM_MEMPORT_S& candidate) {
  const u32 turn = CountShared(g_uiSendPortChooseCnt);
  if (IsStackPortId(stack_port) && candidate.PanelPort == LastChoice(stack_port).load()) return true;
  const u32 own_id = STK_GetAdpStackID();
  return pub::IsLegalStackId(own_id) && turn % own_id == 0;
}

void Remember(u8 stack_port, const STK_LCM_MEMPORT_S& choice, STK_PANEL_PORT hello_port) {
  const STK_PANEL_PORT old_port = LastChoice(stack_port).exchange(choice.PanelPort);
  if (choice.PanelPort == old_port) return;

  u32 old_silence = 0;
  if (old_port != 0) {
    const STK_LCM_MEMPORT_S* old = lcm::FindMember(stack_port, old_port);
    old_silence = old != nullptr ? old->DetectOverTimeCnt.load() : kNoLongerMember;
  }
  log::DebugAndKey(
      "[INFO][LCM]  : Sending port of logicport changed. (stack-port=%u, old-port=0x%x, new-port=0x%x, old-cnt=%u, new-cnt=%u, receiving-hello-port=0x%x)\r\n\r\n",
      stack_port, old_port, choice.PanelPort, old_silence, choice.DetectOverTimeCnt.load(), hello_port);
}

}  // namespace

STK_ERRCODE STK_GetAvailablePhyportByStackport(u8 stack_port, STK_PANEL_PORT* port) {
  if (port == nullptr) return kLcmNullArgument;
  if (!IsStackPortId(stack_port)) return kLcmCallFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kLcmNoRecord;

  const STK_LCM_STACKPORT_S& record = local->Port(stack_port);
  const STK_PANEL_PORT hello_port = record.RecvHelloPort;
  STK_LCM_MEMPORT_S* choice = nullptr;
  const STK_ERRCODE rc = STK_ChoosePortPrinciple(stack_port, record.MemberHead, hello_port, &choice);
  if (choice == nullptr) return LcmError(adp::kNoUsableMember);
  if (rc != kOk) return kFailed;

  Remember(stack_port, *choice, hello_port);
  *port = choice->PanelPort;
  return kOk;
}

STK_ERRCODE STK_ChoosePortPrinciple(u8 stack_port, STK_LCM_MEMPORT_S* head, STK_PANEL_PORT hello_port,
                                    STK_LCM_MEMPORT_S** choice) {
  if (choice == nullptr) return kLcmNullArgument;

  STK_LCM_MEMPORT_S* fallback = nullptr;  // protocol-up, but not yet reported
  u32 seen = 0;
  for (STK_LCM_MEMPORT_S& member : lcm::MembersFrom(head)) {
    if (++seen > lcm::kMaxMemberPorts) return kFailed;
    if (member.ProState == lcm::kPortDown) continue;
    if (member.ReportState == lcm::kReportedUp) {
      if (STK_LCM_ChoosePortCheck(stack_port, &member, hello_port, choice) == kOk) break;
    } else if (*choice == nullptr) {
      STK_LCM_ChoosePortCheck(stack_port, &member, hello_port, &fallback);
    }
  }
  if (*choice == nullptr) *choice = fallback;
  return kOk;
}

STK_ERRCODE STK_LCM_ChoosePortCheck(u8 stack_port, STK_LCM_MEMPORT_S* candidate, STK_PANEL_PORT hello_port,
                                    STK_LCM_MEMPORT_S** slot) {
  const STK_LCM_MEMPORT_S* rival = *slot;
  if (!IsHeard(*candidate)) {
    if (rival == nullptr || rival->DetectOverTimeCnt > candidate->DetectOverTimeCnt + kSilenceMargin) *slot = candidate;
  } else if (candidate->PeerChoose > kMaxHealthyChoose || candidate->LocalChoose > kMaxHealthyChoose) {
    if (rival == nullptr || !IsHeard(*rival)) *slot = candidate;
  } else {
    *slot = candidate;
    if (lcm::IsSamePort(candidate->PanelPort, hello_port) && SettlesOnHelloPort(stack_port, *candidate)) return kOk;
  }
  return lcm::kKeepLooking;
}

}  // namespace swarm
