#include "vstk/leaf/pro/packet_builder.h"

namespace swarm {
namespace {

constexpr u16 kFabricProtocolVlan = 100;

}  // namespace

void VSTK_RMPRO_FillPacketHead(STK_CTRL_WORD_S* ctrl) {
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  if (ctrl == nullptr || self == nullptr) return;
  ctrl->SendMode = STK_SEND_MODE_FABRIC_PORT;
  ctrl->Vlan = kFabricProtocolVlan;
  ctrl->Tag = kStackTag;
  ctrl->SrcMac = self->Mac;
}

}  // namespace swarm
