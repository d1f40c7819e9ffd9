/*
 * Passes port orders of an upgrade to the drivers as attributes set on device nodes: the board
 * node takes the open-port type, and a management Ethernet node takes shut or open. Both calls
 * turn whatever goes wrong into kFailed, and the details go to the debug log.
 */
#include "upg/ports.h"

#include "base/log.h"
#include "pub/board/driver.h"
#include "pub/debug_log.h"
#include "pub/os/device_node.h"

namespace swarm {

STK_ERRCODE STK_UPG_ShutDownEthernetPort(u32 open_port_type) {
  const pub::DeviceNode node(platform::kBoardNode, platform::kOpenForSet);
  if (!node) return kFailed;
  if (!pub::SetAttributeOn(node.Descriptor(), TLV_IOFI_BOARD_UPG_OPEN_PORT, open_port_type).Accepted()) {
    log::Debug("[UPG]        : Failed to Set stack upgrade attribute(openPortType = %u) cmd to DRV,logCnt = %d.\r\n",
               open_port_type, STK_GetLogCnt());
    return kFailed;
  }
  log::Debug("[UPG]        : Set stack upgrade attribute(openPortType = %u) cmd to DRV,logCnt = %d.\r\n",
             open_port_type, STK_GetLogCnt());
  return kOk;
}

STK_ERRCODE STK_UPG_OperateMeth(const char* device, u32 operation) {
  if (device == nullptr) return kFailed;
  const pub::DeviceNode node(device, platform::kOpenForSet);
  if (!node) {
    log::Debug("[UPG]        : Stk upgrade: Open %s failed.\r\n", device);
    return kFailed;
  }
  if (const auto outcome = pub::SetAttributeOn(node.Descriptor(), TLV_IOFI_METH_OPERATE, operation);
      !outcome.Accepted()) {
    // The ioctl's own result reaches only this log line, with kFailed shown in its place when the
    // order was refused although the ioctl gave 0. The caller gets kFailed either way.
    const u32 rc = outcome.IoctlResult != 0 ? static_cast<u32>(outcome.IoctlResult) : kFailed;
    log::Debug("[UPG]        : Failed to operate meth. DevName:%s, OptType:%u, Ret:%#x.\r\n", device, operation, rc);
    return kFailed;
  }
  log::Debug("[UPG]        : Success operate meth. DevName:%s, OptType:%u (0:shutdown, 1:open)\r\n\r\n", device,
             operation);
  return kOk;
}

void upg::OperateManagementPorts(ManagementPortOperation operation) {
  // Neither result is looked at, so a port that fails does not keep the other from getting its
  // order.
  STK_UPG_OperateMeth(platform::kManagementEthernet0Node, operation);
  STK_UPG_OperateMeth(platform::kManagementEthernet1Node, operation);
}

}  // namespace swarm
