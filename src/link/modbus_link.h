// The MODBUS-RTU master of the V1.03 editions: the one send path, the reply
// side with its dispatch, the write acknowledgements, and the transaction
// scheduler (busy gate, step machine, tab suspension, address search). One
// request at a time, one frame buffer, no queue. What differs between the
// editions comes in from outside: the rules for failed exchanges, and the
// decoders, acknowledgements and sequence steps their modules register.
#pragma once
#include "link/aim.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/link_views.h"
#include "link/request.h"
#include "link/transaction_rules.h"
#include "platform/question_box.h"
#include "platform/serial_port.h"
#include "platform/timer.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tavir {

class ModbusLink {
public:
  struct Views {
    ExchangeLog& log;
    StatusPanels& panels;
    LinkEvents& events;
    QuestionBox& question;
  };
  using Decoder = std::function<uint8_t()>; // returns its own kind, or rkFailed
  // A decoder with the registers it reads: registers 0 .. needs - 1 of the
  // reply, whatever the reply carries beyond them.
  struct ReadDecoder {
    int needs = 1;
    Decoder decode;
  };
  using Handler = std::function<void()>;
  // What a step sends; no request when it has nothing to send (it may have
  // ended its sequence instead).
  using StepRequest = std::function<std::optional<Request>()>;
  struct Step {
    StepRequest request;
    uint8_t next = lmIdle; // the mode once the request is on the line
    int pauseMs = 0;       // the pause before the following step, when not 0
    // Goes out right after the step before it, nothing in between: a write
    // the step before has unlocked, which any other request would lock again.
    bool bound = false;
    // Goes wherever the link points when it runs (polling, the search, the
    // firmware transfer). Any other step belongs to the panel its sequence
    // was started for: once the port or the address has changed, the
    // sequence ends instead.
    bool followsLink = false;
  };

  // Tests of the handler contract, in the order a handler makes them.
  enum GateTest : int {
    kNoTest = 0,
    kNotDuringSearch = 1,  // command and option handlers do nothing while the search runs
    kNotWhileLoading = 2,  // option handlers also do nothing while a reply re-fills the controls
  };

  ModbusLink(LinkState& state, TimerFactory& timers, SerialPort& port, Views views,
             std::unique_ptr<TransactionRules> rules);
  virtual ~ModbusLink();

  LinkState& state() { return s_; }
  SerialPort& ComPort1() { return port_; }
  Timer& Timer_Rx() { return *timerRx_; }
  Timer& Timer_Programm() { return *timerProgramm_; }
  Timer& Timer_Wait() { return *timerWait_; }

  // The one send path: ParamsLoading when the request asks for it, the frame
  // on the line, the request kind stored. False when the frame could not be
  // handed to the port; a background sequence has then ended, so none of its
  // steps goes out later.
  bool send(const Request& request);
  // A handler's way in: the contract's tests, then the busy gate. False when
  // the handler must return now (dropped, or parked to be replayed as self).
  // What names the click in the log when it is not sent after all; a click
  // without a name shows that itself (its control goes back).
  bool enter(Handler self, int tests = kNotDuringSearch, const QString& what = {});
  // Option handlers keep still: the search runs, or a reply that re-fills
  // the option controls is awaited (both of enter()'s tests at once).
  bool optionsHeld() const { return s_.LinkMode == lmSearch || s_.ParamsLoading == 1; }
  // enter() and send() in one, for a handler that sends one request.
  bool command(Handler self, const Request& request, int tests = kNotDuringSearch, const QString& what = {});

  // Frames with their reply wait; a raw frame for a protocol of its own.
  bool SendWriteRegister(uint16_t reg, uint16_t value);
  bool SendReadRegisters(uint16_t first, uint16_t count);
  // A quiet frame leaves the exchange log alone, its failure included: the
  // protocol that sends it reports in its own way.
  enum class FrameLog { Shown, Quiet };
  bool sendFrame(const uint8_t* frame, int size, uint8_t expectedReply, int waitMs, FrameLog logged = FrameLog::Shown);
  // The reply wait a sent frame starts. Started with no frame sent, a
  // protocol whose earlier frames may still be answered hears what they
  // bring the way it hears a reply (its reply interceptor, or its failure
  // handler once the wait runs out).
  void awaitReply(uint8_t expectedReply, int waitMs);
  bool CheckReplyCrc() const;
  static int replyWaitMs(uint8_t baudCode);

  // Reception and end of transaction
  void ComPort1RxChar();
  void Timer_RxTimer();
  void ShowReceivedFrame();
  void DecodeReply();
  void OnAddressWritten();
  void OnDeviceBaudWritten();
  void OnFactoryResetDone();
  void RestorePortBaud();
  void ReportLinkError(uint8_t code);

  // The PC side's line speed (index 0..7): the port, status panel 1 and the
  // window's check mark follow it.
  void selectPcSpeed(uint8_t baudCode);

  // Decoders and acknowledgements plug in by request kind, steps by mode. A
  // reply carrying fewer registers than its decoder needs is refused for its
  // length before the decoder sees it.
  void setReadDecoder(uint8_t kind, int needs, Decoder decoder) { readDecoders_[kind] = {needs, std::move(decoder)}; }
  void setWriteAck(uint8_t kind, Handler ack) { writeAcks_[kind] = std::move(ack); }
  void setStep(uint8_t mode, Step step) { steps_[mode] = std::move(step); }
  const Step& step(uint8_t mode) const { return steps_.at(mode); }
  // A sequence that handles its own failed exchanges (the search, a
  // transfer with retries) registers how.
  void setFailureHandler(uint8_t mode, std::function<void(Failure)> handler) {
    failureHandlers_[mode] = std::move(handler);
  }
  // Looked at before anything else for every non-empty reply of a protocol
  // of its own; true when it took the reply.
  void setReplyInterceptor(std::function<bool()> take) { interceptor_ = std::move(take); }

  // Scheduler. One request on the line at a time: nothing goes out while a
  // reply is awaited or arriving; a click meanwhile is parked and replayed
  // once that reply has been handled, a step waits for it.
  int BeginCommand(Handler self, const QString& what = {});
  void Timer_ProgrammTimer();
  // What names the sequence in the log when it ends unsent because the port
  // or the address has changed under it.
  void startSequence(uint8_t mode, int firstStepMs, const QString& what = {});
  void TeTabSheet3Hide();
  void TeTabSheet3Show();

  // Address search
  void startSearch();
  void endSearch(SearchEnd how);

private:
  struct Parked {
    Handler self;
    QString what;
    Aim aim;
  };
  Aim aimNow() const { return {port_.portName(), s_.DeviceAddress}; }
  void park(Handler self, const QString& what);
  // The parked click goes, for the click named by.
  void dropParked(const QString& by);
  void replayParked();
  // The line is free without a transaction ending: a parked click goes now.
  void releaseParked();
  bool boundStepNext() const;
  void noteNotSent(const QString& what, const QString& why);
  // Notes not yet shown go into the log: on top of the next exchange, or
  // after the last one when nothing more goes out.
  void showNotes();
  void showNotesIfNothingFollows();
  void installSharedSteps();
  void installSharedDispatch();
  void exchangeFailed(Failure failure);
  void abandonSequence();
  void setDevicePanel(const QString& prefix, const QString& address);
  void closePort() { port_.close(); }
  bool writeFresh(int size);
  int extraDelayMs() const { return s_.ExtraReplyWait ? 4000 : 0; }

  LinkState& s_;
  SerialPort& port_;
  Views v_;
  std::unique_ptr<TransactionRules> rules_;
  std::unique_ptr<Timer> timerRx_;
  std::unique_ptr<Timer> timerProgramm_;
  std::unique_ptr<Timer> timerWait_;
  std::map<uint8_t, ReadDecoder> readDecoders_;
  std::map<uint8_t, Handler> writeAcks_;
  std::map<uint8_t, Step> steps_;
  std::map<uint8_t, std::function<void(Failure)>> failureHandlers_;
  std::function<bool()> interceptor_;
  std::optional<Parked> parked_;
  // The running sequence's panel and name, and the suspended one's.
  Aim sequenceAim_, savedAim_;
  QString sequenceWhat_, savedWhat_;
  QStringList notes_;
  int sendings_ = 0; // frames handed to the port so far
  int starts_ = 0;   // sequences started so far
};

} // namespace tavir
