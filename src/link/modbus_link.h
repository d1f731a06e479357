// The MODBUS-RTU master of the V1.03 editions: request senders, the reply
// side with its dispatch, the write acknowledgements, and the transaction
// scheduler (busy gate, step machine, tab suspension). One request at a time,
// one frame buffer, no queue. An edition replaces the few routines it does
// differently by overriding them or by registering its own table entries.
#pragma once
#include "link/frames.h"
#include "link/link_state.h"
#include "link/link_views.h"
#include "platform/serial_port.h"
#include "platform/timer.h"

#include <functional>
#include <map>
#include <memory>

namespace tavir {

class ModbusLink {
public:
  struct Views {
    ExchangeLog& log;
    StatusPanels& panels;
    Controls& controls;
    QuestionBox& question;
  };
  using Decoder = std::function<uint8_t()>;  // returns its own kind, or rkFailed
  using Handler = std::function<void()>;

  ModbusLink(LinkState& state, TimerFactory& timers, SerialPort& port, Views views);
  virtual ~ModbusLink();

  LinkState& state() { return s_; }
  SerialPort& ComPort1() { return port_; }
  Timer& Timer_Rx() { return *timerRx_; }
  Timer& Timer_Programm() { return *timerProgramm_; }
  Timer& Timer_Wait() { return *timerWait_; }

  // Request frames
  // False when the frame could not be handed to the port; a background
  // sequence then ends, so none of its steps goes out later.
  bool SendWriteRegister(uint16_t reg, uint16_t value);
  bool SendReadRegisters(uint16_t first, uint16_t count);
  bool CheckReplyCrc() const;
  static int replyWaitMs(uint8_t baudCode);

  // Reception and end of transaction
  void ComPort1RxChar();
  virtual void Timer_RxTimer();
  void ShowReceivedFrame();
  virtual void DecodeReply();
  void OnAddressWritten();
  void OnDeviceBaudWritten();
  void OnFactoryResetDone();
  void RestorePortBaud();
  virtual void ReportLinkError(uint8_t code);

  // The PC side's line speed: clears the BaudRate items' check marks, checks
  // the item of speed index code, shows it in status panel 1 and sets the port.
  void UncheckBaudItems();
  void selectPcSpeed(uint8_t code);
  // What every end of the address search does to the window.
  void finishSearch();

  // Decoders and acknowledgements plug in by request kind.
  void setReadDecoder(uint8_t kind, Decoder decoder) { readDecoders_[kind] = std::move(decoder); }
  void setWriteAck(uint8_t kind, Handler ack) { writeAcks_[kind] = std::move(ack); }
  // Boot-loader acknowledgements are looked at before anything else; returns
  // 255 when it took the reply.
  std::function<uint8_t()> HandleBootloaderAck;

  // Scheduler
  int BeginCommand(Handler self);
  virtual void Timer_ProgrammTimer();
  void setStep(uint8_t mode, Handler step) { steps_[mode] = std::move(step); }
  void removeStep(uint8_t mode) { steps_.erase(mode); }
  void startSequence(uint8_t mode, int firstStepMs);
  void TeTabSheet3Hide();
  void TeTabSheet3Show();

  // Called by the sequence steps that write the unlock word first.
  void sendUnlock();

protected:
  void closePort() { port_.close(); }
  int extraDelayMs() const; // "ДОП. ЗАДЕРЖКА ОЖИДАНИЯ ОТВЕТА" lengthens every reply wait
  void installDefaultSteps();
  void installDefaultDispatch();
  void setDevicePanel(const QString& prefix, const QString& address);

  LinkState& s_;
  SerialPort& port_;
  Views v_;
  std::unique_ptr<Timer> timerRx_;
  std::unique_ptr<Timer> timerProgramm_;
  std::unique_ptr<Timer> timerWait_;
  std::map<uint8_t, Decoder> readDecoders_;
  std::map<uint8_t, Handler> writeAcks_;
  std::map<uint8_t, Handler> steps_;

  enum class Failure { TimeOut, BadCrc, Refused };
  void exchangeFailed(Failure failure);
  // A background sequence whose request could not be sent stops where it is.
  void abandonSequence();

private:
  bool send(uint8_t function, uint16_t a, uint16_t b, uint8_t expected, int waitMs);
};

} // namespace tavir
