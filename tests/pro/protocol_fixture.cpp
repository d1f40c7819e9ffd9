#include "pro/protocol_fixture.h"

#include "adp/board/box_answers.h"
#include "adp/frame/send.h"
#include "base/text.h"
#include "cfg/image.h"
#include "lcm/queries.h"
#include "pro/dispatch.h"
#include "pro/election/degrade.h"
#include "pro/member/present_bitmap.h"
#include "pro/start_values.h"
#include "pro/thread.h"
#include "pro/timer.h"
#include "pub/board/attributes.h"
#include "pub/os/queue.h"
#include "pub/os/timer.h"
#include "pub/startup.h"

namespace swarm::test {
namespace {

Surroundings* around;

}  // namespace

// Declares the library's own function under the linker's name for it, and opens the one that takes its place.
#define WRAP(name, ...)                    \
  extern "C" decltype(name) __real_##name; \
  extern "C" decltype(name) __wrap_##name; \
  extern "C" u32 __wrap_##name(__VA_ARGS__)

WRAP(STK_SendPacket, void* packet, u32 length) {
  if (around == nullptr) return __real_STK_SendPacket(packet, length);
  const Bytes bytes(static_cast<const u8*>(packet), static_cast<const u8*>(packet) + length);
  const auto start = As<BarePacket>(bytes);
  auto& sent = start.Head.Module == STK_PKT_MODULE_PRO ? around->Packets : around->FabricPackets;
  sent.push_back({start.Head.Type, start.Ctrl.OutPort, bytes});
  return kOk;
}

WRAP(STK_LCM_GetStackportProState, u32 net, u8 stack_port, u32* state) {
  if (around == nullptr) return __real_STK_LCM_GetStackportProState(net, stack_port, state);
  if (!lcm::IsLocalStackPort(net, stack_port)) return kFailed;
  *state = around->PortUp[stack_port - 1];
  return kOk;
}

WRAP(STK_GetStackportByPhyport, STK_PANEL_PORT port, u32 state_of, u8* stack_port, u32* state) {
  const u32 rc = __real_STK_GetStackportByPhyport(port, state_of, stack_port, state);
  if (around == nullptr || !around->MemberPortsUp) return rc;
  *state = pro::kPortProtocolUp;
  return kOk;
}

WRAP(STK_LCM_GetNbrinfo, void* buffer, u32 length) {
  if (around == nullptr) return __real_STK_LCM_GetNbrinfo(buffer, length);
  *static_cast<STK_LCM_NBR_INFO_S*>(buffer) = around->Neighbours;
  return kOk;
}

WRAP(STK_LCM_GetPeerVersionByLogPort, u8 stack_port, u32* version) {
  if (around == nullptr) return __real_STK_LCM_GetPeerVersionByLogPort(stack_port, version);
  *version = stack_port == 1 ? around->PeerVersion : 0;
  return kOk;
}

WRAP(STK_GetPeerBoardSlotID, u32* slot) {
  if (around == nullptr || !around->PeerBoardSlot) return __real_STK_GetPeerBoardSlotID(slot);
  *slot = *around->PeerBoardSlot;
  return kOk;
}

WRAP(STK_IsBoardMaster) { return around != nullptr ? !around->IsSecondBoard : __real_STK_IsBoardMaster(); }
WRAP(STK_IsBoardSlave) { return around != nullptr ? around->IsSecondBoard : __real_STK_IsBoardSlave(); }

ProtocolTest::ProtocolTest() { around = &around_; }
ProtocolTest::~ProtocolTest() { around = nullptr; }

void ProtocolTest::Start(u32 own_id, u32 device_type) {
  PowerOn({.DeviceType = device_type, .StackId = own_id});
  LoadIdentity();
  OpenManagementChannel();
  STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  image.DomainID = kDomain;
  image.Priority = kPriority;
  ASSERT_EQ(STK_PRO_Init(pub::kStageAllocate), kOk);
  ASSERT_EQ(STK_PRO_Init(pub::kStageRestore), kOk);
  ASSERT_EQ(STK_PRO_StackCfgInit(), kOk);
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);

  Local().Mac = STK_PRO_GetStackIDPreAllocInfo()[own_id].Mac = MacOf(own_id);
  CopyText(Local().Version, "V200R005");
  pro::DescribeSelfAsMaster(Global(), Local());
  // As on a switch that has member ports.
  Info().ElectionTime = 30;
  Info().CollectionOverTimer = 10;
  // The hand-overs that the last case saw are gone, as after a boot.
  pro::ForgetHandOvers();
  around_.Packets.clear();
  Forget();
}

void ProtocolTest::Join(u32 own_id, u32 size, u32 master_id, u32 standby_id, u32 device_type) {
  Start(own_id, device_type);
  Local().State = STK_STATE_RUNNING;
  Local().Assigned = 1;
  Info().ElectionTime = Info().CollectionOverTimer = 0;
  Info().CfgRequestAck = 1;
  // Each member's record holds the neighbours that this switch has, as the master heard them: a list that a test builds
  // as master and delivers as another member holds that member's own.
  Local().NbrInfo = around_.Neighbours;
  for (u32 id : Numbers(1, size)) {
    Member(id) = Local();
    Member(id).StackId = id;
    Member(id).Mac = MacOf(id);
    Member(id).LocalRole = id == master_id ? STK_ROLE_MASTER : id == standby_id ? STK_ROLE_STANDBY : STK_ROLE_SLAVE;
    Member(id).StkInfoSyncAckFlag = 1;
    STK_PRO_GetStackIDPreAllocInfo()[id] = {MacOf(id), 1};
    STK_PRO_SetPresentDevBitmap(id, 1);
  }
  Local().LocalRole = Member(own_id).LocalRole;
  pro::DescribeSelfAsMaster(Global(), Member(master_id));
  if (standby_id != 0) pro::RecordStandby(Global(), standby_id, 0, MacOf(standby_id));
  Global().StackSwitchNum = Global().StackSlotNum = size;
}

void ProtocolTest::RunSteps(u32 steps) {
  for (u32 tick = 0; tick < steps * pub::kTicksPerSecond; ++tick) STK_PRO_TimerProcess(0);
}

std::vector<u32> ProtocolTest::Reboots() {
  std::vector<u32> causes;
  for (const standin::Reboot& reboot : standin::Reboots().All()) causes.push_back(reboot.Cause);
  return causes;
}

STK_PRO_SPDU_S ProtocolTest::Spdu(u32 sender, u32 state, u32 priority) {
  auto spdu = From<STK_PRO_SPDU_S>(sender, kProPktSpdu);
  spdu.DomainId = kDomain;
  spdu.StackId = sender;
  spdu.Mac = MacOf(sender);
  spdu.DevType = Local().DevType;
  spdu.State = state;
  spdu.Priority = priority;
  spdu.PresentDevBitmap = STK_PRO_GetPresentDevBitmap() | pro::MemberBit(sender);
  spdu.TlvType = pro::kSpduTlvMemberCount;
  CopyText(spdu.Version, "V200R005");
  return spdu;
}

STK_PRO_INFO_SYN_PKT_S ProtocolTest::MembersList(u32 sender, u32 serial, std::initializer_list<u32> members) const {
  auto sync = From<STK_PRO_INFO_SYN_PKT_S>(sender, kProPktInfoSyn);
  sync.Ctrl.SerialNumber = serial;
  for (const u32 id : members) {
    sync.Members[id - 1] = Local();
    sync.Members[id - 1].NbrInfo = around_.Neighbours;
    sync.Members[id - 1].StackId = id;
    sync.Members[id - 1].Mac = MacOf(id);
    sync.Members[id - 1].LocalRole = id == sender ? STK_ROLE_MASTER : STK_ROLE_SLAVE;
  }
  return sync;
}

void ProtocolTest::NextHelloOverBothPorts(STK_PRO_SPDU_S& spdu, u32 serial) {
  around_.Packets.clear();
  RunSteps(1);
  spdu.Ctrl.SerialNumber = serial;
  Deliver(spdu);
  spdu.Ctrl.RecvStackPort = 2;
  Deliver(spdu);
  spdu.Ctrl.RecvStackPort = 1;
}

STK_ERRCODE ProtocolTest::DeliverBytes(const void* packet, u32 size) {
  pub::ReceiveBuffer buffer{};
  std::memcpy(static_cast<void*>(&buffer), packet, size);
  return STK_PRO_RecvPktProc(&buffer.Message, size - sizeof(buffer.Headroom));
}

STK_ERRCODE ProtocolTest::TellBytes(const void* message, u32 size) {
  pub::ReceiveBuffer buffer{};
  std::memcpy(static_cast<void*>(&buffer.Message), message, size);
  return STK_PRO_ThreadMsgProc(&buffer.Message, size);
}

}  // namespace swarm::test
