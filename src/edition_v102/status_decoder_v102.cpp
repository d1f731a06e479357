/*
 * Turns a status reply into texts for the value column of the two grids. Grid A gets the device
 * type, the four loop states, the case sensor and supplies, the guard mode and both switch bytes.
 * Grid B gets the eight two-bit output fields of one register. The switch string and the
 * diagnostic line also serve on their own, for sizing a grid and for the log.
 */
#include "edition_v102/status_decoder_v102.h"

#include "common/register_map.h"
#include "common/texts.h"

namespace tavir::v102 {

namespace {

using G = StatusGrids;

// The case sensor and the two supplies: 0 no data, 3 normal, 6 the input's
// own trouble word.
QString inputText(uint8_t code, const QString& six) {
  switch (code) {
  case 0:
    return text::kNoDataV102;
  case 3:
    return text::kNormal;
  case 6:
    return six;
  default:
    return text::kUnknownValueV102;
  }
}

QString deviceText(uint8_t type) {
  // Types kType0001 to kType04 index the edition's table from 0, and any type outside that range
  // gets the unknown-device text.
  if (type >= reg::kType0001 && type <= reg::kType04) return text::kDeviceTypesV102[type - reg::kType0001];
  return text::kUnknownDeviceV102;
}

// Two-bit output fields of register 7 and their texts; a field without a
// text leaves its cell as it was.
const QString* const kAsptTexts[4] = {&text::kOpen, &text::kClosed, &text::kPulsing1Hz, nullptr};
// A null entry means that field value has no text: for these fields, values 2 and 3 leave the cell
// unchanged.
const QString* const kPcnTexts[4] = {&text::kOpen, &text::kClosed, nullptr, nullptr};
const QString* const kNotifyTexts[4] = {&text::kOpen, &text::kClosed, &text::kPulsing1_0Hz, &text::kPulsing0_5Hz};

struct OutputField {
  int row;
  bool highByte;
  int shift;
  const QString* const* texts;
};
// Rows 0 to 3 of grid B take the low byte's four fields, two bits each from bit 0 up, and rows 4
// to 7 take the high byte's; only row 7 uses the notification texts.
const OutputField kOutputFields[] = {
    {0, false, 0, kAsptTexts}, {1, false, 2, kAsptTexts}, {2, false, 4, kAsptTexts}, {3, false, 6, kAsptTexts},
    {4, true, 0, kPcnTexts},   {5, true, 2, kPcnTexts},   {6, true, 4, kPcnTexts},   {7, true, 6, kNotifyTexts},
};

} // namespace

QString LoopStateTextV102(uint8_t code) {
  if (code == 0) return text::kNoDataV102;
  if (code <= 6) return text::kFireLoopStates[code];
  // Security states start at 129, so code 129 gives the table's first entry and 135 its seventh.
  if (code >= 129 && code <= 135) return text::kSecurityLoopStates[code - 129];
  return text::kUnknownValueV102;
}

QString SwitchString(uint8_t switches) {
  QString t = text::kSwitchesLead;
  for (int bit = 0; bit < 8; ++bit) {
    t += QLatin1Char((switches >> bit) & 1 ? '1' : '0');
    // For example, 0x05 gives 1, 0, 1, 0, then the halves separator, then 0, 0, 0, 0; nothing
    // follows the eighth.
    if (bit < 7) t += bit == 3 ? text::kSwitchHalvesSeparator : text::kSwitchSeparator;
  }
  return t;
}

QString DiagnosticLine(uint8_t code) {
  if (code == diag::kNone) return text::kDiagnosticNone;
  if (code >= 129 && code < 129 + text::kDiagnostics.size()) return text::kDiagnostics[code - 129];
  return text::kDiagnosticUnknown;
}

void DecodeStatusV102(const ReplyView& reply, StatusGrids& grids) {
  grids.setValue(G::A, 0, deviceText(reply.low(reg::kDeviceType)));
  for (int loop = 0; loop < 4; ++loop)
    grids.setValue(G::A, 1 + loop, LoopStateTextV102(reply.low(reg::kLoopState1 + loop)));
  grids.setValue(G::A, 5, inputText(reply.low(reg::kCaseTamper), text::kAlarm));
  grids.setValue(G::A, 6, inputText(reply.low(reg::kBattery), text::kFault));
  grids.setValue(G::A, 7, inputText(reply.low(reg::kMains), text::kFault));
  grids.setValue(G::A, 8,
                 reply.low(reg::kGuardModeV102) == 0 ? text::kEncryptorOffV102 : text::kEncryptorOnV102);
  grids.setValue(G::A, 9, SwitchString(reply.low(reg::kLoopSwitches)));
  grids.setValue(G::A, 10, SwitchString(reply.high(reg::kLoopSwitches)));
  for (const OutputField& f : kOutputFields) {
    const uint8_t byte = f.highByte ? reply.high(reg::kOutputs) : reply.low(reg::kOutputs);
    // For example, a high byte of 0xC0 puts field value 3 into row 7, which gives the 0.5 Hz text.
    if (const QString* t = f.texts[(byte >> f.shift) & 3]) grids.setValue(G::B, f.row, *t);
  }
}

} // namespace tavir::v102
