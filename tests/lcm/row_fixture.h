#pragma once

#include <vector>

#include "lcm/link_fixture.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/unit_list.h"

namespace swarm {

using Ids = std::vector<u32>;

// The members stand in a row, each with its stack port 1 cabled to stack port 2 of the next.
class RowFixture : public LinkFixture {
 protected:
  struct Sync : lcm::TopoSyncBody {
    STK_TOPO_UNIT_S Unit[STK_MEMBER_NUM_MAX];
  };

  static Mac MacOf(u32 id) { return id == kOwnId ? Local().SysMac : Mac{{2, 0, 0, 0, 1, static_cast<u8>(id)}}; }
  static u32 ModIdOf(u32 id) { return 4 * id; }

  static void Cable(STK_TOPO_UNIT_S& unit, u32 port, const STK_TOPO_UNIT_S& peer) {
    unit.NbrInfo.ExistFlag[port - 1] = 1;
    unit.NbrInfo.NbrMac[port - 1] = peer.Mac;
    unit.NbrInfo.NbrStackId[port - 1] = peer.StackId;
    unit.NbrInfo.NetPort[port - 1] = {0, OtherStackPort(port)};
  }

  static Sync Row(const Ids& ids, bool closed) {
    Sync sync{};
    const u32 count = static_cast<u32>(ids.size());
    sync.SwitchNum = count;
    for (u32 i = 0; i < count; ++i) {
      const u8 mod = static_cast<u8>(ModIdOf(ids[i]));
      sync.Unit[i] = {
          .StackId = ids[i], .ModId = {mod, static_cast<u8>(mod + 1), static_cast<u8>(mod + 2)}, .Mac = MacOf(ids[i])};
    }
    for (u32 i = 0; i < (closed ? count : count - 1); ++i) {
      Cable(sync.Unit[i], 1, sync.Unit[(i + 1) % count]);
      Cable(sync.Unit[(i + 1) % count], 2, sync.Unit[i]);
    }
    return sync;
  }

  // The member d hops away through stack port 1 has the ID kOwnId + d.
  static Sync Ring(u32 size) {
    Ids ids;
    for (u32 hops = 0; hops < size; ++hops) ids.push_back(kOwnId + hops);
    return Row(ids, true);
  }

  // The protocol's thread then takes the records that the sync changed, as it would before its next work.
  static STK_ERRCODE Apply(const Sync& sync, u32 master = kOwnId) {
    EXPECT_EQ(STK_CreateTopoString(&sync, Units()), kOk);
    Table().MasterStackId = master;
    const STK_ERRCODE rc = STK_LCM_TopoAndTableProc();
    test::LetProtocolTakeItsMessages();
    return rc;
  }

  static lcm::TopoNode* Units() { return STK_LCM_GetTopoUnitInfo(); }
  static STK_LCM_TOPO_TABLE_S& Table() { return *STK_LCM_GetRouteTableInfo(); }
};

}  // namespace swarm
