// Small number formats shared by the link and the window.
#pragma once
#include <QString>
#include <cstdint>

namespace tavir {

// Two upper-case hexadecimal digits: 0A, F7.
QString ByteToHex(uint8_t b);
// n as unsigned 16-bit decimal, padded with leading zeros to width; a longer
// number is written whole and width 0 gives the plain number.
QString FormatZeroPadded(long long n, int width);

} // namespace tavir
