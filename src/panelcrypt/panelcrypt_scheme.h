// The keyed operations both ends of the encryptor share: the tool builds its
// frames with them and the panel checks what it hears with the same. All of
// it is libsodium: its random generator, keyed BLAKE2b and HMAC-SHA-256.
#pragma once
#include "panelcrypt/panelcrypt_wire.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavir::panelcrypt {

using PanelKey = std::array<uint8_t, kPanelKeyBytes>;
using MasterKey = std::array<uint8_t, kMasterKeyBytes>;
using SessionKey = std::array<uint8_t, kSessionKeyBytes>;
using Seed = std::array<uint8_t, kSeedBytes>;
using SeedCheck = std::array<uint8_t, kSeedCheckBytes>;
using Code = std::array<uint8_t, kCodeBytes>;

// False when libsodium cannot start; nothing may be made then.
bool SchemeReady();
void RandomBytes(uint8_t* out, size_t n);

// What a panel key makes of a seed: the decoder key it installs and the check
// that travels with the seed.
struct InstalledKey {
  MasterKey key;
  SeedCheck check;
};
InstalledKey KeyFromSeed(const PanelKey& panelKey, const Seed& seed);

// The code of one coded command: HMAC-SHA-256 under the decoder key over the
// panel's address, the operation and the session key, cut to 96 bits.
Code CodeFor(const MasterKey& key, uint8_t address, uint8_t op, const SessionKey& session);

// Compares in time that does not depend on where the bytes differ.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n);

// Overwrites a secret so it does not outlive its use.
void Wipe(void* p, size_t n);

} // namespace tavir::panelcrypt
