#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// A found neighbour is worked into the topology by the master alone, a lost one by every member at once.

struct STK_LCM_NBR_INFO_S;

namespace lcm {

struct NeighbourReport;

enum FoundBy : u32 { kFoundByMaster = 1, kFoundByMember = 2 };

// From the protocol thread, when this member becomes master and before it takes the role: the links that it took while
// it was master before are forgotten, for their reporters may have lost them since.
void ForgetTakenLinks();

// A found link that this member reported to a master stays unconfirmed until a topology sync shows it or the link
// goes. The protocol forgets the reports when this member becomes master itself, and no master would then work the
// link in: every 4 s the running master takes such a link into its topology itself.
void ForgetUnconfirmedFoundLinks();  // with the link manager's records
// Every link that the sync's picture of this member shows is confirmed, whether or not its report is still pending:
// a sync confirms one pending report at a time, and one that comes after a moment as master finds none pending.
void ConfirmFoundLinks(const STK_LCM_NBR_INFO_S& synced);
void TakeUnconfirmedFoundLinks();
// On applying another master's topology sync: a link that this member found as master while its neighbour had no unit
// is in no sync that member ever sent, and a standby that took over since has no picture of it. When the sync does not
// show it, it is reported as found now, and again every 4 s until a sync shows it.
void ReportLinksFoundAsMaster(const STK_LCM_NBR_INFO_S& synced);

// A member's record that the protocol passes on (a refresh, a report) may have left the member before a link that its
// found report has brought since: the report of a link found passes at once, a record member by member. The master
// keeps such a link in the member's unit against the member's records; only a loss report drops it.
void KeepLinksFoundSince(const STK_LCM_NBR_INFO_S& unit, const Mac& member, u32 stack_id, STK_LCM_NBR_INFO_S& record);

// Copies one stack port's entry, and the owner's ID.
void CopyNeighbour(const STK_LCM_NBR_INFO_S& from, u32 stack_port, STK_LCM_NBR_INFO_S& to);

}  // namespace lcm

// With `tell_operator` 1 the stack port's coming up is also written to the user log and its event list.
STK_API STK_ERRCODE STK_LCM_FindNbrPro(u32 net, u8 stack_port, u32 tell_operator);
STK_API STK_ERRCODE STK_LCM_FindNbrMasterPro(u32 found_by, const lcm::NeighbourReport* report, u32 net, u32 stack_port);
STK_API STK_ERRCODE STK_LCM_LostNbrPro(u32 net, u8 stack_port);
STK_API STK_ERRCODE STK_LCM_LostNbrFurtherPro(const lcm::NeighbourReport* report);
// The neighbour table already holds the new neighbour.
STK_API STK_ERRCODE STK_LCM_NbrChangePro(u32 net, u8 stack_port);

}  // namespace swarm
