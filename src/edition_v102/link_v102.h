// The MODBUS-RTU master of edition V.1.02. A request goes out from TxBuffer;
// the reply is gathered from the chunks the port hands over as they come, and
// it is complete once the line has been silent for ReplyTimeout (Timer1), or
// at once when more has come than any reply can hold. The first chunk may be
// given longer (a first-byte wait, for that frame alone). The end of every
// transaction is judged in one place, Timer1Timer: time-out, CRC, a write's
// echo against the write, dump and decoding, and the errors of cyclic
// polling counted in status panel 2.
//
// One request is on the line at a time: nothing goes out while a reply is on
// its way. Whatever asks to send meanwhile (a command, a tab's own read, a
// step of a chain, a button) waits its turn in the order asked, and Timer7
// replays the first in line 50 ms after the reply has been handled. A send
// drops whatever came in before it, so its reply is only what follows it.
//
// A click waits for the panel it was aimed at: the port and the address in
// use when it was clicked. When either has changed by its turn, it is not
// sent, and the log says so. Each control has at most one request waiting,
// and the control stays disabled until it has gone; a status-tab command
// keeps the two groups disabled until its own exchange has ended, so the
// address box cannot move it to another panel.
//
// Cyclic status polling (Timer2) is the only thing that runs in the
// background, and only while the status tab is shown. A command suspends it
// and it resumes 400 ms after the command's own reply; a command clicked
// while a poll reply is awaited follows that reply, also when another tab is
// shown before it, and polling then waits for the status tab.
#pragma once
#include "edition_v102/link_state_v102.h"
#include "link/aim.h"
#include "link/link_state.h"
#include "link/link_views.h"
#include "platform/serial_port.h"
#include "platform/timer.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <memory>

namespace tavir::v102 {

// The two groups a gated command disables until its transaction has ended:
// "  УПРАВЛЕНИЕ  " and "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  ".
class CommandGroups {
public:
  virtual ~CommandGroups() = default;
  virtual void setGroupsEnabled(bool enabled) = 0;
};

class LinkV102 {
public:
  using Buffer = LinkStateV102::Buffer;
  using Handler = std::function<void()>;
  // Called with every reply whose CRC is good, after its dump, with the kind
  // its request was stored under. Exception replies are logged here instead.
  using ReplyDecoder = std::function<void(const ReplyView& reply, uint8_t requestKind)>;

  struct Views {
    ExchangeLog& log;
    StatusPanels& panels;
    CommandGroups& groups;
  };

  // A user's click that may have to wait: the control it came from and the
  // name the log gives it should it not be sent.
  struct Click {
    const void* control = nullptr; // one request of each control waits at a time
    QString name;
    std::function<void(bool waiting)> showWaiting; // the control shows whether its request waits
    Handler putBack = nullptr;                     // shows the control as it was before the click
  };

  static constexpr int kTimer1Ms = 200;
  static constexpr int kTimer2Ms = 400;
  static constexpr int kTimer7Ms = 50;

  LinkV102(LinkStateV102& state, TimerFactory& timers, SerialPort& port, Views views);
  ~LinkV102();

  LinkStateV102& state() { return s_; }
  SerialPort& ComPort1() { return port_; }
  Timer& Timer1() { return *timer1_; } // reply wait and end-of-reply silence
  Timer& Timer2() { return *timer2_; } // next cyclic status read; the window handles it
  Timer& Timer7() { return *timer7_; } // replays the first handler waiting for the line

  // Sends the first length bytes of a complete frame (CRC included). A
  // first-byte wait other than 0 gives the first chunk that long. False when
  // the port could not be opened or written. The kind the reply is taken as
  // is stored after the send, whether the frame went or not.
  bool SendFrame(Buffer frame, int length, uint16_t firstByteWait, std::optional<uint8_t> kind = std::nullopt);
  // Function 06 to DeviceAddress; the low 16 bits of value are sent.
  bool SendWriteRegister(uint16_t reg, uint32_t value, std::optional<uint8_t> kind = std::nullopt);
  // Function 03 to DeviceAddress.
  bool SendReadRegisters(uint16_t start, uint16_t count, std::optional<uint8_t> kind = std::nullopt);
  bool CheckReplyCrc() const;

  void ComPort1RxChar(int Count);
  void Timer1Timer();
  void ShowReceivedFrame();
  void DecodeReply();
  void ShowExceptionText();

  // The gates, each returning 1 when the handler has been parked and must
  // return at once; it runs again once the line is free. BeginCommand serves
  // the status tab's commands and disables the two groups; BeginTabCommand
  // serves the other tabs' shown handlers and leaves the groups alone;
  // BeginRequest serves every other request: a click's, or without one a
  // tab's own read, which goes to whatever panel is in use at its turn. A
  // click whose control already has a request waiting adds nothing.
  int BeginCommand(Handler self, Click click);
  int BeginTabCommand(Handler self);
  int BeginRequest(Handler self, Click click);
  int BeginRequest(Handler self);
  // A reply is on its way, or a request is waiting for the line.
  bool LineBusy() const;
  // Where a request sent now goes.
  Aim aim() const { return {port_.portName(), s_.DeviceAddress}; }
  // A status-tab command given up before it was sent, the panel it was aimed
  // at no longer in use: the log says so, and the groups and polling held
  // for it carry on.
  void CommandNotSent(const QString& name, const QString& why);
  void Timer7Timer();
  // The status tab is shown: a tab handler still parked is dropped, and
  // polling stopped for another tab resumes.
  void StatusTabShown();

  void setReplyDecoder(ReplyDecoder decoder) { decoder_ = std::move(decoder); }
  // Cyclic polling ends: by the user, or because a request could not go out.
  void stopPolling();
  // Told whenever cyclic polling ends.
  void setPollingEnded(Handler ended) { pollingEnded_ = std::move(ended); }
  // Told at the end of every transaction, once its reply, if a good one
  // came, has been decoded.
  void setExchangeEnded(Handler ended) { exchangeEnded_ = std::move(ended); }

private:
  struct Waiting {
    Handler handler;
    bool tab = false;     // a tab's shown handler: of no use once another tab is shown
    bool command = false; // a status-tab command: the groups wait for it
    std::optional<Click> click;
    Aim aim; // of the click
  };

  bool transmit(Buffer frame, int length, uint16_t firstByteWait);
  // Parks unless the click's control already waits; 1 either way.
  int park(Waiting waiting);
  bool waits(const void* control) const;
  // Not sent: the log says so, for this exchange and the next.
  void notSent(const QString& name, const QString& why);
  // The end of an exchange, or a command given up: the groups come back
  // unless a status-tab command still waits.
  void releaseGroups();
  void dropTabHandlers();
  void countFailure(const QString& label, const QString& logLine);
  // False for a reply to a write that neither echoes nor refuses it, and for
  // a function-06 reply to anything else.
  bool EchoesRequest() const;
  void refuseReply();

  LinkStateV102& s_;
  SerialPort& port_;
  Views v_;
  std::unique_ptr<Timer> timer1_;
  std::unique_ptr<Timer> timer2_;
  std::unique_ptr<Timer> timer7_;
  ReplyDecoder decoder_;
  Handler pollingEnded_;
  SentRequest outstanding_;   // the head of the last frame sent, for its echo
  std::deque<Waiting> waiting_; // first in line first
  bool replaying_ = false;      // the first in line is running: its gate lets it through
  QStringList notSent_;         // log lines of clicks not sent since the last frame went out
  Handler exchangeEnded_;
};

} // namespace tavir::v102
