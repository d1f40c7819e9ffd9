#include "vstk/common/adaptation/virtual_chassis.h"

#include <cstdlib>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "platform/board_driver.h"
#include "pub/board/driver.h"
#include "pub/os/device_node.h"

namespace swarm {

STK_ERRCODE VSTK_CreateVirtualChassis() {
  if (const STK_ERRCODE rc = STK_SetBoardAttribute(0, TLV_IOFI_VCHASSIS_CREATE); rc != kOk) {
    log::Debug("[ERR]        : Create virtual chassis failed. Ret:%#x\r\n", rc);
    return rc;
  }
  // Makes the new chassis's device nodes. Should that fail, opening them will tell.
  [[maybe_unused]] const int status = std::system("mdev -s");
  return kOk;
}

STK_ERRCODE VSTK_SetVirtualChassisID(u32 chassis_id) {
  const pub::DeviceNode chassis(platform::kChassisNode, platform::kOpenForSet);
  if (!chassis) {
    log::Debug("[ERR]        : open device failed(%d)\r\n\r\n", chassis.Descriptor());
    return kFailed;
  }
  const pub::SetOutcome outcome = pub::SetAttributeOn(chassis.Descriptor(), TLV_IOFI_VCHASSIS_ID, chassis_id);
  if (outcome.IoctlResult != 0) {
    log::Debug("[ERR]        : Fail to do lsw command 0x%x, errCode: %d, uiType: %u\r\n\r\n", platform::kSetAttribute,
               outcome.IoctlResult, TLV_IOFI_VCHASSIS_ID);
  }
  return outcome.Accepted() ? kOk : kFailed;
}

STK_ERRCODE STK_SetRemPresentState(u32 slot, u32 present) {
  if (slot < vstk::kFirstLeafSlot) {
    log::Debug("[ERR]        : Wrong slot id! Slotid: %u\r\n\r\n", slot);
    return kFailed;
  }
  pub::SlotNodeName name = {};
  if (const u32 length = log::FormatTo(name, "/dev/slot%u", slot); length >= sizeof name) {
    log::Debug("[ERR]        : Failed to print device name, ret: %u\r\n\r\n", length);
    return kFailed;
  }
  const pub::DeviceNode node(name, platform::kOpenForSet);
  if (!node) {
    log::Debug("[ERR]        : Open device(%s) failed, errno: %d\r\n\r\n", name, node.Error());
    return kFailed;
  }
  const pub::SetOutcome outcome = pub::SetAttributeOn(node.Descriptor(), TLV_IOFI_SLOT_PRESENT_STATE, present);
  if (outcome.IoctlResult != 0) {
    log::Debug("[ERR]        : Fail to set slot present state, errCode: %d, Type: %u\r\n\r\n", outcome.IoctlResult,
               TLV_IOFI_SLOT_PRESENT_STATE);
  }
  if (!outcome.Accepted()) return kFailed;
  log::Debug("[INFO]       : Success to set board present state.\r\n");
  return kOk;
}

}  // namespace swarm
