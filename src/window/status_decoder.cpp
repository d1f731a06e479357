/*
 * Turns the status block reply into the texts of the two status grids. DecodeStatus first checks
 * the reply's length and device type, and refuses with a log line and rkFailed before any cell is
 * written. Otherwise it fills grid A with the device type, loop states, inputs and each loop's
 * configuration, and grid B with the relay contacts, the output fields and the supply. Codes
 * outside the known ranges show text::kUnknownValue.
 */
#include "window/status_decoder.h"

#include "common/texts.h"
#include "common/register_map.h"

namespace tavir {

QString loopStateText(uint8_t code) {
  // Fire codes 0..6 index their table directly, and security codes 129..135 are shifted to 0..6
  // (131 gives index 2); 7..128 and codes above 135 are unknown.
  if (code <= 6) return text::kFireLoopStates[code];
  if (code >= 129 && code <= 135) return text::kSecurityLoopStates[code - 129];
  return text::kUnknownValue;
}

namespace {

// Inputs and supply: 0 no data, 3 normal, 6 the input's own trouble word.
QString inputText(uint8_t code, const QString& six) {
  switch (code) {
  case 0:
    return text::kNoData;
  case 3:
    return text::kNormal;
  case 6:
    return six;
  default:
    return text::kUnknownValue;
  }
}

QString contactText(bool closed) { return closed ? text::kClosed : text::kOpen; }

} // namespace

QString loopConfigText(uint8_t sa1, uint8_t sa2, int loop) {
  // Loop n reads bits n-1 and n+3 of each switch byte, so loop 2 uses bits 1 and 5; bit low of sa1
  // picks security over fire.
  const int low = loop - 1, high = loop + 3;
  auto bit = [](uint8_t b, int n) { return (b >> n) & 1; };
  QString t;
  if (bit(sa1, low)) {
    t = text::kCfgSecurity + (bit(sa1, high) ? text::kCfg80ms : text::kCfg600ms);
    if (bit(sa2, low)) t += text::kCfgArmDelay;
    if (bit(sa2, high)) t += text::kCfgAlarmDelay;
  } else {
    t = text::kCfgFire + (bit(sa1, high) ? text::kCfgActive : text::kCfgPassive);
    t += bit(sa2, low) ? text::kCfgWithExt : text::kCfgWithoutExt;
    if (bit(sa2, high)) t += text::kCfgAsptDelay;
  }
  return t;
}

uint8_t DecodeStatus(const LinkState& s, StatusGrids& grids, ExchangeLog& log) {
  if (s.replyByteCount() != reg::kStatusBlock.byteCount()) {
    log.add(text::kBadLength);
    return rkFailed;
  }
  const uint16_t type = s.replyRegister(reg::kDeviceType);
  if (!reg::isKnownDeviceType(type)) {
    log.add(text::kBadDeviceId);
    return rkFailed;
  }
  using G = StatusGrids;
  // The type has passed isKnownDeviceType, and its text is indexed from reg::kType0001.
  grids.setValue(G::A, 0, text::kDeviceTypes[type - reg::kType0001]);
  for (int loop = 0; loop < 4; ++loop) grids.setValue(G::A, 1 + loop, loopStateText(s.replyLow(reg::kLoopState1 + loop)));
  grids.setValue(G::A, 5, inputText(s.replyLow(reg::kExternalInput), text::kFault));
  grids.setValue(G::A, 6, inputText(s.replyLow(reg::kCaseTamper), text::kAlarm));
  const uint8_t sa1 = s.replyLow(reg::kLoopSwitches), sa2 = s.replyHigh(reg::kLoopSwitches);
  for (int loop = 1; loop <= 4; ++loop) grids.setValue(G::A, 7 + loop, loopConfigText(sa1, sa2, loop));

  const uint8_t relays = s.replyHigh(reg::kOutputs), aspt = s.replyLow(reg::kOutputs);
  // Relay bits 0..4 fill rows 0, 1, 2, 7 and 8; rows 3..6 are the outputs' rows below.
  grids.setValue(G::B, 0, contactText(relays & 0x01));
  grids.setValue(G::B, 1, contactText(relays & 0x02));
  grids.setValue(G::B, 2, contactText(relays & 0x04));
  grids.setValue(G::B, 7, contactText(relays & 0x08));
  grids.setValue(G::B, 8, contactText(relays & 0x10));
  for (int out = 0; out < 4; ++out) {
    // Each output has a two-bit field, output 0 in bits 0-1 and output 3 in bits 6-7: aspt 0x24
    // gives output 0 open, output 1 closed and output 2 pulsing.
    const int field = (aspt >> (2 * out)) & 3;
    if (field == 3) continue; // no text for it: the cell keeps what it showed
    grids.setValue(G::B, 3 + out, field == 0 ? text::kOpen : field == 1 ? text::kClosed : text::kPulsing1Hz);
  }
  grids.setValue(G::B, 10, inputText(s.replyLow(reg::kMains), text::kFault));
  grids.setValue(G::B, 11, inputText(s.replyLow(reg::kBattery), text::kFault));
  return rkStatus;
}

} // namespace tavir
