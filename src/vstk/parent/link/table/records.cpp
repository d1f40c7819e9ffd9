#include "vstk/parent/link/table/records.h"

namespace swarm {

VSTK_PRLCM_ALL_PORT_LINK_S g_stAllPortLink;

}  // namespace swarm
