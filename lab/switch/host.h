#pragma once

#include <atomic>
#include <functional>

#include "lab/common/boot.h"
#include "lab/common/channel.h"
#include "lab/switch/forwarding_engine.h"
#include "lab/switch/management.h"
#include "lab/switch/worker.h"

namespace lab {

// A board's host process: it loads the library, starts it, and runs the processes around it.
class Host {
 public:
  // Takes the frames that leave, the changes of the ports' transmitters and the reset, from any thread.
  using Outside = std::function<void(const Message&)>;

  // Powers the board and loads the library. No thread runs yet.
  Host(Boot boot, Outside outside);

  void Start();

  // Takes a frame, a carrier or a command, and returns at once.
  void Take(Message event);

 private:
  void ListenToBoard();
  void StartLibrary();
  void Obey(const std::string& line);

  Boot boot_;
  Outside outside_;
  std::atomic<bool> asked_reset_{false};  // the first reboot stamp of this boot has been told
  Worker driver_;                         // the context of the chip driver's and the port manager's callbacks
  Management management_;
  ForwardingEngine engine_;
};

}  // namespace lab
