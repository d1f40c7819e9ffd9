/*
 * Brings up the board side of the library at start-up. STK_ADP_Init prepares the configuration
 * images and tables, identifies the device, settles the switch mode, registers the callbacks and
 * then loads the stored configuration. The mode decides the last part: a leaf skips the load. A
 * failed step that matters ends the sequence at once, and the steps already done stay done.
 */
#include <fcntl.h>

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/board/system_mac.h"
#include "adp/callbacks.h"
#include "adp/chip/routes.h"
#include "adp/frame/heartbeat.h"
#include "adp/frame/receive.h"
#include "adp/port/member_ports.h"
#include "adp/port/port_down.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/nvram/module_id_block.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/startup/startup_check.h"
#include "cfg/text/digest.h"
#include "cfg/text/saved_text.h"
#include "cfg/uplink_port.h"
#include "lcm/link/detect.h"
#include "lcm/topology/routes.h"
#include "platform/board_driver.h"
#include "platform/host.h"
#include "pro/election/degrade.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/board/trunks.h"
#include "pub/board/version.h"
#include "pub/crc32.h"
#include "pub/fabric/modes.h"
#include "pub/os/clock.h"
#include "pub/os/device_node.h"
#include "pub/os/environment.h"
#include "pub/os/net_interface.h"
#include "pub/resend.h"
#include "pub/startup.h"
#include "upg/stored/persistence.h"
#include "vstk/common/mode/boot_menu.h"
#include "vstk/common/mode/boot_mode.h"

namespace swarm {
namespace {

// Lets the last menu text leave the serial line before it is closed.
constexpr i32 kMenuDrainTime = 3 * pub::kHalfSecond;

// Settles the switch mode, giving the operator the boot menus on the way.
STK_ERRCODE SettleSwitchMode(u32* switch_mode) {
  // A console that does not open is only logged. The mode is still settled, with the handle as it
  // is, so a switch without a menu line can start.
  const pub::DeviceNode console(platform::kMenuLineNode, O_RDWR);
  const i32 handle = console.Descriptor();
  if (!console) log::Debug("[ERR]        : Open comm_uart failed, Handle: %d, errno: %d\r\n", handle, console.Error());

  // Carries what STK_InitDevMode finds over to the uplink port step, so the two calls must keep
  // this order.
  u32 stack_flag = 0;
  if (STK_InitDevMode(handle, switch_mode, &stack_flag) != kOk) {
    log::Debug("[ERR]        : Failed to get switch run mode.\r\n");
    return kFailed;
  }
  STK_GetUplinkPortType(handle, &stack_flag);
  STK_ModifyDevMode(handle);
  // The wait is three half seconds, 1.5 s in all, and is skipped when no line was opened. It has
  // to end before the return, where console goes out of scope.
  if (console) STK_NanoSleep(kMenuDrainTime);
  return kOk;
}

// From here on other contexts call into the library while start-up continues. Nothing undoes these after a failure.
STK_ERRCODE RegisterCallbacks() {
  if (STK_RecvPktStart() != kOk) {
    log::Debug("[ERR]        : Register receive packet function failed.\r\n");
    return kCallFailed;
  }
  log::Debug("[INFO]       : STACK registers receiving-packet function to SDK succeeded.\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]STACK registers receiving-packet function to SDK succeeded\r\n\r\n");

  // The mutex is made before port detection is registered, since a port callback may come at any
  // moment after that.
  STK_IntialPortDownMutex();
  if (STK_RegPortDetect() != kOk) {
    log::Debug("[ERR]        : Register port detect function failed.\r\n");
    return kCallFailed;
  }
  // Unlike the registrations before and after it, this one may fail without ending the start.
  if (STK_RegCardUsable() != kOk) log::Debug("[ERR]        : Register card usable function failed.\r\n");
  STK_ADP_RegisterPortQuery2Cpm();
  STK_RegPortEvent(lcm::PostPortEvent);
  STK_ADP_RegSwitchState2SRV();
  const STK_HEARTBEAT_HOOK detect_hook = STK_LCM_DetectPktPrePro;
  STK_RegHeartbeatPreProFunc(kModuleLcm, kHeartbeatDetect, &detect_hook);
  SRV_PreLocExitHookReg(STK_ProcessPreExit);

  const platform::BoardStateHandler handler = STK_MasterDegradeCheck;
  // The driver's own code is passed on unchanged, so callers of STK_ADP_Init may see values other
  // than kFailed and kCallFailed.
  if (const STK_ERRCODE rc = BoardSAState_HandlerReg(handler); rc != kOk) {
    log::Debug("[ERR]        : BoardSAState_HandlerReg failed. errno=%x,STK_MasterDegradeCheck=%p\r\n", rc, handler);
    return rc;
  }
  log::Debug("[INFO]       : BoardSAState HandlerReg succeeded. STK Master Degrade Check is %p.\r\n", handler);
  log::Startup("[STK_LOG_SWITCH_STARTUP]BoardSAState_HandlerReg succeeded.STK_MasterDegradeCheck=%p\r\n\r\n", handler);
  return kOk;
}

STK_ERRCODE LoadConfiguration(STK_NVRAM_CFG_S& config) {
  STK_CFG_ProcReadCfg();
  STK_ADP_PrintAllPortCfgVar();
  // The device generation picks one of two ways to get the configuration, and both give their
  // result in the same variable. It is tested only after the two upgrade calls, so the upgrade
  // state is set up even when the configuration cannot be read.
  const STK_ERRCODE checked = STK_GetNewTorDeviceAfterGen2() == 1 ? STK_CFG_Check() : STK_ReadNvramCfg();
  STK_UPG_InitUpgInfo();
  STK_UPG_SetUpgEnvVal();
  if (checked != kOk) {
    log::Debug("[ERR]        : Failed to read nvram or cfg check.\r\n");
    return kFailed;
  }
  log::Debug("[INFO]       : Read stack cfg info from NVRAM success.\r\n");

  // config is the image that the caller fetched before the load, so its fields are used only once
  // the check above has passed.
  STK_NotifyMemPortToSDK(&config, kInitAsNegotiated);
  STK_InitGetSysMac(config.StackID);
  log::Debug("[INFO]       : MPU Clear local LPU backup info.\r\n");
  // Clears what is held for each possible member, not just for this switch's own ID.
  for (const u32 slot : MemberIds()) {
    STK_MPUClearLPUInfo(slot);
    STK_MPUClearSysPort(slot);
  }

  STK_GenerateCrc32Table();
  // A failure here ends the start as a failed configuration read does, although the member ports
  // and the system MAC have been set up by then.
  if (STK_ReadNvramModID() != kOk) {
    log::Debug("[ERR]        : Failed to read nvram.\r\n");
    return kFailed;
  }
  STK_SaveCfgEnvFor3955();
  return kOk;
}

// Only for the log: a version that cannot be read does not stop the start. The buffer begins
// zeroed, so the lines below still have a terminated text to print when the call writes nothing.
void LogVersions() {
  const u32 stack_version = STK_GetStackVersion();
  char package[pub::kVersionTextSize] = {};
  if (const STK_ERRCODE rc = STK_GetVersion(pub::kPackageVersion, sizeof(package), package); rc != kOk) {
    log::Debug("[ERR]        : STK get version failed. Ret: %u\r\n", rc);
  }
  log::Debug("[INFO]       : The package version is %s, StackVersion is 0x%08x.\r\n", package, stack_version);
  log::Key(": Version=%s, StackVersion=0x%08x\r\n", package, stack_version);
  STK_RecordMakeStackTime();
}

// The mode is only logged. It is not kept, and failing to read it changes nothing else.
void LogStartMode() {
  u32 mode = 0;
  if (STK_GetBoardStartMode(&mode) != kOk) {
    log::Debug("[ERR]        : Failed to get board stackmode.\r\n");
    return;
  }
  log::Debug(
      "[INFO]       : Get board start up mode: %u(0:start up from power-off, 1:start up from software-reboot)\r\n",
      mode);
  log::Key(": Get board start up mode: %x(0:start up from power-off, 1:start up from software-reboot)\r\n", mode)
      .Startup(log::kTwoEnds);
}

}  // namespace

// The order matters. The configuration images, the trunk table and the resend mutex come before
// RegisterCallbacks, because from then on other contexts may call in. The device type is checked
// before the mode is settled, so an unsupported device stops before the operator sees a menu.
STK_ERRCODE STK_ADP_Init() {
  if (STK_NvramCfgVar() != kOk || STK_NvramModVar() != kOk) return kFailed;
  STK_InitTrunkResTbl();
  STK_ADP_InitTorPortIfnameVar();
  STK_ResendMsgMutexInit();
  if (STK_AdpDeviceType() != kOk) return kFailed;

  pub::WriteEnv(pub::Env::kMemory, "productlinktype", "");
  pub::WriteEnv(pub::Env::kMemory, "BOOT3_ENABLE", "0");
  log::Debug("[INFO]       : Clear the PRODUCT_LINKTYPE env and set the BOOT3_ENABLE env as 0.\r\n");
  STK_SetBoardType();

  // Holds the end marker of the modes, which is not a mode itself, until SettleSwitchMode writes a
  // real one.
  u32 switch_mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (SettleSwitchMode(&switch_mode) != kOk) return kFailed;
  STK_ClearDualChipRouteTable();
  if (const STK_ERRCODE rc = RegisterCallbacks(); rc != kOk) return rc;

  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;
  // This test comes after the callbacks, so a leaf has them too. What it goes without is the NVRAM
  // configuration, the member ports and the module IDs.
  if (!vstk::IsLeafMode(switch_mode)) return LoadConfiguration(*config);
  log::Debug("[INFO]       : The device run in remote mode, need not init all nvram cfg.\r\n");
  // LoadConfiguration builds the same table on its own path, so it exists in either mode.
  STK_GenerateCrc32Table();
  return kOk;
}

// The versions and the start mode are logged first, so that the log has them even when the device
// is refused below.
STK_ERRCODE STK_AdpDeviceType() {
  LogVersions();
  LogStartMode();

  u32 type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&type) != kOk) {
    log::Debug("[ERR]        : Get device type failed when stack initial!\r\n");
    return kFailed;
  }
  // A type that was read without error but that Model does not know also ends the start.
  if (!Model(type).IsValid()) {
    log::Debug("[INFO]       : Other device(%u)!\r\n", type);
    return kFailed;
  }
  log::Debug("[INFO]       : The device type is %d when stack initial.\r\n", type);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Get device type succeeded when stack initial. The device type is %d\r\n\r\n",
               type);
  return kOk;
}

// Settles the system MAC but returns no result, so the start goes on even when it could not be
// settled. The ID matters beyond the check, because the default MAC is asked for by it.
void STK_InitGetSysMac(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : Wrong StackID:%u\r\n", stack_id);
    log::Key(": Wrong StackID :%u in Get Global SysMac.\r\n", stack_id);
    return;
  }

  Mac mac{};
  if (const STK_ERRCODE rc = STK_GetStackMAC(Mac::kSize, &mac); rc != kOk) {
    log::Debug("[ERR][LCM]   : Stack get SysMac failed, Ret: %#x.\r\n", rc);
    // Only the master board may fall back to a default. The other board returns without a MAC
    // rather than setting one of its own.
    if (STK_IsBoardMaster() != 1) {
      log::Debug("[ERR]        : ChassisStandby get SysMac failed, Ret: %#x.\r\n", rc);
      return;
    }
    STK_GetDefaultMac(Mac::kSize, stack_id, &mac);
    // Stores the default as the global system MAC, so that it is not just this function's local
    // copy.
    STK_SetGlobalSysMacVar(Mac::kSize, &mac);
  }
  log::Key(": Stack Get SysMac: %02x:%02x:%02x:%02x:%02x:%02x\r\n", mac);
  log::Notice(log::kAdp, "Stack get default MAC. MAC: %02x:%02x:%02x:%02x:%02x:%02x.", mac).Startup();
}

void STK_SaveCfgEnvFor3955() {
  // Runs for one device type only, and only when a save has been asked for by setting the flag to
  // 1.
  if (STK_GetDeviceTypeVar() != kDeviceZI3955DO || STK_GetLastCfgEnvSaveFlag() != 1) return;
  char digest[cfg::kDigestTextSize] = {};
  STK_CFG_CalcMd5FromCFGFile(digest);
  pub::WriteEnv(pub::Env::kPersistent, "stk_lastcfg_md5 ", digest);  // the blank is part of the key
  // Cleared after the digest is written, so that one request gives one save and later starts do
  // not repeat it.
  STK_SetLastCfgEnvSaveFlag(0);
  log::Debug("[INFO]       : After save CurrentCFGMD5 %s success\r\n", digest);
}

}  // namespace swarm
