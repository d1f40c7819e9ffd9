/*
 * Copies a neighbour report that arrives from one parent and sends the copy out of the leaf's
 * other logic port, so that each parent learns of changes on the far side.
 */
#include "vstk/leaf/lcm/detect/parent_relay.h"

#include "adp/frame/send.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/link/neighbour_report.h"
#include "vstk/common/packets/control_flags.h"
#include "vstk/common/packets/link_packet_type.h"

namespace swarm {

namespace {

constexpr u32 kShortestReport = 112;

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvPRNbrChg(void* packet, u32 length) {
  const auto* received = ViewPacket<STK_LCM_NBRINFO_PKT_S>(packet);
  if (received == nullptr) return kLcmNullArgument;
  log::IsShort(length, kShortestReport, "RecvPRNbrChg");
  auto copy = NewPacket<STK_LCM_NBRINFO_PKT_S>(kModuleVstkLcm, STK_PKT_MODULE_VSTK_LCM, kVstkPktStackNbrInfo);
  if (!copy) return kLcmNoMemory;
  copy->Ctrl = received->Ctrl;
  copy->Body = received->Body;
  // These two fields are set after the received control block has been copied whole; the other way
  // round, the copy would overwrite them.
  copy->Ctrl.Flag = vstk::kBoxFabricFlag;
  copy->Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;

  for (u32 logic_port : Numbers(1, vstk::kLeafLogicPortCount)) {
    // Skipping the receiving port keeps the report from going back to its sender: one received on
    // logic port 1 leaves on 2 only.
    if (logic_port == received->Ctrl.RecvStackPort) continue;
    copy->Ctrl.OutPort = logic_port;
    if (const STK_ERRCODE rc = STK_SendPacket(copy.get(), copy.size()); rc == kOk) {
      log::Debug("[INFO][LCM]  : Remote forward PR Nbr lost packet succeeded. SendLogicPortID: %u.\r\n\r\n",
                 logic_port);
    } else {
      log::Debug("[ERR][LCM]   : Remote forward PR Nbr lost packet failed. RetCode: 0x%x, SendLogicPortID: %u.\r\n\r\n",
                 rc, logic_port);
    }
  }
  // Failed sends are only logged, so the result tells whether the packet was freed and not whether
  // the report went out.
  return copy.Free() == kOk ? kOk : kFailed;
}

}  // namespace swarm
