// What the library adds to the unavoidable cost of a frame. The stand-in's share is in the figures.

#include <benchmark/benchmark.h>
#include <sys/msg.h>
#include <sys/select.h>
#include <unistd.h>

#include <thread>

#include "adp/frame/receive.h"
#include "adp/frame/send.h"
#include "base/packet.h"
#include "lcm/queues.h"
#include "pub/crc32.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "support/switch.h"

namespace swarm {
namespace {

using namespace std::chrono_literals;

constexpr u32 kFrameSize = 300;
constexpr u32 kLinkHeadSize = 20;

struct Packet : BarePacket {
  u8 Payload[kFrameSize - kLinkHeadSize - sizeof(BarePacket)];
};

// A switch that has started and whose threads then stand still, so that the benchmark can take the link thread's place
// at a queue of the kernel's.
struct Bench {
  Bench() {
    std::thread([this] {
      test::PowerOn({.SavedText = test::StackText()});
      test::StartUp();
      test::LinkUp(test::StackPort(0));
      test::Run(1s);
      packet.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, kLcmPktTopoSync, sizeof(packet));
      packet.Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
      packet.Ctrl.OutPanelPort = test::StackPort(0);
      STK_SendPacket(&packet, sizeof(packet));
      frame = standin::SentFrames().All().back().Bytes;
      info.SourcePort = test::ChipPortOf(test::StackPort(0)).Port;
    }).join();
    standin::KeepJournals(false);
    thread = STK_LCM_GetLocalThreadInfo();
    thread->PacketQueId = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  }
  ~Bench() { msgctl(thread->PacketQueId, IPC_RMID, nullptr); }

  Packet packet = {};
  test::Bytes frame;
  platform::RxInfo info = {};
  STK_LCM_THREAD_INFO_S* thread = nullptr;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

// Times the two in turns, so that both see the same machine, and keeps the best round of each.
template <typename Library, typename Floor>
void Compare(benchmark::State& state, double target, Library library, Floor floor) {
  constexpr int kCalls = 200;
  const auto nanoseconds = [](auto call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) call();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
  };
  double best_library = 1e9;
  double best_floor = 1e9;
  for ([[maybe_unused]] auto round : state) {
    const double took = nanoseconds(library);
    state.SetIterationTime(took / 1e9);
    best_library = std::min(best_library, took);
    best_floor = std::min(best_floor, nanoseconds(floor));
  }
  state.counters = {
      {"best_ns", best_library}, {"floor_ns", best_floor}, {"ratio", best_library / best_floor}, {"target", target}};
}

void ReceiveFrame(benchmark::State& state) {
  Bench& bench = TheBench();
  const int queue = bench.thread->PacketQueId;
  const int* wake = bench.thread->PipeFd;
  static pub::ReceiveBuffer buffer;
  static struct {
    long type = 1;
    u8 text[pub::kMaxQueueText];
  } message;
  u8 frame[kFrameSize];

  const auto library = [&] {
    std::memcpy(frame, bench.frame.data(), kFrameSize);
    if (STK_RecvPacket(0, frame, kFrameSize, &bench.info, 0) != kOk) std::abort();
    if (!pub::WaitOnPipe(wake[pub::kPipeRead]) || !pub::Receive(queue, &buffer.Message)) std::abort();
  };
  const auto floor = [&] {
    std::memcpy(message.text, bench.frame.data(), kFrameSize);
    benchmark::DoNotOptimize(STK_CalculateCrc32(message.text, kFrameSize));
    char byte = 0;
    fd_set readable = {};
    FD_SET(wake[pub::kPipeRead], &readable);
    if (msgsnd(queue, &message, kFrameSize - kLinkHeadSize - sizeof(STK_TLV_HEAD_S), IPC_NOWAIT) != 0 ||
        write(wake[pub::kPipeWrite], &byte, 1) != 1 ||
        select(wake[pub::kPipeRead] + 1, &readable, nullptr, nullptr, nullptr) != 1 ||
        read(wake[pub::kPipeRead], &byte, 1) != 1 || msgrcv(queue, &message, sizeof(message.text), 0, IPC_NOWAIT) < 0) {
      std::abort();
    }
  };
  Compare(state, 1.2, library, floor);
}

void SendPacket(benchmark::State& state) {
  Bench& bench = TheBench();
  u8 frame[kFrameSize] = {};
  const auto library = [&] {
    if (STK_SendPacket(&bench.packet, sizeof(Packet)) != kOk) std::abort();
  };
  const auto floor = [&] {
    std::memcpy(frame + kLinkHeadSize, &bench.packet, sizeof(Packet));
    benchmark::DoNotOptimize(STK_CalculateCrc32(frame, kFrameSize));
  };
  Compare(state, 1.5, library, floor);
}

BENCHMARK(ReceiveFrame)->UseManualTime()->Iterations(2000);
BENCHMARK(SendPacket)->UseManualTime()->Iterations(2000);

}  // namespace
}  // namespace swarm

BENCHMARK_MAIN();
