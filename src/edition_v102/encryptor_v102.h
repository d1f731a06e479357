// The program's side of the encryptor library: the session and master keys,
// the key files, and the sending of every frame the library builds. Frames
// that cannot be built (the panel key setting unusable) are told in the
// error box and not sent.
//
// A key install never leaves the panel holding a key that is kept nowhere:
// the new key is on disk in the pending-key file before its frame goes out,
// moves into "masterkey.dat" when the panel's echo of that very frame comes,
// and otherwise stays where it is, the log saying so. Nor does it destroy the
// key "masterkey.dat" held before: that one is set aside, the log naming it.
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
  // The key an install is giving the panel, until its echo has come or its
  // exchange has ended; apart from MasterKey, which every coded command
  // reads the key file into.
  KeyFile::Key InstallKey{};
};

class Encryptor {
public:
  // First-byte waits: the panel takes its time over these frames.
  static constexpr uint16_t kCommandWaitMs = 2000; // arm, plain disarm, key install
  static constexpr uint16_t kCodedWaitMs = 1000;   // the 17-byte coded commands

  struct Files {
    KeyFile& master;  // "masterkey.dat"
    KeyFile& pending; // the key of an install the panel has not confirmed
  };

  Encryptor(LinkV102& link, LinkStateV102& state, Files files, ErrorBox& errors, ExchangeLog& log,
            ReplyDecoder& decoder);
  ~Encryptor();

  EncryptorKeys& keys() { return keys_; }

  // Does nothing while an install awaits its echo; refused while the
  // pending-key file holds the key of an earlier, unconfirmed one.
  void InstallKey(const LinkV102::Click& click);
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
  static constexpr int kInstallHead = 6; // address, function, start register, register count

  // A function-16 reply: when it is the echo of the install in progress, the
  // key the panel confirmed goes to "masterkey.dat".
  void SaveConfirmedKey(const ReplyView& reply);
  // Every transaction's end: an install not confirmed by then never will be.
  void ExchangeEnded();
  bool built(int libraryResult);
  bool send(int length, uint16_t firstByteWait, std::optional<uint8_t> kind);

  LinkV102& link_;
  LinkStateV102& s_;
  Files files_;
  ErrorBox& errors_;
  ExchangeLog& log_;
  EncryptorKeys keys_;
  // The install frame's head, which its echo repeats, while the install's
  // own exchange runs; no reply outside that exchange confirms a key.
  std::optional<std::array<uint8_t, kInstallHead>> installAwaited_;
};

} // namespace tavir::v102
