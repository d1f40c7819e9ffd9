#include "vstk/parent/link/module_ids.h"

#include "adp/chip/module_ids.h"
#include "base/log.h"

namespace swarm {

STK_ERRCODE VSTK_PRLCM_SetSdkDrvInfo() {
  if (STK_SetSelfModid() == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to set mod\r\n");
  return kFailed;
}

}  // namespace swarm
