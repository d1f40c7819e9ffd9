#include "cfg/text/sip_ports.h"

#include "base/model.h"
#include "cfg/image.h"
#include "cfg/text/command_words.h"
#include "cfg/text/text_scan.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"

namespace swarm {

u32 g_sipPortShutDownFlag[cfg::kSipPortCount];

u32* STK_GetSipPortShutDownCfgFlag() { return g_sipPortShutDownFlag; }

bool cfg::ReadSipPortOf(u32 stack_id, const char* block, STK_PANEL_PORT* port) {
  u32 member = 0;
  STK_CFG_GetStackCfgFromSip(block, &member, port, 0);
  if (member == stack_id) return true;
  log::Debug("[INFO]       : The sip port is not belong to %u. SlotID:%u. LogCnt:%u\r\n", stack_id, member,
             STK_GetLogCnt());
  return false;
}

STK_ERRCODE STK_CFG_ParseInnerCfgSipPort(char* block, u32 /*block_length*/) {
  if (block == nullptr) return kNullArgument;
  if (!cfg::Contains(block, "interface Sip")) return kOk;
  const u32 stack_id = STK_GetAdpStackID();
  STK_PANEL_PORT port = 0;
  if (!cfg::ReadSipPortOf(stack_id, block, &port)) return kFailed;
  u32 number = 0;
  if (STK_GetSipPortNumByPanelPort(port, &number) != kOk) {
    log::Debug("[INFO]       : Failed to get sip portNum.\r\n");
    return kFailed;
  }
  g_sipPortShutDownFlag[number] = cfg::IsShutDown(block);
  log::Debug(
      "[INFO]       : Save SIP port shutdown cfg by parse interface Cfg, PanelPort:0x%x,StackID:%d, portNum:%d, PhyPortNum:%d, LogCnt:%u\r\n",
      port, stack_id, number, g_sipPortShutDownFlag[number], STK_GetLogCnt());
  return kOk;
}

STK_ERRCODE STK_CFG_GetStackCfgFromSip(const char* text, u32* stack_id, STK_PANEL_PORT* port, u32 lsw_mapping) {
  if (text == nullptr || stack_id == nullptr || port == nullptr) return kNullArgument;
  if (!cfg::Contains(text, "Sip")) return kFailed;
  const char* first = std::strchr(text, '/');
  const char* second = cfg::NextSlash(first);
  const char* third = cfg::NextSlash(second);
  const auto before = [text](const char* slash) { return slash == nullptr ? 0 : cfg::NumberBefore(text, slash); };

  u32 number = third == nullptr ? 0 : cfg::NumberAt(third + 1, 1);
  if (lsw_mapping == 1) STK_CFG_Get128LswPort(&number);
  *stack_id += before(first);
  *port = PanelPort::Of(before(second), before(third), PanelPort(*port).Type(), number).WithChassis(before(first));
  return kOk;
}

// Only the slash is known here, so the caller vouches for the "Sip" before it, which stops the walk backwards.
void STK_CFG_GetStackIDFromSipStr(const char* slash, u32* stack_id) {
  if (slash != nullptr && stack_id != nullptr) *stack_id += cfg::NumberBefore(slash - 2, slash);
}

STK_ERRCODE STK_CFG_Get128LswPort(u32* port_number) {
  constexpr u32 kSwitchPorts[] = {29, 28};
  if (port_number == nullptr) return kNullArgument;
  u32 family = model::kNone;
  STK_GetProductChassisSubType(&family);
  const bool mapped =
      family == model::kChassis41700 || family == model::kChassis41700S || family == model::kChassis93500;
  if (mapped && *port_number < std::size(kSwitchPorts)) *port_number = kSwitchPorts[*port_number];
  return kOk;
}

STK_ERRCODE STK_GetSipPortNumByPanelPort(STK_PANEL_PORT port, u32* sip_port) {
  constexpr u32 kSecondBoard = 2;
  if (sip_port == nullptr) return kNullArgument;
  const PanelPort fields(port);
  const u32 number = fields.Number() | (fields.Slot() % 2 == 0 ? kSecondBoard : 0);
  if (number >= cfg::kSipPortCount) {
    log::Debug("[INFO]       : Invalid portNum:%d, cnt:%d.\r\n", number, STK_GetLogCnt());
    return kFailed;
  }
  *sip_port = number;
  return kOk;
}

}  // namespace swarm
