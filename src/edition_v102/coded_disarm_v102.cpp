#include "edition_v102/coded_disarm_v102.h"

#include "panelcrypt/panelcrypt.h"

namespace tavir::v102 {

CodedDisarm::CodedDisarm(LinkV102& link, Encryptor& encryptor, TimerFactory& timers, ReplyDecoder& decoder)
    : link_(link), encryptor_(encryptor), timer3_(timers.createTimer("Timer3", kTimer3Ms)) {
  timer3_->setOnTimer([this] { Timer3Timer(); });
  decoder.add(0x03, rkSessionKey, ReplyDecoder::registers(PANELCRYPT_SESSION_KEY / 2),
              [this](const ReplyView& r) { sessionKeyReply(r); });
}

CodedDisarm::~CodedDisarm() { timer3_->setEnabled(false); }

void CodedDisarm::Start(int loop, LinkV102::Click click) {
  click_ = std::move(click);
  aim_ = link_.aim();
  DisarmStep = AskSessionKey;
  DisarmLoop = static_cast<uint8_t>(loop);
  timer3_->setEnabled(true);
}

void CodedDisarm::Timer3Timer() {
  timer3_->setEnabled(false);
  if (DisarmStep != AskSessionKey && DisarmStep != SendCode) return;
  // The session key is the panel's it was asked of, and the disarm the
  // user's for that panel: another port or address ends it here.
  if (const QString why = aimChange(aim_, link_.aim()); !why.isEmpty()) {
    DisarmStep = Idle;
    link_.CommandNotSent(click_.name, why);
    return;
  }
  // The key file is read before the gate: when it cannot be, the error box
  // says why and nothing is held back waiting for a frame that never goes.
  if (DisarmStep == SendCode && !encryptor_.ReadKeyFile()) return;
  if (link_.BeginCommand([this] { Timer3Timer(); }, click_)) return;
  if (DisarmStep == AskSessionKey)
    encryptor_.AskSessionKey();
  else
    encryptor_.SendCoded(DisarmLoop, std::nullopt);
}

void CodedDisarm::sessionKeyReply(const ReplyView& reply) {
  // A reply that holds no session key takes the disarm no further.
  if (!encryptor_.TakeSessionKey(reply) || DisarmStep != AskSessionKey) return;
  DisarmStep = SendCode;
  timer3_->setEnabled(true);
}

} // namespace tavir::v102
