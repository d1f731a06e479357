#include "edition_v102/encryptor_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "panelcrypt/panelcrypt.h"

namespace tavir::v102 {

namespace {
constexpr uint8_t kWriteMultiple = 0x10;
constexpr uint8_t kReadHolding = 0x03;
constexpr int kStartRegisterLowAt = 3;
} // namespace

Encryptor::Encryptor(LinkV102& link, LinkStateV102& state, KeyFile& file, ErrorBox& errors, ReplyDecoder& decoder)
    : link_(link), s_(state), file_(file), errors_(errors) {
  decoder.add(kWriteMultiple, ReplyDecoder::kAnyKind, ReplyDecoder::kEcho,
              [this](const ReplyView& r) { SaveConfirmedKey(r); });
}

bool Encryptor::built(int libraryResult) {
  if (libraryResult == 0) return true;
  errors_.showError(text::kEncryptorFrameError);
  return false;
}

void Encryptor::send(int length, uint16_t firstByteWait, std::optional<uint8_t> kind) {
  link_.SendFrame(s_.TxBuffer, length, firstByteWait, kind);
}

void Encryptor::InstallKey() {
  if (!built(Set_DecoderKey(s_.DeviceAddress, s_.TxBuffer.data(), keys_.MasterKey.data()))) return;
  installPending_ = true;
  send(PANELCRYPT_KEY_FRAME, kCommandWaitMs, rkEncryptor);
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
  installPending_ = false; // the buffer holds the file's key from here on, not an unconfirmed one
  if (file_.read(keys_.MasterKey, &error)) return true;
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
  if (reply.bytes[kStartRegisterLowAt] != (reg::kDecoderKey & 0xFF) || !installPending_) return;
  QString error;
  if (!file_.write(keys_.MasterKey, &error)) {
    errors_.showError(error);
    return;
  }
  installPending_ = false;
}

} // namespace tavir::v102
