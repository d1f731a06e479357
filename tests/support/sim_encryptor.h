// The encryptor of a simulated V.1.02 panel, the other end of the tool's
// encryptor library: it takes its decoder key once, from a seed made under
// the panel key it holds; hands out a fresh session key on every read of the
// session-key registers; checks the code of each coded command against the
// last session key (which that command uses up, accepted or not); arms and
// disarms loops; switches the encryptor; and when it refuses, answers with
// exception 7 and puts the reason into the diagnostic register 14.
#pragma once
#include "panelcrypt/panelcrypt_scheme.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

namespace tavir {

class SimEncryptor {
public:
  using Registers = std::array<uint16_t, 256>;
  explicit SimEncryptor(Registers& registers);

  // The panel key of this site (the tool's setting), unless a test gives
  // the panel another.
  panelcrypt::PanelKey panelKey{};
  std::optional<panelcrypt::MasterKey> decoderKey;
  std::optional<panelcrypt::SessionKey> sessionKey; // handed out and not yet used
  // The switch is kept in the status register the V.1.02 firmware reports it
  // in (register 11, low byte 0: off), so the status never tells another state.
  bool encryptorOn() const;
  void switchEncryptor(bool on);

  // Whether a well-formed request is the encryptor's to answer.
  static bool handles(const QByteArray& request);
  QByteArray answer(const QByteArray& request);

  // A loop counts as armed from its arming delay to its alarm.
  static bool armed(uint16_t loopState);

private:
  QByteArray installKey(const QByteArray& request);
  QByteArray handOutSessionKey(uint8_t addr);
  QByteArray command(const QByteArray& request);
  QByteArray coded(uint8_t addr, uint8_t op, const uint8_t* code);
  QByteArray disarm(uint8_t addr, uint8_t op, int loop);
  QByteArray refuse(uint8_t addr, uint8_t function, uint8_t reason);
  QByteArray acknowledge(uint8_t addr, uint8_t op);

  Registers& r_;
};

} // namespace tavir
