/*
 * Formats a byte as two upper-case hex digits, and a number as zero-padded unsigned 16-bit
 * decimal.
 */
#include "common/format.h"

namespace tavir {

QString ByteToHex(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

QString FormatZeroPadded(long long n, int width) {
  // Keeps only the low 16 bits, so 65537 becomes 1 and -1 becomes 65535.
  const auto v = static_cast<uint16_t>(n);
  return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

} // namespace tavir
