// For each card, a text that tells the port and card manager which of its ports are stack ports: "a" for yes.
#pragma once

#include "base/board_types.h"
#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

inline constexpr u32 kStackMaskSize = 250;

}  // namespace adp

struct STK_STACK_MASK_S {
  char Card[adp::kMaxCards + 1][adp::kStackMaskSize];
};

// Builds the mask from the interface-name table and hands it over. `validity` 1 marks it as valid.
STK_API STK_ERRCODE STK_ConstructStackMask(u32 validity);
STK_API void STK_InitialStackMask(u32 validity, STK_STACK_MASK_S* mask);
STK_API STK_ERRCODE STK_FillCombPortMask(STK_PANEL_PORT port, char* row);
STK_API void STK_SetStackMaskToCpm(const STK_STACK_MASK_S* mask);

}  // namespace swarm
