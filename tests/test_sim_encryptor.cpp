// The simulated panel's encryptor, driven with the library's own frames: the
// panel the program's tests talk to must take only what a real one would, or
// those tests would pass against a lock that opens for anyone.
#include "panelcrypt/panelcrypt.h"
#include "sim_panel.h"
#include "test_link_rig.h"

#include <gtest/gtest.h>

#include <array>

using namespace tavir;
using namespace tavir::test;

namespace {

// The tool's side: frames from the library, keys as the program keeps them.
struct Tool {
  // Working buffer the library's frame builders fill. Each exchange sends only as many leading
  // bytes as its kind of frame needs.
  std::array<uint8_t, PANELCRYPT_FRAME_BUFFER> frame{};
  // Filled by Get_SessionKey from the panel's last session-key reply; coded and plain build their
  // frames with it.
  std::array<uint8_t, 8> session{};
  // Tests flip a bit here to make the master key wrong.
  std::array<uint8_t, 16> master{};
  SimPanel& panel;

  // Passes the first length bytes of frame to the panel and joins the reply pieces, ignoring their
  // timing.
  QByteArray exchange(int length) {
    QByteArray all;
    for (const ReplyPiece& p : panel.respond(QByteArray(reinterpret_cast<const char*>(frame.data()), length)))
      all += p.bytes;
    return all;
  }
  // Installs master as the decoder key at address 247. The panel either echoes kInstallEcho or
  // refuses with kInstallRefused.
  QByteArray installKey() {
    Set_DecoderKey(247, frame.data(), master.data());
    return exchange(PANELCRYPT_KEY_FRAME);
  }
  // The reply is copied into a zeroed buffer of the library's frame size before Get_SessionKey
  // reads the key out of it. After this, session holds the key the panel just handed out.
  QByteArray askSessionKey() {
    Ask_SessionKey(247, frame.data());
    const QByteArray reply = exchange(PANELCRYPT_SHORT_FRAME);
    std::array<uint8_t, PANELCRYPT_FRAME_BUFFER> r{};
    std::copy(reply.begin(), reply.end(), r.begin());
    Get_SessionKey(r.data(), session.data());
    return reply;
  }
  QByteArray coded(uint8_t code) {
    Rst_Alarm(247, code, frame.data(), session.data(), master.data());
    return exchange(PANELCRYPT_CODED_FRAME);
  }
  // Built with Rst_Alarm like a coded command, but with code 6 + loop and sent at the short
  // frame's length. For loop 3 the code is 9, which the panel answers with ack(9).
  QByteArray plain(int loop) {
    Rst_Alarm(247, static_cast<uint8_t>(6 + loop), frame.data(), session.data(), master.data());
    return exchange(PANELCRYPT_SHORT_FRAME);
  }
  // Set_Alarm needs no keys. Arming loop 3 is answered by ack(13).
  QByteArray arm(int loop) {
    Set_Alarm(247, static_cast<uint8_t>(loop), frame.data());
    return exchange(PANELCRYPT_SHORT_FRAME);
  }
};

// An acknowledgement from address 0xF7 (247): 0x41 followed by the operation byte. kRefused
// differs in its second byte, 0xC1, and carries 0x07.
QByteArray ack(int op) { return withCrc(bytes({0xF7, 0x41, op})); }
const QByteArray kRefused = withCrc(bytes({0xF7, 0xC1, 0x07}));
const QByteArray kInstallRefused = withCrc(bytes({0xF7, 0x90, 0x07}));
const QByteArray kInstallEcho = withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}));

// Loop numbers start at 1: loop 1 is kLoopState1, and loop 4 is kLoopState1 + 3.
uint16_t loopState(const SimPanel& p, int loop) { return p.registers[reg::kLoopState1 + loop - 1]; }

} // namespace

TEST(SimEncryptor, TakesItsKeyOnceAndOnlyUnderItsOwnPanelKey) {
  SimPanel panel;
  Tool tool{.panel = panel};
  EXPECT_EQ(tool.installKey(), kInstallEcho);
  // Kept to show that the refused second install leaves the key as it was.
  const auto installed = panel.encryptor.decoderKey;
  EXPECT_EQ(tool.installKey(), kInstallRefused);
  EXPECT_EQ(panel.registers[reg::kDiagnostics], diag::kKeyAlreadySet);
  EXPECT_EQ(panel.encryptor.decoderKey, installed);

  SimPanel other;
  other.encryptor.panelKey[0] ^= 1; // a panel of another site
  Tool stranger{.panel = other};
  EXPECT_EQ(stranger.installKey(), kInstallRefused);
  EXPECT_EQ(other.registers[reg::kDiagnostics], diag::kNoAccess);
  // A key refused under a different panel key is not stored at all.
  EXPECT_FALSE(other.encryptor.decoderKey);
}

TEST(SimEncryptor, HandsOutAFreshSessionKeyOnEveryRead) {
  SimPanel panel;
  Tool tool{.panel = panel};
  const QByteArray first = tool.askSessionKey();
  const QByteArray second = tool.askSessionKey();
  // 13 bytes: a 3-byte header, the 8-byte session key and a 2-byte CRC. The key bytes, 3 to 10,
  // match what Get_SessionKey extracted.
  EXPECT_EQ(first.size(), 13);
  EXPECT_EQ(first.left(3), bytes({0xF7, 0x03, 0x08}));
  EXPECT_NE(first, second);
  EXPECT_EQ(std::vector<uint8_t>(second.begin() + 3, second.begin() + 11),
            std::vector<uint8_t>(tool.session.begin(), tool.session.end()));
}

TEST(SimEncryptor, CodedCommandsAndTheirRefusals) {
  const struct {
    const char* what;
    bool install, askSession, wrongKey;
    uint8_t code;
    uint16_t loop4Before;
    QByteArray reply;
    uint8_t diagnostic;
    uint16_t loop4After;
  } cases[] = {
      {"coded disarm of an armed loop", true, true, false, 4, 132, ack(4), diag::kNone, 129},
      {"no decoder key", false, true, false, 4, 132, kRefused, diag::kNoKey, 132},
      {"no session key", true, false, false, 4, 132, kRefused, diag::kNoSessionKey, 132},
      {"wrong master key", true, true, true, 4, 132, kRefused, diag::kWrongCode, 132},
      {"loop not armed", true, true, false, 4, 3, kRefused, diag::kNotArmed, 3},
      {"encryptor on", true, true, false, 6, 132, ack(6), diag::kNone, 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPanel panel;
    panel.registers[reg::kLoopState1 + 3] = c.loop4Before;
    Tool tool{.panel = panel};
    if (c.install) tool.installKey();
    if (c.askSession) tool.askSessionKey();
    // Flipped after the session key is fetched, so only the coded frame is built with the wrong
    // master key.
    if (c.wrongKey) tool.master[0] ^= 1;
    EXPECT_EQ(tool.coded(c.code), c.reply);
    EXPECT_EQ(panel.registers[reg::kDiagnostics], c.diagnostic);
    EXPECT_EQ(loopState(panel, 4), c.loop4After);
    EXPECT_FALSE(panel.encryptor.sessionKey) << "a session key serves one command, taken or refused";
  }
}

TEST(SimEncryptor, ASessionKeyServesOneCommandOnly) {
  SimPanel panel;
  panel.registers[reg::kLoopState1] = 132;
  panel.registers[reg::kLoopState1 + 1] = 132;
  Tool tool{.panel = panel};
  tool.installKey();
  tool.askSessionKey();
  EXPECT_EQ(tool.coded(1), ack(1));
  // The first coded command used up the key. A second command with the same key is refused, and
  // loop 2 keeps its state.
  EXPECT_EQ(tool.coded(2), kRefused) << "the same session key again";
  EXPECT_EQ(panel.registers[reg::kDiagnostics], diag::kNoSessionKey);
  EXPECT_EQ(loopState(panel, 2), 132);
}

TEST(SimEncryptor, ArmingPlainDisarmingAndTheEncryptorSwitch) {
  SimPanel panel;
  Tool tool{.panel = panel};
  panel.registers[reg::kLoopState1 + 2] = 3;
  EXPECT_EQ(tool.arm(3), ack(13));
  EXPECT_EQ(loopState(panel, 3), 132);
  EXPECT_EQ(tool.arm(3), kRefused);
  EXPECT_EQ(panel.registers[reg::kDiagnostics], diag::kNotReadyOrArmed);
  // Plain disarm of loop 3 works while the encryptor is off.
  EXPECT_EQ(tool.plain(3), ack(9));
  EXPECT_EQ(loopState(panel, 3), 129);

  // With the encryptor on, only a code disarms.
  tool.installKey();
  tool.askSessionKey();
  EXPECT_EQ(tool.coded(6), ack(6));
  EXPECT_EQ(panel.registers[reg::kGuardModeV102], 1);
  tool.arm(3);
  // With the encryptor on, plain disarm is refused with kWrongCode, and loop 3 keeps the value it
  // was armed with.
  EXPECT_EQ(tool.plain(3), kRefused);
  EXPECT_EQ(panel.registers[reg::kDiagnostics], diag::kWrongCode);
  EXPECT_EQ(loopState(panel, 3), 132);
  // Each coded command needs a fresh session key, so one is fetched before each.
  tool.askSessionKey();
  EXPECT_EQ(tool.coded(5), ack(5));
  EXPECT_EQ(panel.registers[reg::kGuardModeV102], 0);
  EXPECT_EQ(tool.plain(3), ack(9));

  // Factory settings: the key goes, and a new one may be installed.
  tool.askSessionKey();
  EXPECT_EQ(tool.coded(0), ack(0));
  EXPECT_FALSE(panel.encryptor.decoderKey);
  EXPECT_EQ(tool.installKey(), kInstallEcho);
}

TEST(SimEncryptor, FramesOfEveryLengthAreCutFromTheStream) {
  SimPanel panel;
  Tool tool{.panel = panel};
  std::array<uint8_t, 16> key{};
  std::array<uint8_t, PANELCRYPT_FRAME_BUFFER> f{};
  Set_DecoderKey(247, f.data(), key.data());
  // Frame lengths are 25 for the key install, 17 for the coded command and 8 for the read; only
  // their boundaries matter here.
  const QByteArray install(reinterpret_cast<const char*>(f.data()), 25);
  Rst_Alarm(247, 3, f.data(), tool.session.data(), key.data());
  const QByteArray coded(reinterpret_cast<const char*>(f.data()), 17);
  const QByteArray read = SimPanel::request(247, 3, 0, 14);
  QList<QByteArray> got;
  // Two bytes that begin no frame precede the three frames. Fed 3 bytes at a time, the frames
  // straddle pieces, and the 52-byte stream ends in a 1-byte piece.
  const QByteArray stream = bytes({0x00, 0x10}) + install + coded + read;
  for (int i = 0; i < stream.size(); i += 3) panel.feed(stream.mid(i, 3), [&](const QByteArray& fr) { got << fr; });
  // Exactly the three frames come out, in order, with the leading bytes dropped.
  EXPECT_EQ(got, QList<QByteArray>({install, coded, read}));
}
