#pragma once

#include "base/codes.h"

namespace swarm {

// Settles the fabric role, starts the parent's or the leaf's adaptation and readies the chip for control traffic.
STK_API STK_ERRCODE VSTK_ADP_Init();
STK_API STK_ERRCODE VSTK_ADP_InitPr();
STK_API STK_ERRCODE VSTK_ADP_InitRm();

// Writes vstk::kSerialNumberLength bytes, not always terminated.
STK_API STK_ERRCODE VSTK_GetDevSerialNumber(u8* serial_number);

}  // namespace swarm
