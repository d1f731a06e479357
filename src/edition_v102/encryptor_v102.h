// The program's side of the encryptor library: the session and master keys,
// the key file, and the sending of every frame the library builds. Frames
// that cannot be built (the panel key setting unusable) are told in the
// error box and not sent.
#pragma once
#include "edition_v102/key_file_v102.h"
#include "edition_v102/link_v102.h"
#include "edition_v102/reply_decoder_v102.h"
#include "platform/error_box.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tavir::v102 {

struct EncryptorKeys {
  std::array<uint8_t, 8> SessionKey{}; // from the last session-key reply; zeros before the first
  KeyFile::Key MasterKey{};            // read from the key file before every coded command
};

class Encryptor {
public:
  // First-byte waits: the panel takes its time over these frames.
  static constexpr uint16_t kCommandWaitMs = 2000; // arm, plain disarm, key install
  static constexpr uint16_t kCodedWaitMs = 1000;   // the 17-byte coded commands

  Encryptor(LinkV102& link, LinkStateV102& state, KeyFile& file, ErrorBox& errors, ReplyDecoder& decoder);

  EncryptorKeys& keys() { return keys_; }

  void InstallKey();
  void AskSessionKey();
  void Arm(int loop);
  void DisarmPlain(int loop); // the request kind stays as it was
  // Reads the key file into MasterKey; on failure the error box says why.
  bool ReadKeyFile();
  // Rst_Alarm with a code 0..6 under the keys as they stand, stored under
  // kind, or under nothing new when kind is empty.
  void SendCoded(uint8_t code, std::optional<uint8_t> kind);
  // The encryptor tab's commands: the key file first, then the coded frame.
  void CodedCommand(uint8_t code);
  // The session key out of its reply; false when the reply holds none.
  bool TakeSessionKey(const ReplyView& reply);

private:
  // The panel's echo of a key install: the key it confirmed goes to the file.
  void SaveConfirmedKey(const ReplyView& reply);
  bool built(int libraryResult);
  void send(int length, uint16_t firstByteWait, std::optional<uint8_t> kind);

  LinkV102& link_;
  LinkStateV102& s_;
  KeyFile& file_;
  ErrorBox& errors_;
  EncryptorKeys keys_;
  // A key built for an install and not yet confirmed: only its echo may
  // write the file, so a stray echo never puts another key in its place.
  bool installPending_ = false;
};

} // namespace tavir::v102
