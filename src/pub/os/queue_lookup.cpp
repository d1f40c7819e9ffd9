#include "adp/other_devices.h"
#include "lcm/queues.h"
#include "pro/thread.h"
#include "pub/os/queue.h"
#include "vstk/common/front/link_front.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {

STK_ERRCODE STK_GetMsgQueueID(u32 key, i32* queue) {
  if (queue == nullptr) return kFailed;
  *queue = pub::kNoQueue;
  switch (key) {
    case STK_QUEUE_LCM_PACKET:
      *queue = STK_LCM_GetPacketThreadQueueID();
      break;
    case STK_QUEUE_PRO_MSG:
      *queue = STK_PRO_GetLocalThreadQueueID();
      break;
    case STK_QUEUE_FCM_MSG:
      *queue = STK_FCM_GetMsgThreadQueueID();
      break;
    case VSTK_QUEUE_LCM_MSG:
      VSTK_LCM_GetMsgQue(queue);
      break;
    case VSTK_QUEUE_PRO_MSG:
      *queue = VSTK_PRO_GetInterThreadMsgQueId();
      break;
    default:
      break;
  }
  return kOk;
}

}  // namespace swarm
