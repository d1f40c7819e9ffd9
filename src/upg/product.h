#pragma once

#include "adp/board/identity.h"
#include "base/model.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"

namespace swarm::upg {

// An upgrade takes one of three roads: that of a chassis, of a plain box, or of a box with leaves.
// `const upg::Product product; if (!product) return kFailed;`
class Product {
 public:
  Product() : known_(STK_GetProductType(&type_) == kOk) {}

  explicit operator bool() const { return known_; }
  bool IsChassis() const { return type_ == pub::kProductChassis; }
  bool IsBox() const { return type_ == pub::kProductBox; }
  bool IsFabricBox() const { return IsBox() && vstk::IsFabricEnabled(); }

 private:
  u32 type_ = 0;
  bool known_;
};

// False also when the device type cannot be read.
inline bool IsChassisDevice() {
  u32 type = kDeviceUnknown;
  return STK_GetSelfDeviceType(&type) == kOk && Model(type).IsChassis();
}

inline bool OnMasterBoard() { return STK_IsBoardMaster() == 1; }
inline bool OnSlaveBoard() { return STK_IsBoardSlave() == 1; }

}  // namespace swarm::upg
