#include "edition_v102/encryptor_v102.h"

#include "common/texts.h"
#include "panelcrypt/panelcrypt.h"

#include <QDateTime>

#include <algorithm>

namespace tavir::v102 {

namespace {
constexpr uint8_t kWriteMultiple = 0x10;
constexpr uint8_t kReadHolding = 0x03;
constexpr int kEchoLength = 8; // the frame's head and its CRC
} // namespace

Encryptor::Encryptor(LinkV102& link, LinkStateV102& state, Files files, ErrorBox& errors, ExchangeLog& log,
                     ReplyDecoder& decoder)
    : link_(link), s_(state), files_(files), errors_(errors), log_(log) {
  decoder.add(kWriteMultiple, ReplyDecoder::kAnyKind, ReplyDecoder::kEcho,
              [this](const ReplyView& r) { SaveConfirmedKey(r); });
  link_.setExchangeEnded([this] { ExchangeEnded(); });
}

Encryptor::~Encryptor() { link_.setExchangeEnded(nullptr); }

bool Encryptor::built(int libraryResult) {
  if (libraryResult == 0) return true;
  errors_.showError(text::kEncryptorFrameError);
  return false;
}

bool Encryptor::send(int length, uint16_t firstByteWait, std::optional<uint8_t> kind) {
  return link_.SendFrame(s_.TxBuffer, length, firstByteWait, kind);
}

void Encryptor::InstallKey(const LinkV102::Click& click) {
  // A second frame would at best be refused by a panel that took the first,
  // and its key would take the place of the one the panel holds.
  if (installAwaited_) return;
  // Not over a reply on its way: the install's echo must be all its reply.
  // Clicked again while it waits, it is still one install, and it goes only
  // to the panel it was clicked for.
  if (link_.BeginRequest([this, click] { InstallKey(click); }, click)) return;
  if (files_.pending.present()) {
    errors_.showError(text::kPendingKeyInTheWay);
    return;
  }
  if (!built(Set_DecoderKey(s_.DeviceAddress, s_.TxBuffer.data(), keys_.InstallKey.data()))) return;
  // Kept before it can reach the panel: whatever becomes of the echo, the
  // key the panel may take is on disk.
  QString error;
  if (!files_.pending.write(keys_.InstallKey, &error)) {
    files_.pending.remove(); // nothing stood there before, and no panel can hold this key
    keys_.InstallKey.fill(0);
    errors_.showError(error);
    return;
  }
  std::array<uint8_t, kInstallHead> head;
  std::copy_n(s_.TxBuffer.begin(), head.size(), head.begin());
  installAwaited_ = head;
  if (send(PANELCRYPT_KEY_FRAME, kCommandWaitMs, rkEncryptor)) return;
  // Not a byte of it went out: no panel can hold this key.
  installAwaited_.reset();
  files_.pending.remove();
  keys_.InstallKey.fill(0);
}

void Encryptor::AskSessionKey() {
  if (!built(Ask_SessionKey(s_.DeviceAddress, s_.TxBuffer.data()))) return;
  send(PANELCRYPT_SHORT_FRAME, 0, rkSessionKey);
}

void Encryptor::Arm(int loop) {
  if (!built(Set_Alarm(s_.DeviceAddress, static_cast<uint8_t>(loop), s_.TxBuffer.data()))) return;
  send(PANELCRYPT_SHORT_FRAME, kCommandWaitMs, rkStatus);
}

void Encryptor::DisarmPlain(int loop) {
  const auto code = static_cast<uint8_t>(PANELCRYPT_PLAIN_DISARM_1 + loop - 1);
  if (!built(Rst_Alarm(s_.DeviceAddress, code, s_.TxBuffer.data(), keys_.SessionKey.data(), keys_.MasterKey.data())))
    return;
  send(PANELCRYPT_SHORT_FRAME, kCommandWaitMs, std::nullopt);
}

bool Encryptor::ReadKeyFile() {
  QString error;
  if (files_.master.read(keys_.MasterKey, &error)) return true;
  errors_.showError(error);
  return false;
}

void Encryptor::SendCoded(uint8_t code, std::optional<uint8_t> kind) {
  if (!built(Rst_Alarm(s_.DeviceAddress, code, s_.TxBuffer.data(), keys_.SessionKey.data(), keys_.MasterKey.data())))
    return;
  send(PANELCRYPT_CODED_FRAME, kCodedWaitMs, kind);
}

void Encryptor::CodedCommand(uint8_t code) {
  if (ReadKeyFile()) SendCoded(code, rkEncryptor);
}

bool Encryptor::TakeSessionKey(const ReplyView& reply) {
  return reply.bytes[1] == kReadHolding && Get_SessionKey(reply.bytes, keys_.SessionKey.data()) == 0;
}

void Encryptor::SaveConfirmedKey(const ReplyView& reply) {
  // The echo repeats the install frame's head: from the address asked, of the
  // registers written. Anything else, from anywhere, confirms nothing.
  if (!installAwaited_ || reply.count != kEchoLength ||
      !std::equal(installAwaited_->begin(), installAwaited_->end(), reply.bytes))
    return;
  // The key in "masterkey.dat" may be another panel's, kept nowhere else:
  // it is set aside, never written over.
  QString keptAs, error;
  const bool saved = files_.master.setAside(QDateTime::currentDateTime(), &keptAs, &error) &&
                     files_.master.write(keys_.InstallKey, &error);
  if (!keptAs.isEmpty()) log_.add(text::kOldKeyKeptIn + keptAs + QStringLiteral("."));
  if (!saved) {
    errors_.showError(error); // the pending-key file keeps it, and the exchange's end says so
    return;
  }
  installAwaited_.reset();
  keys_.MasterKey = keys_.InstallKey;
  keys_.InstallKey.fill(0);
  files_.pending.remove();
}

void Encryptor::ExchangeEnded() {
  if (!installAwaited_) return;
  installAwaited_.reset();
  keys_.InstallKey.fill(0);
  log_.add(text::kPendingKeyKept);
}

} // namespace tavir::v102
