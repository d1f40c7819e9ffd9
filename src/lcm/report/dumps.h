#pragma once

#include "base/codes.h"

namespace swarm {

enum STK_LCM_DIAG_REQ_E : u32 {
  kDiagAdpPortTable = 1,
  kDiagPacketStatistics = 2,
  kDiagTopology = 3,
  kDiagStackPorts = 4,
  kDiagVlanBitmaps = 5,
  kDiagThread = 6,
  kDiagLocalInfo = 7,
  kDiagParentTopology = 8,
  kDiagFabricLinks = 9,
  kDiagFabricConfig = 10,
  kDiagAllFabricPorts = 11,
  kDiagResendLists = 12,
  kDiagAdpStatistics = 13,
};

namespace lcm {

// Appends to the text area of a diagnostic reply. The result is not used.
using DiagnosticDump = STK_ERRCODE (*)(char* text);

inline constexpr u32 kDumpTableSize = 15;

}  // namespace lcm

STK_API lcm::DiagnosticDump g_pfSTK_LCM_Dialog_Request[lcm::kDumpTableSize];

STK_API STK_ERRCODE STK_LCM_GetAdpPortTable(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpPktStatAndPortState(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpNbrAndTopoInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpStackportInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpLSWAndVlanBitmapInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpLocalThreadInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpLocalInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpPrTopoInfo(char* text);
STK_API STK_ERRCODE STK_LCM_DiagLogDumpPrAdpInfo(char* text);
STK_API STK_ERRCODE STK_LCM_GetAdpResendMsgQueInfo(char* text);
STK_API STK_ERRCODE STK_LCM_GetAdpPktStat(char* text);

}  // namespace swarm
