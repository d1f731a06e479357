// Puts a SimPanel on the far end of a ScriptedPort, timed by a VirtualClock:
// every frame the program writes is heard by the panel, and each piece of the
// reply lands on the port at its own virtual moment, so the port's 150 ms
// silence rule and the program's timeouts play out exactly as on a line.
#pragma once
#include "platform/scripted_port.h"
#include "platform/virtual_clock.h"
#include "sim_panel.h"

#include <memory>

namespace tavir {

class SimBridge {
public:
  SimBridge(SimPanel& panel, ScriptedPort& port, VirtualClock& clock);
  ~SimBridge(); // replies still on their way are dropped

  SimBridge(const SimBridge&) = delete;
  SimBridge& operator=(const SimBridge&) = delete;

  // Time for a request to cross the line before the panel starts answering;
  // added to the first piece of every reply. A boot loader's answer comes
  // no sooner than its line speed allows (SimBootloader::lineBaud).
  int lineTimeMs = 2;
  // When set, the panel hears only frames sent at its own line speed, as a
  // real panel does (anything else is noise to it).
  bool matchSpeed = false;

  // Puts these bytes on the line every ms from now on, whatever else it
  // carries, as a noisy line does.
  void strayBytesEvery(int ms, const QByteArray& bytes);

private:
  void heard(const QByteArray& frame);

  SimPanel& panel_;
  ScriptedPort& port_;
  VirtualClock& clock_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<Timer> noise_;
};

} // namespace tavir
