// The stack frame: a link head in front of a packet.
#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/panel_port.h"
#include "platform/chip_frames.h"

namespace swarm {

struct STK_MAC_HEAD_S {
  Mac DestMac;
  Mac SrcMac;
  be16 Tpid;
  be16 TagControl;
  be16 Protocol;
  be16 SubProtocol;
};
static_assert(sizeof(STK_MAC_HEAD_S) == 20);

namespace adp {

inline constexpr u16 kVlanTpid = 0x8100;
inline constexpr u32 kCrcMarker = 0x0000AAAA;
inline constexpr u16 kEndMarker = 0x1234;
inline constexpr u32 kMaxPacketLength = 6000;

// The beginning of every stack frame.
struct Frame {
  STK_MAC_HEAD_S Link;
  BarePacket Packet;
};
static_assert(sizeof(Frame) == 192);

// The types that have queues and counters of their own.
inline constexpr u32 kSpduType = 1;    // of the protocols
inline constexpr u32 kDetectType = 1;  // of the link managers
inline constexpr u32 kHelloType = 2;

// Answers of STK_PktMacHeadCheck.
inline constexpr u32 kNoLinkHead = 1;
inline constexpr u32 kForeignLinkHead = 2;

constexpr STK_TLV_HEAD_S ModuleHead(const STK_PKT_HEAD_S& head) { return {head.Module, head.Length}; }
constexpr STK_TLV_HEAD_S TypeHead(const STK_PKT_HEAD_S& head) { return {head.Type, head.BodyLength}; }

constexpr bool IsDetectOrHello(const STK_TLV_HEAD_S& module_head, const STK_TLV_HEAD_S& type_head) {
  return module_head.Type == STK_PKT_MODULE_LCM && (type_head.Type == kDetectType || type_head.Type == kHelloType);
}

}  // namespace adp

// `head` starts out zeroed.
STK_API STK_ERRCODE STK_FillMacHead(STK_PANEL_PORT out_port, STK_MAC_HEAD_S* head);
STK_API u32 STK_PktMacHeadCheck(const STK_MAC_HEAD_S* head);
// Takes one head off `*remaining`.
STK_API STK_ERRCODE STK_CheckTlv(const STK_TLV_HEAD_S* head, u32* remaining);
// Fills the receive fields.
STK_API STK_ERRCODE STK_SetCtrlWord(const platform::RxInfo* info, STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_GetPortFromCtrlWord(const platform::RxInfo* info, STK_PANEL_PORT* port);
// The traffic class of this model's frames, or kFailed.
STK_API u32 STK_GetPktPti();

// The control block is kept in wire order, so these have nothing to do.
STK_API void STK_CtrlWordHToN(STK_CTRL_WORD_S* ctrl);
STK_API void STK_CtrlWordNToH(STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
