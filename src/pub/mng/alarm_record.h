#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The alarms that the link manager sends to the management process itself, and their descriptions for that process.

namespace pub {

enum AlarmRecordId : u32 {
  kAlarmSingleMemberPort = 0x0A762000,
  kAlarmLinkTopology = 0x0A762001,
  kAlarmNamedSpare = 0x0A762002,
  kAlarmSingleSipPort = 0x0A762003,
};

enum AlarmParameterType : u32 { kAlarmNumber = 1, kAlarmText = 2 };

inline constexpr u32 kAlarmAreaSize = 512;

}  // namespace pub

struct STK_ALARM_INFO_S {
  u32 Index;
  u32 AlarmId;
  u32 ParameterCount;
  struct {
    u32 Type;
    u32 Length;
  } Parameters[8];
};

struct STK_ALARM_RECORD_S {
  char ObjectName[64];
  u32 AlarmId;
  u32 Value1;
  u32 Value2;
  u32 Value3;
  u32 Value4;
  u8 Value5;
  u8 Value6;
};

struct STKMI_TLV_DESC_S {
  u16 Type;
  u16 Length;
  u32 Offset;
  u32 Entry;
};

struct STKMI_MSG_DESC_S {
  u32 MessageType;
  u32 PartCount;
  u32 TotalLength;
  u32 StructLength;
  STKMI_TLV_DESC_S* Parts;
};

STK_API const STK_ALARM_INFO_S g_astAlarminfo[4];
STK_API STKMI_TLV_DESC_S g_astCSTACKMStkMSTKPortTb[3];
STK_API STKMI_TLV_DESC_S g_astCSTACKMStkMSTKTroubleTb[1];
STK_API const STKMI_MSG_DESC_S g_astCSTACKMSTKMTblmDesc[2];

// The alarm's row, not the format, decides which arguments are read: a u32 for a number, a const char* for a text.
// Nothing is sent or kept before the management process runs.
STK_API STK_ERRCODE STK_WriteAlamInfo(const STK_ALARM_RECORD_S* record, const char* format, ...);
// `parameters` holds pub::kAlarmAreaSize bytes.
STK_API STK_ERRCODE STK_SendAlarmToMng(const STK_ALARM_RECORD_S* record, const u8* parameters);

STK_API const STK_ALARM_INFO_S* STKMI_PUB_GetAlarmParaTable(u32 index);
STK_API STK_ERRCODE STKMI_PUB_GetAlarmIDFormIndex(u32 index, u32* alarm_id);
STK_API const STKMI_MSG_DESC_S* STKMI_PUB_GetMsgTLVDesc(u32 message_type);
// description->Parts must have room for 9 entries.
STK_API STK_ERRCODE STKMI_PUB_GetAlarmMsgTLVDesc(u32 index, STKMI_MSG_DESC_S* description);

// Messages are kept in network order, so the converters change nothing.
STK_API void STKMI_PUB_StkAlarmHostToNet(void* alarm);
STK_API void STKMI_PUB_StkAlarmNetToHost(void* alarm);
STK_API void STKMI_PUB_EndianHostToNet(void* part, u32 type);
STK_API void STKMI_PUB_EndianNetToHost(void* part, u32 type);
STK_API void STKMI_PUB_StkPortHostToNet(void* message);
STK_API void STKMI_PUB_StkPortNetToHost(void* message);
STK_API void STKMI_PUB_StkTroubleHostToNet(void* message);
STK_API void STKMI_PUB_StkTroubleNetToHost(void* message);

}  // namespace swarm
