#include "pub/board/driver.h"

#include <sys/ioctl.h>

#include <cstring>

#include "base/log.h"
#include "pub/os/device_node.h"

namespace swarm {
namespace {

bool HasStatusHead(const STK_BOARD_ATTR_RSP_S& reply, u32 outer_type) {
  return reply.Type == outer_type && reply.StatusType == platform::kStatusTlv &&
         reply.StatusLength == sizeof(reply.Status);
}

i32 Exchange(i32 descriptor, u32 command, const STK_BOARD_ATTR_REQ_S& request, STK_BOARD_ATTR_RSP_S* reply,
             u32* returned) {
  return STK_IOControl(descriptor, command, &request, sizeof(request), sizeof(*reply), reply, returned);
}

STK_ERRCODE Ask(u32 type, STK_BOARD_ATTR_RSP_S* reply, u32* returned) {
  const bool of_chassis = type == TLV_IOFI_CHASSIS_ATTRIBUTE_1 || type == TLV_IOFI_CHASSIS_ATTRIBUTE_2;
  const pub::DeviceNode node(of_chassis ? platform::kChassisNode : platform::kBoardNode, platform::kOpenForGet);
  const i32 handle = node.Descriptor();
  if (!node) {
    log::Debug("[ERR]        : Open device /dev/board0 failed, iDeviceHandle: %x, arg: %x, errno: %d\r\n", handle,
               platform::kOpenForGet, node.Error());
    log::Failure(log::kAdp, static_cast<u32>(node.Error()),
                 "Failed to open device (/dev/board0). HANDLE: %#x, ARG: %d.", handle, platform::kOpenForGet);
    return kAdpDriverFailed;
  }

  const STK_BOARD_ATTR_REQ_S request{platform::kAttributeTlv, platform::kGetRequestLength, type, 0, 0, {}};
  const i32 rc = Exchange(handle, platform::kGetAttribute, request, reply, returned);
  if (rc == 0) return kOk;
  log::Debug("[ERR]        : Failed to do LSW command %x, Return: %x, Device Handle: %x, T2: %x, uiRetrun: 0x%x\r\n",
             platform::kGetAttribute, rc, handle, type, rc);
  return kAdpDriverFailed;
}

STK_ERRCODE CheckValue(const STK_BOARD_ATTR_RSP_S& reply, u32 type, u32 returned, u32 capacity) {
  if (!HasStatusHead(reply, platform::kAttributeTlv)) return kFailed;
  if (reply.Status != 0) return kAdpCallFailed;
  if (const u32 echoed = reply.Attribute; echoed != type) {
    log::Debug("[ERR]        : The type(T:%x) of second TLV in Level2-TLV is not equal to Type:0x%x\r\n", echoed, type);
    return kAdpCallFailed;
  }
  const u32 length = reply.ValueLength;
  if (const u32 total = platform::kReplyHeadSize + length; returned != total) {
    log::Debug("[ERR]        : Bytes returned(%u) is not equal to the actual total length(%u)\r\n", returned, total);
    return kAdpCallFailed;
  }
  if (length > capacity) {
    log::Debug("[ERR]        : The length(L:%u) of second TLV in Level2-TLV is larger than query buffer length(%u)\r\n",
               length, capacity);
    return kAdpCallFailed;
  }
  return length > sizeof(reply.Value) ? kAdpCallFailed : kOk;
}

}  // namespace

const pub::SlotNodeName g_apcSlotName[pub::kSlotNodeCount] = {
    "/dev/slot1",  "/dev/slot2",  "/dev/slot3",  "/dev/slot4",  "/dev/slot5",  "/dev/slot6",
    "/dev/slot7",  "/dev/slot8",  "/dev/slot9",  "/dev/slot10", "/dev/slot11", "/dev/slot12",
    "/dev/slot13", "/dev/slot14", "/dev/slot15", "/dev/slot16", "/dev/slot17", "/dev/slot18",
};

const pub::SlotNodeName* STK_GetAllSlotDeviceName() { return g_apcSlotName; }

i32 STK_IOControl(i32 descriptor, u32 command, const void* in, u32 in_length, u32 out_length, void* out,
                  u32* bytes_returned) {
  if (in == nullptr || out == nullptr || bytes_returned == nullptr) return kNullArgument;
  if (descriptor < 0) return kFailed;
  STK_IOCTL_ARG_S block{
      .In = platform::DriverAddress(in),
      .InKind = platform::kUserBuffer,
      .InLength = in_length,
      .Out = platform::DriverAddress(out),
      .OutKind = platform::kUserBuffer,
      .OutLength = out_length,
      .Returned = platform::DriverAddress(bytes_returned),
      .ReturnedKind = platform::kUserBuffer,
  };
  const i32 rc = ioctl(descriptor, command, &block);
  return rc < 0 ? rc : 0;
}

STK_ERRCODE STK_DrvRetCheck(u32 outer_type, const STK_BOARD_ATTR_RSP_S* reply) {
  if (reply == nullptr) return kNullArgument;
  return HasStatusHead(*reply, outer_type) && reply->Status == 0 ? kOk : kFailed;
}

STK_ERRCODE STK_GetBoardAttribute(u32 type, u32 capacity, void* buffer, u32* length) {
  if (buffer == nullptr) return kAdpNullArgument;
  if (length == nullptr) return kAdpBadParameter;
  *length = 0;

  STK_BOARD_ATTR_RSP_S reply{};
  u32 returned = 0;
  if (const STK_ERRCODE rc = Ask(type, &reply, &returned); rc != kOk) return rc;
  if (const STK_ERRCODE rc = CheckValue(reply, type, returned, capacity); rc != kOk) return rc;
  *length = reply.ValueLength;
  std::memcpy(buffer, reply.Value, *length);
  return kOk;
}

STK_ERRCODE STK_SetBoardAttribute(u32 value, u32 type) {
  const pub::DeviceNode node(platform::kBoardNode, platform::kOpenForSet);
  return node && pub::SetAttributeOn(node.Descriptor(), type, value).Accepted() ? kOk : kFailed;
}

bool pub::SetOutcome::Accepted() const {
  return IoctlResult == 0 && STK_DrvRetCheck(platform::kAttributeTlv, &Reply) == kOk;
}

pub::SetOutcome pub::SetAttributeOn(i32 descriptor, u32 type, u32 value) {
  const STK_BOARD_ATTR_REQ_S request{
      platform::kAttributeTlv, platform::kSetRequestLength, type, sizeof(value), value, {}};
  SetOutcome outcome{};
  u32 returned = 0;
  outcome.IoctlResult = Exchange(descriptor, platform::kSetAttribute, request, &outcome.Reply, &returned);
  return outcome;
}

}  // namespace swarm
