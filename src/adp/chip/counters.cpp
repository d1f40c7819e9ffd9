#include "adp/chip/counters.h"

#include <cstring>

#include "adp/board/identity.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/startup/startup_check.h"
#include "platform/chip.h"

namespace swarm {
namespace {

constexpr STK_PANEL_PORT kCpuPanelPort = 0;

adp::ChipPort ChipPortOrCpu(STK_PANEL_PORT port) {
  return port == kCpuPanelPort ? adp::ChipPort{kOk, 0, platform::kCpuPort} : adp::ChipPortOf(port);
}

STK_ERRCODE CheckPortOrCpu(STK_PANEL_PORT port) { return port == kCpuPanelPort ? kOk : STK_NVRAM_PortCheck(port); }

// A text that the driver has allocated.
struct DriverText {
  DriverText() = default;
  DriverText(const DriverText&) = delete;
  DriverText& operator=(const DriverText&) = delete;
  ~DriverText() {
    if (Text != nullptr) FE_XGS_STACK_SdkFreeMem(Text);
  }
  const char* c_str() const { return Text != nullptr ? Text : ""; }

  char* Text = nullptr;
  u32 Length = 0;
};

}  // namespace

STK_ERRCODE STK_GetXGSPktStatisticInfo(void* buffer, u32 length) {
  if (buffer == nullptr || length < adp::kStackCountersSize) {
    log::Debug("[ERR]        : Invalid input, XGSPktStatistic: %p, Length: %u\r\n\r\n", buffer, length);
    return kBadParameter;
  }
  platform::StackCounters counters{};
  if (FE_XGS_NI_GetStackCounter(&counters) != FE_E_NONE) return kFailed;
  std::memcpy(buffer, &counters, adp::kStackCountersSize);
  return kOk;
}

STK_ERRCODE STK_GetPortQosPktCnt(STK_PANEL_PORT port, u32 queue, u64* total, u64* discard) {
  if (total == nullptr || discard == nullptr) return kFailed;
  if (const STK_ERRCODE rc = CheckPortOrCpu(port); rc != kOk) {
    log::Debug("[ERR]        : Wrong panel port(%x) when query stat, Ret: %x\r\n\r\n", port, rc);
    return kFailed;
  }
  const adp::ChipPort chip = ChipPortOrCpu(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed, Ret: %x\r\n\r\n", port, chip.Result);
    return kFailed;
  }

  *total = 0;
  *discard = 0;
  platform::QueueCounters counters{};
  if (const i32 rc = FE_XGS_QOS_GetPortQueueStat(chip.Unit, chip.Port, queue, 0, &counters); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Get QOS statistic information failed. Ret:%x, (Unit: %x, Port: %x, Queue: %u)\r\n\r\n",
               rc, chip.Unit, chip.Port, queue);
    return kFailed;
  }
  *total = counters.Total;
  *discard = counters.Discard;
  return kOk;
}

STK_ERRCODE STK_GetOpPortTotalCountCell(STK_PANEL_PORT port, u32* cells) {
  if (cells == nullptr) return kFailed;
  *cells = 0;
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type\r\n\r\n");
    return kOk;
  }
  if (device_type != kDeviceRI3950RI) return kOk;
  if (CheckPortOrCpu(port) != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panel port(%x)\r\n\r\n", port);
    return kFailed;
  }

  // Of the CPU port, the second reading counts.
  if (port == kCpuPanelPort) STK_XGS_GetOP_PORT_TOTAL_COUNT_CELL(port, cells);
  const STK_ERRCODE rc = STK_XGS_GetOP_PORT_TOTAL_COUNT_CELL(port, cells);
  if (rc == kOk) return kOk;
  log::Debug("[ERR]        : Call function get port total count failed, Port: %x, uiRet: %x\r\n\r\n", port, rc);
  log::Failure(log::kAdp, rc, "Get port total count failed. PORT: %x.", port);
  return kFailed;
}

STK_ERRCODE STK_XGS_GetOP_PORT_TOTAL_COUNT_CELL(STK_PANEL_PORT port, u32* cells) {
  if (cells == nullptr) return kFailed;
  *cells = 0;
  const adp::ChipPort chip = ChipPortOrCpu(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed\r\n\r\n", port);
    return kFailed;
  }
  u32 value = 0;
  if (const i32 rc = FE_XGS_STK_Get_OP_PORT_TOTAL_COUNT_CELLr(chip.Unit, chip.Port, &value); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Call function get port total count failed, Unit: %u,Port: %u,uiRet: %x\r\n\r\n",
               chip.Unit, chip.Port, rc);
    log::Failure(log::kAdp, rc, "Get port total count failed. UNIT: %u, PORT: %u.", chip.Unit, chip.Port);
    return kFailed;
  }
  *cells = value;
  return kOk;
}

STK_ERRCODE STK_RecordPktProcDiagInfoForSDK(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return kFailed;

  DriverText of_port;
  if (const i32 rc = FE_XGS_STACK_DumpPortInfo(chip.Unit, chip.Port, &of_port.Text, &of_port.Length); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Dump port diag info failed. Err:%#x\r\n", rc);
    return kFailed;
  }
  log::Debug("[INFO]       : Dump packet process diag info for SDK. PanelPort:%#x, Unit:%u, Port:%u.\r\n", port,
             chip.Unit, chip.Port);
  log::Debug("[INFO]       : Port diag info list: %s\r\n", of_port.c_str());

  DriverText of_chip;
  if (const i32 rc = FE_XGS_STACK_DumpChipInfo(chip.Unit, &of_chip.Text, &of_chip.Length); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Dump chip diag info failed. Err:%#x\r\n", rc);
    return kFailed;
  }
  log::Debug("[INFO]       : Chip diag info list: %s\r\n", of_chip.c_str());
  return kOk;
}

}  // namespace swarm
