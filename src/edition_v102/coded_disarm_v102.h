// Disarming a loop with a code: the session key is asked for on the next
// Timer3 tick, and once it has come the coded frame goes out on the tick
// after. Each step passes the busy gate of the status tab's commands, and
// goes only to the panel the OFF button was pressed for.
#pragma once
#include "edition_v102/encryptor_v102.h"
#include "edition_v102/link_v102.h"
#include "edition_v102/reply_decoder_v102.h"
#include "platform/timer.h"

#include <cstdint>
#include <memory>

namespace tavir::v102 {

class CodedDisarm {
public:
  static constexpr int kTimer3Ms = 200;
  enum Step : uint8_t { Idle = 0, AskSessionKey = 1, SendCode = 2 };

  CodedDisarm(LinkV102& link, Encryptor& encryptor, TimerFactory& timers, ReplyDecoder& decoder);
  ~CodedDisarm();

  // click: the OFF button that started it.
  void Start(int loop, LinkV102::Click click);
  // The session key was asked for by hand: its reply starts no disarm.
  void Cancel() { DisarmStep = Idle; }
  void Timer3Timer();
  Timer& Timer3() { return *timer3_; }

  uint8_t DisarmStep = Idle;
  uint8_t DisarmLoop = 0; // 1..4

private:
  void sessionKeyReply(const ReplyView& reply);

  LinkV102& link_;
  Encryptor& encryptor_;
  LinkV102::Click click_;
  Aim aim_;
  std::unique_ptr<Timer> timer3_;
};

} // namespace tavir::v102
