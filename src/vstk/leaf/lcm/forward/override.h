#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_PARENTMODE_INFO;

// On the model without sub-trunks, one up member carries each parent's module IDs, by override.
// `change` is a leaf::RouteChange; `parents` are the records of both logic ports.

// Fills the other logic port's record itself.
STK_API STK_ERRCODE VSTK_RMLCM_SetSingleChipOverride(STK_PANEL_PORT panel_port, u32 change,
                                                     VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_PortUpOverrideSingle(STK_PANEL_PORT panel_port, u8 logic_port,
                                                    const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_PortDownOverrideSingle(STK_PANEL_PORT panel_port, u8 logic_port,
                                                      const VSTK_RMLCM_PARENTMODE_INFO* parents);
// Takes the parents' routes from every up member, then gives the first of them the override.
STK_API STK_ERRCODE VSTK_RMLCM_AddOverrideByLogicPort(u8 logic_port, const VSTK_RMLCM_PARENTMODE_INFO* parents);
// The second half alone.
STK_API STK_ERRCODE VSTK_RMLCM_AddOverrideByLogicPortFur(u8 logic_port, const VSTK_RMLCM_PARENTMODE_INFO* parents);
// Clears the override and lets every up member carry both parents.
STK_API STK_ERRCODE VSTK_RMLCM_DelOverrideByLogicPort(u8 logic_port, const VSTK_RMLCM_PARENTMODE_INFO* parents);

// On two chips a port and its partner on the same unit share the two parents.
STK_API STK_ERRCODE VSTK_RMLCM_SetDualChipOverride(STK_PANEL_PORT panel_port, u8 logic_port, u32 change,
                                                   const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_SetUpOverrideUnit(STK_PANEL_PORT panel_port, u8 logic_port,
                                                 const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_SetDownOverrideUnit(STK_PANEL_PORT panel_port, u8 logic_port,
                                                   const VSTK_RMLCM_PARENTMODE_INFO* parents);

namespace leaf {

// Clears the override of one parent's module IDs on the port's unit. Failures are only logged.
void ClearOverrides(STK_PANEL_PORT panel_port, const VSTK_RMLCM_PARENTMODE_INFO& parent);

}  // namespace leaf
}  // namespace swarm
