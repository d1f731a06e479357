#!/usr/bin/env bash
# Writes a firmware image file to try "Upgrade" > "Upgrade Firmware" with
# against the simulated panel (tavir_sim_panel --bootloader): 61440 flash
# bytes that differ from page to page, their CRC-16/MODBUS low byte first,
# then the EEPROM bytes (64 unless told, 0..2048). Needs nothing but bash.
#
#   scripts/make-test-firmware.sh FILE [EEPROM_BYTES]
set -euo pipefail
export LC_ALL=C

if (($# < 1 || $# > 2)); then
  echo "usage: $0 FILE [EEPROM_BYTES]" >&2
  exit 2
fi
file=$1
eeprom=${2:-64}
if ! [[ $eeprom =~ ^[0-9]+$ ]] || ((eeprom > 2048)); then
  echo "EEPROM_BYTES must be 0..2048" >&2
  exit 2
fi

# CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001.
table=()
for ((n = 0; n < 256; n++)); do
  c=$n
  for ((bit = 0; bit < 8; bit++)); do
    if ((c & 1)); then c=$(((c >> 1) ^ 0xA001)); else c=$((c >> 1)); fi
  done
  table[n]=$c
done

crc=0xFFFF
{
  for ((page = 0; page < 120; page++)); do
    bytes=""
    for ((i = 0; i < 512; i++)); do
      b=$(((i * 7 + page * 13 + (i >> 8)) & 0xFF))
      crc=$(((crc >> 8) ^ table[(crc ^ b) & 0xFF]))
      printf -v bytes '%s\\x%02x' "$bytes" "$b"
    done
    printf "$bytes"
  done
  printf "$(printf '\\x%02x\\x%02x' $((crc & 0xFF)) $((crc >> 8)))"
  bytes=""
  for ((i = 0; i < eeprom; i++)); do
    printf -v bytes '%s\\x%02x' "$bytes" $(((i * 37 ^ 0x5A) & 0xFF))
  done
  printf "$bytes"
} >"$file"
printf '%s: 61440 flash bytes (CRC %04X), %d EEPROM bytes\n' "$file" "$crc" "$eeprom"
