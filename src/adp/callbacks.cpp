#include "adp/callbacks.h"

#include "adp/port/manager.h"
#include "adp/port/port_down.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/port/cards.h"
#include "platform/host.h"
#include "pro/mng/notify.h"

namespace swarm {

STK_ERRCODE STK_RegPortDetect() {
  if (const STK_ERRCODE rc = CPM_Notify_Stack_PortDownFuctionRegister(STK_StackPortPhysicalDownPro); rc != kOk) {
    log::Debug("[ERR]        : Failed to call PORT STACK-REG. Ret:0x%x\r\n", rc);
    log::Failure(log::kAdp, rc, "Register port detect interface from SDK failed.");
  } else {
    log::Debug("[INFO]       : Success to regist port down call back function to SDK.\r\n");
  }
  return kOk;
}

STK_ERRCODE STK_RegPortEvent(platform::PortEventHandler handler) {
  const STK_ERRCODE rc = CPM_Notify_Stack_PortEvtFuctionRegister(handler);
  log::Debug("[KEY]        : Reg port event to cpm return %#x.\r\n\r\n", rc).Key();
  return kOk;
}

STK_ERRCODE STK_CPM_RegCardUsable(platform::CardEventHandler handler) {
  if (const STK_ERRCODE rc = CPM_Cpmi_NotifyCardEventFunctionRegister(handler); rc != kOk) {
    log::Debug("[ERR]        : Failed to call card usable STACK-REG. Ret:0x%x\r\n", rc);
    log::Failure(log::kAdp, rc, "Register card usable from CPM failed.");
    return rc;
  }
  log::Debug("[INFO]       : Success to register card usable call back function to CPM.\r\n");
  return kOk;
}

STK_ERRCODE STK_CPM_GetStkPortProtocolStsFunctionRegister(platform::PortStateQuery query) {
  const STK_ERRCODE rc = CPM_Cpmi_GetStkPortProtocolStsFunctionRegister(query);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to register funtion for querying port type and state, Ret:%u\r\n", rc);
  }
  return rc;
}

STK_ERRCODE STK_RegCardUsable() {
  if (!Model().HasCards()) return kOk;
  if (const STK_ERRCODE rc = STK_CPM_RegCardUsable(STK_CardUsablePro); rc != kOk) return rc;
  for (u32 card : adp::CardIds()) {
    if (adp::IsCardUsable(card)) STK_CardUsablePro(0, card, platform::kCardUsable);
  }
  return kOk;
}

STK_ERRCODE STK_ADP_RegSwitchState2SRV() {
  if (const STK_ERRCODE rc = Product_BackupReadyRegister(0, STK_RRO_RecvBackup); rc != kOk) {
    log::Debug("[ERR]        : Failed to register funtion for querying switch state, Ret: %u.\r\n", rc);
    return rc;
  }
  log::Debug("[INFO]       : Success to register funtion for querying switch state from SRV.\r\n");
  return kOk;
}

}  // namespace swarm
