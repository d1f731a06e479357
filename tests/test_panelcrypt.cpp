// The encryptor library as the program relies on it (complete frames of
// exactly 8, 17 and 25 bytes with their CRC, nothing written past them, the
// keys it hands back) and as the panel must find it: a decoder key that never
// travels in clear, codes that only the holder of that key can make, and a
// panel key that is a setting.
#include "panelcrypt/panel_key_setting.h"
#include "panelcrypt/panelcrypt.h"
#include "panelcrypt/panelcrypt_scheme.h"
#include "sim_panel.h"
#include "test_link_rig.h"
#include "test_scoped_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

using namespace tavir;
using namespace tavir::test;
namespace pc = tavir::panelcrypt;

namespace {

using Frame = std::array<uint8_t, PANELCRYPT_FRAME_BUFFER>;
// Sentinel byte put in every buffer before a call; a byte past the frame that still holds it
// counts as never written by the library.
constexpr uint8_t kFill = 0xEE;

// The buffer is PANELCRYPT_FRAME_BUFFER bytes, so it is longer than any frame; filling all of it
// lets a write past the frame show up.
Frame filled() {
  Frame f;
  f.fill(kFill);
  return f;
}

// Copies the first n bytes so they can be compared with SimPanel's QByteArray helpers; n must not
// exceed the buffer size.
QByteArray first(const Frame& f, int n) { return QByteArray(reinterpret_cast<const char*>(f.data()), n); }

// Every byte past the frame as it was before the call.
bool untouchedFrom(const Frame& f, int n) {
  // With n = 0 this checks the whole buffer, which is how a failed call is shown to have written
  // nothing at all.
  return std::all_of(f.begin() + n, f.end(), [](uint8_t b) { return b == kFill; });
}

// respond may split a reply into pieces, so they are joined here and the test compares whole
// replies, however the panel splits them.
QByteArray ask(SimPanel& panel, const QByteArray& request) {
  QByteArray all;
  for (const ReplyPiece& p : panel.respond(request)) all += p.bytes;
  return all;
}

} // namespace

// Each builder must return 0, end with a valid CRC at exactly its stated length, begin with the
// head the panel recognises, and leave the rest of the buffer alone; the arm cases show loop 1 and
// loop 4 giving third bytes 11 and 14.
TEST(PanelCryptFrames, EachFunctionFillsExactlyItsFrameWithItsCrc) {
  const std::array<uint8_t, 8> session = {1, 2, 3, 4, 5, 6, 7, 8};
  std::array<uint8_t, 16> master{};
  master.fill(0x42);
  const struct {
    const char* what;
    std::function<int(uint8_t*)> build;
    int length;
    QByteArray head; // the bytes the panel tells the frame by
  } cases[] = {
      {"key install", [&](uint8_t* f) { std::array<uint8_t, 16> k{}; return Set_DecoderKey(247, f, k.data()); }, 25,
       bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08, 0x10})},
      {"session-key request", [](uint8_t* f) { return Ask_SessionKey(247, f); }, 8,
       SimPanel::request(247, 0x03, 24, 4).left(6)},
      {"arm loop 1", [](uint8_t* f) { return Set_Alarm(247, 1, f); }, 8, bytes({0xF7, 0x41, 11, 0, 0, 0})},
      {"arm loop 4 at address 5", [](uint8_t* f) { return Set_Alarm(5, 4, f); }, 8, bytes({0x05, 0x41, 14, 0, 0, 0})},
      {"factory settings", [&](uint8_t* f) { return Rst_Alarm(247, 0, f, session.data(), master.data()); }, 17,
       bytes({0xF7, 0x41, 0})},
      {"coded disarm of loop 4", [&](uint8_t* f) { return Rst_Alarm(247, 4, f, session.data(), master.data()); }, 17,
       bytes({0xF7, 0x41, 4})},
      {"encryptor on", [&](uint8_t* f) { return Rst_Alarm(247, 6, f, session.data(), master.data()); }, 17,
       bytes({0xF7, 0x41, 6})},
      {"plain disarm of loop 3", [&](uint8_t* f) { return Rst_Alarm(247, 9, f, session.data(), master.data()); }, 8,
       bytes({0xF7, 0x41, 9, 0, 0, 0})},
      {"plain disarm of loop 4", [&](uint8_t* f) { return Rst_Alarm(247, 10, f, nullptr, nullptr); }, 8,
       bytes({0xF7, 0x41, 10, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = filled();
    // An ASSERT inside the loop ends the whole test, not just this case, because a failed build
    // leaves nothing to check.
    ASSERT_EQ(c.build(f.data()), 0);
    const QByteArray frame = first(f, c.length);
    EXPECT_TRUE(SimPanel::crcOk(frame)) << hex(frame).toStdString();
    EXPECT_EQ(frame.left(c.head.size()), c.head);
    EXPECT_TRUE(untouchedFrom(f, c.length));
    // RequestLength must find the same length from the bytes alone, or the panel would split the
    // frame wrongly on the line.
    EXPECT_EQ(pc::RequestLength(f.data(), c.length), c.length) << "the panel cuts it from the line whole";
  }
}

// Bad arguments (loop outside 1..4, an operation past 10, a coded operation with null keys) must
// return -1 before any byte is written.
TEST(PanelCryptFrames, ArgumentsOutOfRangeBuildNothing) {
  std::array<uint8_t, 8> session{};
  std::array<uint8_t, 16> master{};
  const struct {
    const char* what;
    std::function<int(uint8_t*)> build;
  } cases[] = {
      {"arm loop 0", [](uint8_t* f) { return Set_Alarm(247, 0, f); }},
      {"arm loop 5", [](uint8_t* f) { return Set_Alarm(247, 5, f); }},
      {"operation 11", [&](uint8_t* f) { return Rst_Alarm(247, 11, f, session.data(), master.data()); }},
      {"coded without keys", [](uint8_t* f) { return Rst_Alarm(247, 1, f, nullptr, nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = filled();
    EXPECT_EQ(c.build(f.data()), -1);
    // Starting at 0 checks the whole buffer, since a failed build must not leave even a partial
    // frame.
    EXPECT_TRUE(untouchedFrom(f, 0));
  }
}

// Two installs must give two different keys, neither of them all zeros, and the 25-byte frame must
// not hold the key or even its first four bytes.
TEST(PanelCryptKeys, TheKeyInstalledIsFreshAndNeverOnTheWire) {
  std::array<uint8_t, 16> key1{}, key2{};
  Frame f1 = filled(), f2 = filled();
  ASSERT_EQ(Set_DecoderKey(247, f1.data(), key1.data()), 0);
  ASSERT_EQ(Set_DecoderKey(247, f2.data(), key2.data()), 0);
  EXPECT_NE(key1, key2) << "each install makes a new key";
  EXPECT_NE(key1, (std::array<uint8_t, 16>{}));
  const QByteArray k1(reinterpret_cast<const char*>(key1.data()), 16);
  EXPECT_FALSE(first(f1, 25).contains(k1));
  EXPECT_FALSE(first(f1, 25).contains(k1.left(4))) << "not even in part";

  // The panel, holding the panel key, comes to the same key.
  SimPanel panel;
  // The panel accepts the frame and replies with the install frame's first six bytes under a new
  // CRC.
  EXPECT_EQ(ask(panel, first(f1, 25)), SimPanel::withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08})));
  // decoderKey is set only once the panel has taken the frame, so it is checked before it is
  // dereferenced.
  ASSERT_TRUE(panel.encryptor.decoderKey);
  EXPECT_EQ(*panel.encryptor.decoderKey, key1);
}

TEST(PanelCryptKeys, TheSessionKeyComesOutOfItsReplyOnly) {
  std::array<uint8_t, 8> session{};
  // Registers are unpacked high byte first: 0x0102 becomes bytes 1, 2 and so on, giving 1..8.
  const QByteArray reply = readReply(247, {0x0102, 0x0304, 0x0506, 0x0708});
  // Zero-filled so that no bytes left over in the buffer follow the reply.
  Frame r{};
  std::copy(reply.begin(), reply.end(), r.begin());
  ASSERT_EQ(Get_SessionKey(r.data(), session.data()), 0);
  EXPECT_EQ(session, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));

  // A reply of another size or function holds none: the key stays.
  for (const QByteArray& other : {readReply(247, {9, 9}), withCrc(bytes({0xF7, 0x83, 0x07}))}) {
    Frame o{};
    std::copy(other.begin(), other.end(), o.begin());
    // A two-register reply and a reply with a different function byte are both refused, and the
    // key read earlier must stay as it was.
    EXPECT_EQ(Get_SessionKey(o.data(), session.data()), -1);
    EXPECT_EQ(session, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

// CodeFor must give the same code on every call for the same inputs, and a different one if any
// single input changes, so only someone holding the master key can make a valid code.
TEST(PanelCryptKeys, ACodeIsBoundToTheKeyTheSessionTheOperationAndTheAddress) {
  pc::MasterKey key{};
  key.fill(7);
  const pc::SessionKey session = {1, 2, 3, 4, 5, 6, 7, 8};
  const pc::Code code = pc::CodeFor(key, 247, 4, session);
  pc::MasterKey otherKey = key;
  // Flipping one bit in the last byte is enough to change the code.
  otherKey[15] ^= 1;
  pc::SessionKey otherSession = session;
  otherSession[0] ^= 1;
  EXPECT_EQ(pc::CodeFor(key, 247, 4, session), code) << "the panel can make it again";
  EXPECT_NE(pc::CodeFor(otherKey, 247, 4, session), code);
  EXPECT_NE(pc::CodeFor(key, 247, 4, otherSession), code);
  EXPECT_NE(pc::CodeFor(key, 247, 3, session), code);
  EXPECT_NE(pc::CodeFor(key, 246, 4, session), code);

  Frame f = filled();
  ASSERT_EQ(Rst_Alarm(247, 4, f.data(), session.data(), key.data()), 0);
  // In the 17-byte frame the 12-byte code fills bytes 3..14: three head bytes, then the code, then
  // two CRC bytes.
  EXPECT_EQ(first(f, 17).mid(3, 12), QByteArray(reinterpret_cast<const char*>(code.data()), 12));
}

// Precedence: the key variable overrides a named file, and that file overrides the factory
// default.
TEST(PanelKeySetting, TheEnvironmentThenTheFileThenTheFactoryDefault) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("panel_key").toStdString();
  const std::string fromFile(64, 'a');
  const std::string fromEnv(64, 'b');
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Spaces before the key and a newline after it must be ignored, since the result must equal
    // the parsed bare key.
    f.write(("  " + fromFile + "\n").c_str());
  }
  ScopedEnv noConfig("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData()); // no tavir/panel_key there
  // With both variables absent and no config file, only the factory default is left.
  ScopedEnv noFile(pc::kPanelKeyFileVariable, nullptr);
  ScopedEnv noEnv(pc::kPanelKeyVariable, nullptr);
  const auto factory = pc::ConfiguredPanelKey();
  ASSERT_TRUE(factory);
  {
    ScopedEnv named(pc::kPanelKeyFileVariable, file.c_str());
    // The named file is used while the key variable is still unset.
    EXPECT_EQ(pc::ConfiguredPanelKey(), pc::ParsePanelKey(fromFile));
    ScopedEnv env(pc::kPanelKeyVariable, fromEnv.c_str());
    // Setting the key variable while the file is still named shows that the variable wins.
    EXPECT_EQ(pc::ConfiguredPanelKey(), pc::ParsePanelKey(fromEnv));
  }
  // The file key differs from the default, so the match above proves that the file was read.
  EXPECT_NE(pc::ParsePanelKey(fromFile), factory);

  // Present but unusable: an error, never the default in its place.
  const struct {
    const char* what;
    const char* env;
    const char* file;
  } bad[] = {
      {"63 digits", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
      {"not hex", "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg", nullptr},
      {"empty", "", nullptr},
      {"named file missing", nullptr, "/nonexistent/panel_key"},
  };
  // Each bad setting is present but unusable: ConfiguredPanelKey fails and gives a reason, and
  // Set_DecoderKey then refuses, writes nothing and leaves the output key all zeros instead of
  // falling back to the default.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    ScopedEnv env(pc::kPanelKeyVariable, c.env);
    ScopedEnv named(pc::kPanelKeyFileVariable, c.file);
    std::string why;
    EXPECT_FALSE(pc::ConfiguredPanelKey(&why));
    EXPECT_FALSE(why.empty());
    Frame f = filled();
    std::array<uint8_t, 16> key{};
    EXPECT_EQ(Set_DecoderKey(247, f.data(), key.data()), -1);
    EXPECT_TRUE(untouchedFrom(f, 0));
    EXPECT_EQ(key, (std::array<uint8_t, 16>{}));
  }
}
