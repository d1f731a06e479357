// The panel's holding registers and command words: the one table every reader
// and writer takes its numbers from. Register numbers are the 0-based MODBUS
// data addresses as they go on the wire.
#pragma once
#include <cstdint>

namespace tavir::reg {

// Status and command registers
inline constexpr uint16_t kDeviceType = 0;   // 8, 9 or 10: panel variant
inline constexpr uint16_t kSlaveAddress = 1; // 1..247
inline constexpr uint16_t kLineSpeed = 2;    // speed index + 1: 1..8
inline constexpr uint16_t kLoopState1 = 3;   // ..6: loops 1..4
inline constexpr uint16_t kOutputs = 7;      // both bytes carry meaning
inline constexpr uint16_t kCaseTamper = 8;
inline constexpr uint16_t kBattery = 9;
inline constexpr uint16_t kMains = 10;
inline constexpr uint16_t kExternalInput = 11;
inline constexpr uint16_t kLoopSwitches = 12; // SA1 low byte, SA2 high byte
inline constexpr uint16_t kSoundReset = 13;
inline constexpr uint16_t kDiagnostics = 14;
inline constexpr uint16_t kCommand = 15;
inline constexpr uint16_t kArmLoop1 = 16; // ..19: 1 arm, 0 disarm
// Encryptor of the V.1.02 firmware: the decoder key is written once into
// 20..27 and never read back; a read of 24..27 hands out a fresh session key.
inline constexpr uint16_t kDecoderKey = 20;
inline constexpr uint16_t kSessionKey = 24;
inline constexpr uint16_t kGuardModeV102 = 11; // V.1.02 firmware: 0 the encryptor is off

// Configuration registers (loop n uses the n-th register of a range)
inline constexpr uint16_t kAcknowledge1 = 28;   // ..31
inline constexpr uint16_t kRequery1 = 32;       // ..35
inline constexpr uint16_t kIndicatorMode1 = 36; // ..39
inline constexpr uint16_t kAsptDelay1 = 40;     // ..43
inline constexpr uint16_t kArmingDelay1 = 44;   // ..47
inline constexpr uint16_t kAlarmDelay1 = 48;    // ..51
inline constexpr uint16_t kPcnFireMode = 52;
inline constexpr uint16_t kPcnAllDisarmed = 53;
inline constexpr uint16_t kPcnAlarmDelay = 54;
inline constexpr uint16_t kFireNotifyMode = 55;
inline constexpr uint16_t kFireNotifyDuration = 56;
inline constexpr uint16_t kFireNotifySoundKey = 57;
inline constexpr uint16_t kDisarmedIndication = 58;
inline constexpr uint16_t kLatchOff1 = 59; // ..62
inline constexpr uint16_t kSecurityNotifyMode = 63;
inline constexpr uint16_t kSecurityNotifyDuration = 64;
inline constexpr uint16_t kSecurityNotifySoundKey = 65;
inline constexpr uint16_t kSoundBlocked = 66;
inline constexpr uint16_t kSoundOffWhenLocked = 67;
inline constexpr uint16_t kExternalInputControl = 68;
inline constexpr uint16_t kMainsControl = 69;
inline constexpr uint16_t kBatteryControl = 70;
inline constexpr uint16_t kControlMatrix = 71;
inline constexpr uint16_t kOutputLock = 72;
inline constexpr uint16_t kPowerFaultsUnlatched = 73;

// Setpoints, commands and measurements
inline constexpr uint16_t kSetpointActive12V = 80;  // ..83
inline constexpr uint16_t kSetpointPassive12V = 84; // ..87
inline constexpr uint16_t kSetpoint24V = 88;        // ..95
inline constexpr uint16_t kSetpointBattery12V = 96;
inline constexpr uint16_t kSetpointBattery24V = 97;
inline constexpr uint16_t kFactoryReset = 98;
inline constexpr uint16_t kLoopModeCommand = 100;
inline constexpr uint16_t kAdcLoop1 = 101; // ..104
inline constexpr uint16_t kAdcBattery = 105;
inline constexpr uint16_t kUnlock = 131;

// Blocks read
struct Block {
  uint16_t first;
  uint16_t count;
  constexpr uint8_t byteCount() const { return static_cast<uint8_t>(2 * count); }
};
inline constexpr Block kStatusBlock{0, 15};
inline constexpr Block kParameterBlock{0, 69};
inline constexpr Block kSpecialBlock{0, 74};
inline constexpr Block kDelayBlock{40, 4};
inline constexpr Block kProbe{0, 1};
inline constexpr Block kStatusBlockV102{0, 14}; // edition V.1.02 reads one register less
inline constexpr Block kDiagnosticsRead{14, 1};
inline constexpr Block kLoopTypesRead{12, 1};       // edition V.1.02: the loop-type labels of its parameter frame
inline constexpr Block kParameterBlockV102{28, 35}; // edition V.1.02: the configuration registers 28..62

// The special block is taken from this many registers on: a panel without
// register 73 answers with registers 0..72 only.
inline constexpr uint16_t kSpecialBlockLeastCount = 73;

// Device types (register 0, taken as a whole 16-bit value)
inline constexpr uint16_t kType0001 = 8;  // -00/-01: four loops, 12 V
inline constexpr uint16_t kType0203 = 9;  // -02/-03: two loops, 12 V
inline constexpr uint16_t kType04 = 10;   // -04: four loops, 24 V
inline constexpr bool isKnownDeviceType(uint16_t t) { return t >= kType0001 && t <= kType04; }

} // namespace tavir::reg

namespace tavir::word {
// Command words the panel firmware expects; every edition sends the same word
// for the same command. All distinct, so a word can never be taken for another.
inline constexpr uint16_t kUnlock = 0xA55A;        // register 131
inline constexpr uint16_t kFactoryReset = 0x5AA5;  // register 98
inline constexpr uint16_t kDeviceReset = 0x0F01;   // register 15
inline constexpr uint16_t kFaultReset = 0x0F02;    // register 15
inline constexpr uint16_t kLoopReset1 = 0x0F11;    // register 15, loops 1..4: +0..+3
inline constexpr uint16_t kLoopReset2 = 0x0F12;
inline constexpr uint16_t kLoopReset3 = 0x0F13;
inline constexpr uint16_t kLoopReset4 = 0x0F14;
inline constexpr uint16_t kSoundReset = 0x0D01;    // register 13
inline constexpr uint16_t kLoops12V = 0x6412;      // register 100
inline constexpr uint16_t kLoops24V = 0x6424;      // register 100
} // namespace tavir::word

namespace tavir::diag {
// The panel's diagnostic message (register 14, low byte): why it refused the
// last command. The encryptor's refusals set it.
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kKeyAlreadySet = 131;
inline constexpr uint8_t kNoKey = 132;
inline constexpr uint8_t kNoSessionKey = 133;
inline constexpr uint8_t kWrongCode = 134;
inline constexpr uint8_t kNotArmed = 135;
inline constexpr uint8_t kNotReadyOrArmed = 136;
inline constexpr uint8_t kNoAccess = 140;
} // namespace tavir::diag
