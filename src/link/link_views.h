// What the link shows, through narrow views the window implements over its
// controls and tests over plain recorders: the exchange log, the status bar
// panels, and typed events for everything else. The link knows no control.
#pragma once
#include <QString>
#include <cstdint>

namespace tavir {

enum class LogColor { Navy, Red, Blue };

// The exchange log: shows the last exchange only.
class ExchangeLog {
public:
  virtual ~ExchangeLog() = default;
  virtual void setColor(LogColor color) = 0;
  virtual void clear() = 0;
  virtual void add(const QString& line) = 0;
  virtual void deleteLast() = 0;
};

// The four status bar panels.
class StatusPanels {
public:
  virtual ~StatusPanels() = default;
  virtual void setPanel(int index, const QString& text) = 0;
  virtual QString panel(int index) const = 0;
};

enum class SearchEnd {
  Found,        // a panel answered; its address is the one in use
  NotFound,     // the last address has been probed
  Stopped,      // by the user; the last probed address is the one in use
  CouldNotSend, // its first probe could not go out; the address in use stays
};

// What happened on the link that the window may want to show.
class LinkEvents {
public:
  virtual ~LinkEvents() = default;
  // The panel answers at another address now (its echo, a factory reset).
  virtual void deviceAddressChanged(uint8_t address) = 0;
  // The PC port runs at another speed (index 0..7).
  virtual void pcSpeedChanged(uint8_t baudCode) = 0;
  virtual void searchProgress(uint8_t address) = 0;
  virtual void searchEnded(SearchEnd how) = 0;
  // A background sequence stopped because its request could not go out.
  virtual void sequenceEnded(uint8_t mode) = 0;
};

} // namespace tavir
