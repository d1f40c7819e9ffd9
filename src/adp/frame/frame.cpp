#include "adp/frame/frame.h"

#include "adp/board/identity.h"
#include "adp/port/chip_port.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "lcm/queries.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

struct TrafficClass {
  u32 Class;
  DeviceSet Models;
};

constexpr TrafficClass kTrafficClasses[] = {
    {7,
     {kDeviceZE3910DO, kDeviceDU3950DA, kDeviceKM3910HI, kDeviceZI3955DO, kDeviceKM2470EI, kDeviceKM2475EI,
      kDeviceKM2475HI}},
    {8, {kDeviceRI3950RI, kDeviceKM2450EI, kDeviceDA2410ZO, kDeviceKM1750EI, kDeviceZA2410DO, kDeviceZA2450VI,
         kDeviceZU2451RI, kDeviceKM7260EI, kDeviceKM2455HI, kDeviceKM2460EI, kDeviceKM1755EI, kDeviceKM7250EI,
         kDeviceVB274HI,  kDeviceKM2456HI, kDeviceKM2465EI, kDeviceKM7261EI, kDeviceKM2457EI, kDeviceVB283HI,
         kDeviceKM5160EI, kDeviceKM2465X,  kDeviceKM2465SI}},
    {15, {kDeviceKM2480EI, kDeviceKM2463, kDeviceKM2481, kDeviceKM2420}},
};
constexpr u32 kDefaultTrafficClass = 6;

}  // namespace

STK_ERRCODE STK_FillMacHead(STK_PANEL_PORT out_port, STK_MAC_HEAD_S* head) {
  if (head == nullptr) return kAdpNullArgument;

  // A fabric port has no such peer, and its frames go to the zero address.
  STK_GetPeerMacByPhyport(out_port, &head->DestMac, Mac::kSize);
  head->Tpid = adp::kVlanTpid;
  head->Protocol = kStackTag;
  head->SubProtocol = kStackTag;

  u16 vlan = 0;
  const STK_ERRCODE rc = STK_GetMacVlanVer(&head->SrcMac, Mac::kSize, &vlan);
  head->TagControl = vlan;
  return rc;
}

u32 STK_PktMacHeadCheck(const STK_MAC_HEAD_S* head) {
  if (head == nullptr) return adp::kNoLinkHead;
  const bool ours = head->Tpid == adp::kVlanTpid && head->Protocol == kStackTag && head->SubProtocol == kStackTag;
  return ours ? kOk : adp::kForeignLinkHead;
}

STK_ERRCODE STK_CheckTlv(const STK_TLV_HEAD_S* head, u32* remaining) {
  if (head == nullptr || remaining == nullptr) return kNullArgument;
  if (*remaining < sizeof(*head)) return adp::kTruncated;
  *remaining -= sizeof(*head);
  return kOk;
}

STK_ERRCODE STK_GetPortFromCtrlWord(const platform::RxInfo* info, STK_PANEL_PORT* port) {
  if (info == nullptr) return kAdpNullArgument;
  const STK_ERRCODE rc = STK_GetPanelPortInfo(info->Unit, info->SourcePort, port);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to get panel port; NetID: %u, DstPort: %u\r\n\r\n", info->Unit, info->DestPort);
  }
  return rc;
}

STK_ERRCODE STK_SetCtrlWord(const platform::RxInfo* info, STK_CTRL_WORD_S* ctrl) {
  if (info == nullptr || ctrl == nullptr) return kAdpNullArgument;

  STK_PANEL_PORT port = kInvalidPort;
  STK_ERRCODE rc = STK_GetPortFromCtrlWord(info, &port);
  ctrl->RecvPanelPort = port;
  if (rc != kOk) return rc;

  u8 logic_port = 0;
  u32 state = ctrl->RecvPortState;
  rc = STK_GetStackportByPhyport(port, lcm::kStateOfStackPort, &logic_port, &state);
  if (rc != kOk) rc = VSTK_LCM_GetStackportByPhyport(port, &logic_port, &state);
  ctrl->RecvStackPort = logic_port;
  ctrl->RecvPortState = state;
  ctrl->RecvNet = 0;
  return rc;
}

u32 STK_GetPktPti() {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) return kFailed;
  for (const TrafficClass& row : kTrafficClasses) {
    if (row.Models.Contains(device_type)) return row.Class;
  }
  return kDefaultTrafficClass;
}

void STK_CtrlWordHToN(STK_CTRL_WORD_S*) {}
void STK_CtrlWordNToH(STK_CTRL_WORD_S*) {}

}  // namespace swarm
