/*
 * Derives the encryptor's keys and command codes with libsodium. KeyFromSeed hashes a seed under
 * the panel key with keyed, personalised BLAKE2b and splits the output into the decoder key and
 * the seed check. CodeFor then keys HMAC-SHA-256 with that decoder key. SchemeReady has to report
 * true before any of them is used.
 */
#include "panelcrypt/panelcrypt_scheme.h"

#include <sodium.h>

#include <algorithm>

namespace tavir::panelcrypt {

namespace {
// Each use of a key is told apart by its own label, so one key's outputs can
// never stand in for another's.
constexpr unsigned char kInstallLabel[crypto_generichash_blake2b_PERSONALBYTES] = {
    'T', 'A', 'V', 'I', 'R', '-', '4', 'I', '.', 'K', 'E', 'Y', 'I', 'N', 'S', 'T'};
constexpr unsigned char kCodeLabel[] = {'T', 'A', 'V', 'I', 'R', '-', '4', 'I', '.', 'C', 'O', 'D', 'E'};
} // namespace

bool SchemeReady() {
  // The static initialises libsodium on the first call only; later calls return that first result
  // without trying again.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void RandomBytes(uint8_t* out, size_t n) { randombytes_buf(out, n); }

InstalledKey KeyFromSeed(const PanelKey& panelKey, const Seed& seed) {
  static_assert(kMasterKeyBytes + kSeedCheckBytes <= crypto_generichash_blake2b_BYTES_MAX);
  unsigned char out[crypto_generichash_blake2b_BYTES];
  // The seed is the message and the panel key the BLAKE2b key, so equal inputs give equal output
  // on both ends.
  crypto_generichash_blake2b_salt_personal(out, sizeof out, seed.data(), seed.size(), panelKey.data(),
                                           panelKey.size(), nullptr, kInstallLabel);
  InstalledKey made;
  // Of the 32 output bytes, 0..15 become the key and 16..19 the check; the rest is dropped.
  std::copy_n(out, kMasterKeyBytes, made.key.begin());
  std::copy_n(out + kMasterKeyBytes, kSeedCheckBytes, made.check.begin());
  sodium_memzero(out, sizeof out);
  return made;
}

Code CodeFor(const MasterKey& key, uint8_t address, uint8_t op, const SessionKey& session) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, kCodeLabel, sizeof kCodeLabel);
  const unsigned char what[2] = {address, op};
  crypto_auth_hmacsha256_update(&state, what, sizeof what);
  crypto_auth_hmacsha256_update(&state, session.data(), session.size());
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_final(&state, mac);
  Code code;
  std::copy_n(mac, kCodeBytes, code.begin());
  sodium_memzero(mac, sizeof mac);
  sodium_memzero(&state, sizeof state);
  return code;
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) { return sodium_memcmp(a, b, n) == 0; }

void Wipe(void* p, size_t n) { sodium_memzero(p, n); }

} // namespace tavir::panelcrypt
