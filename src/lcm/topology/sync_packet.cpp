#include "lcm/topology/sync_packet.h"

#include <algorithm>

namespace swarm {

namespace lcm {

void CopyUnitImages(const TopoNode* units, u32 capacity, TopoSyncBody& sync) {
  u32 count = 0;
  for (const STK_TOPO_UNIT_S& unit : Units(units, capacity)) {
    STK_TOPO_UNIT_S& image = sync.Images()[count++];
    image = unit;
    std::fill_n(image.LinkFiller, CountOf(image.LinkFiller), 0U);
  }
  sync.SwitchNum = count;
}

Entries<const STK_TOPO_UNIT_S> ImagesOf(const TopoSyncBody& sync) {
  return {sync.Images(), std::min<u32>(sync.SwitchNum, STK_MEMBER_NUM_MAX)};
}

const STK_TOPO_UNIT_S* FindImage(const TopoSyncBody& sync, const Mac& mac) {
  for (const STK_TOPO_UNIT_S& image : ImagesOf(sync)) {
    if (image.Mac == mac) return &image;
  }
  return nullptr;
}

void DescribeSender(STK_LCM_TOPO_SYNC_PKT_S& packet, TopoSyncKind kind, const TopoNode& own_unit, const Mac& mac) {
  packet.Ctrl.SrcMac = mac;
  packet.Body.SysMac = mac;
  packet.Body.VersionId = kTopoSyncVersion;
  packet.Body.MsgSubType = kind;
  packet.Body.SeqNum = own_unit.SeqNum;
}

}  // namespace lcm

}  // namespace swarm
