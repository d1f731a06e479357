// What a reply does in the V.1.02 window: the status grids with this
// edition's texts, the diagnostic line, the panel's echoes of a new speed and
// address, the session key, the key file on the panel's confirmation of a
// key install, and that every reply, also one nobody asked for, leaves the
// window usable.
#include "test_v102_keys.h"
#include "test_v102_rig.h"

#include "common/register_map.h"
#include "edition_v102/coded_disarm_v102.h"

#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

// Column 2 of a row in one of the status page's grids. Grid 1 is TeStringGrid1, and any other
// number selects TeStringGrid2.
QString cell(V102Rig& rig, int grid, int row) {
  QTableWidget* g = grid == 1 ? rig.form.statusPage->TeStringGrid1 : rig.form.statusPage->TeStringGrid2;
  return g->item(row, 2)->text();
}

// TeButton11 sends the status read, 14 registers from register 0 as the wire checks show.
// finishExchange lets the simulated panel's answer be decoded.
void readStatus(V102Rig& rig) {
  rig.click("TeButton11");
  rig.finishExchange();
}

} // namespace

// Each case sets one register of an otherwise default panel and reads the status. Only the low
// byte of a state word counts, so 0x0108 shows type 8 and 0x0184 is read as 0x84. A code with no
// text shows "  - - ?!", and a zero loop or sensor word shows "  - -?".
TEST(V102Decoder, StatusGridsWithThisEditionsTexts) {
  const struct {
    const char* what;
    uint16_t reg, value;
    int grid, row;
    const char* text;
  } cases[] = {
      {"type 8", 0, 8, 1, 0, "  ТАВИР - 4И-00(01)"},
      {"type 9", 0, 9, 1, 0, "  ТАВИР - 4И-02(03)"},
      {"type 10", 0, 10, 1, 0, "  ТАВИР - 4И-04"},
      {"type 11", 0, 11, 1, 0, "  ?"},
      {"type 0x0108: the low byte", 0, 0x0108, 1, 0, "  ТАВИР - 4И-00(01)"},
      {"loop 1 no data", 3, 0, 1, 1, "  - -?"},
      {"loop 1 short circuit", 3, 1, 1, 1, "  КЗ"},
      {"loop 2 requery", 4, 6, 1, 2, "  перезапрос"},
      {"loop 3 code 7", 5, 7, 1, 3, "  - - ?!"},
      {"loop 3 disarmed", 5, 129, 1, 3, "  снято с охраны"},
      {"loop 4 not taken", 6, 135, 1, 4, "  не взятие"},
      {"loop 4 code 136", 6, 136, 1, 4, "  - - ?!"},
      {"loop 4 0x0184: the low byte", 6, 0x0184, 1, 4, "  дежурный режим"},
      {"case sensor no data", 8, 0, 1, 5, "  - -?"},
      {"case sensor normal", 8, 3, 1, 5, "  норма"},
      {"case sensor alarm", 8, 6, 1, 5, "  тревога"},
      {"case sensor code 5", 8, 5, 1, 5, "  - - ?!"},
      {"РИП fault", 9, 6, 1, 6, "  неисправность"},
      {"ОИП normal", 10, 3, 1, 7, "  норма"},
      {"ОИП code 1", 10, 1, 1, 7, "  - - ?!"},
      {"guard 0", 11, 0, 1, 8, "  шифратор откл."},
      {"guard high byte 1 low byte 0", 11, 0x0100, 1, 8, "  шифратор откл."},
      {"guard 2", 11, 2, 1, 8, "  шифратор вкл."},
      {"SA1 low byte 5", 12, 0x8105, 1, 9, "  1 - 0 - 1 - 0  _  0 - 0 - 0 - 0"},
      {"SA2 high byte 0x81", 12, 0x8105, 1, 10, "  1 - 0 - 0 - 0  _  0 - 0 - 0 - 1"},
      {"SA1 all on", 12, 0x00FF, 1, 9, "  1 - 1 - 1 - 1  _  1 - 1 - 1 - 1"},
  };
  // Register 12 holds two switch banks: the low byte feeds row 9 and the high byte row 10, with
  // bits shown from bit 0 up. For example, 0x05 reads 1-0-1-0 _ 0-0-0-0 and 0x81 reads 1-0-0-0 _
  // 0-0-0-1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.registers[c.reg] = c.value;
    readStatus(rig);
    EXPECT_EQ(cell(rig, c.grid, c.row), c.text);
    EXPECT_EQ(cell(rig, 1, 11), "  ") << "row 12 is nobody's";
    EXPECT_EQ(rig.log().size(), 2) << "no success line in this edition";
  }
}

// kOutputs holds eight 2-bit fields: the low byte for rows 0-3 and the high byte for rows 4-7,
// with row n's field at bits 2n and 2n+1 of its byte. With 0x5555 every field is 1, which each row
// shows as closed.
TEST(V102Decoder, OutputFieldsWithoutATextKeepWhatTheCellShowed) {
  V102Rig rig;
  rig.sim.registers[reg::kOutputs] = 0x5555; // every field 1: all closed
  readStatus(rig);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(cell(rig, 2, row), "  замкн.") << row;

  const struct {
    uint16_t value;
    QStringList rows; // rows 0..7 of the right grid after the reply
  } steps[] = {
      // low 0xE4: fields 0, 1, 2, 3; high 0x8A: ПЦН fields 2, 2, 0 and ОПОВЕЩЕНИЕ 2
      {0x8AE4,
       {"  разомкн.", "  замкн.", "  прерывисто - 1Гц", "  замкн.", "  замкн.", "  замкн.", "  разомкн.",
        "  прерывисто - 1,0Гц"}},
      {0xC000,
       {"  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.",
        "  прерывисто - 0,5Гц"}},
      {0x7F00,
       {"  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.", "  разомкн.",
        "  замкн."}},
  };
  // The steps share one rig, so a field without a text shows what the step before left. In 0x8AE4,
  // code 3 on row 3 and code 2 on rows 4-5 keep "замкн.". In 0x7F00, code 3 on rows 4-6 keeps the
  // "разомкн." left by 0xC000.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    rig.sim.registers[reg::kOutputs] = s.value;
    readStatus(rig);
    QStringList shown;
    for (int row = 0; row < 8; ++row) shown << cell(rig, 2, row);
    EXPECT_EQ(shown, s.rows);
  }
}

// A whole reply fills the grids first. A read reply carrying only four registers then fails the
// length check: no cell changes, and both groups are enabled again.
TEST(V102Decoder, AShortStatusReplyLeavesEveryRowAsTheLastWholeOneShowedIt) {
  V102Rig rig;
  readStatus(rig);
  ASSERT_EQ(cell(rig, 1, 0), "  ТАВИР - 4И-00(01)");
  ASSERT_EQ(cell(rig, 1, 1), "  дежурный режим");
  sendAndReply(rig, [&] { rig.click("TeButton11"); }, readReply(247, {10, 247, 4, 1})); // registers 0..3
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
  EXPECT_EQ(cell(rig, 1, 0), "  ТАВИР - 4И-00(01)");
  EXPECT_EQ(cell(rig, 1, 1), "  дежурный режим");
  EXPECT_TRUE(rig.groupsEnabled());
}

// Both buttons read reg::kDiagnostics and share one decoding: the dump, then the text for the low
// byte. 0x0181 is read as 0x81, while 128 and 142 fall outside the known codes.
TEST(V102Decoder, DiagnosticLineFromEitherButton) {
  const struct {
    uint16_t value;
    const char* line;
  } cases[] = {
      {0, "   : ДИАГНОСТИЧЕСКОЕ СООБЩЕНИЕ ОТСУТСВУЕТ."},
      {0x0181, "   : ВКЛЮЧЕН РЕЖИМ КОНТРОЛЯ ИНДИКАЦИИ."},
      {130, "   : ВКЛЮЧЕН РЕЖИМ СБРОСА НАСТРОЕК ИНТЕРФЕЙСА."},
      {133, "   : СЕАНСОВЫЙ КЛЮЧ ОТСУТСТВУЕТ."},
      {134, "   : НЕВЕРНЫЙ КОД ОТКЛЮЧЕНИЯ ОХРАННОЙ СИСТЕМЫ."},
      {138, "   : ОХРАННАЯ СИСТЕМА ПЕРЕШЛА В СОСТОЯНИЕ \"НЕ ВЗЯТИЕ\"."},
      {141, "   : СБРОС ШЛЕЙФА НЕВОЗМОЖЕН - СКОНФИГУРИРОВАН КАК ОХРАННЫЙ."},
      {128, "   : НЕИЗВЕСТНЫЙ КОД СООБЩЕНИЯ."},
      {142, "   : НЕИЗВЕСТНЫЙ КОД СООБЩЕНИЯ."},
  };
  for (const char* button : {"TeButton2", "TeButton19"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(button) + " " + std::to_string(c.value));
      V102Rig rig;
      rig.sim.registers[reg::kDiagnostics] = c.value;
      rig.click(button);
      rig.finishExchange();
      EXPECT_EQ(rig.log().mid(1), QStringList({"RX : " + hex(readReply(247, {c.value})) + " ", c.line}));
    }
  }
}

// The panel's echo of the speed write sets BaudCode 5 and the 19200 device line whatever the
// answer. Only Yes moves the PC port and the checked menu item (BR[5]) to 19200. No keeps BR[3]
// and 9600.
TEST(V102Decoder, SpeedEchoAsksWhetherThePcFollows) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    V102Rig rig;
    rig.question.answer = yes;
    rig.pickPanelSpeed(5);
    rig.finishExchange();
    EXPECT_EQ(rig.form.state().BaudCode, 5);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 19200"); // Cyrillic А
    EXPECT_EQ(rig.question.asked, QList<QString>({"Сменить скорость обмена COM-порта ПК?"}));
    QList<bool> checked;
    for (QAction* a : rig.form.BR) checked << a->isChecked();
    EXPECT_EQ(checked, yes ? QList<bool>({false, false, false, false, false, true})
                           : QList<bool>({false, false, false, true, false, false}));
    EXPECT_EQ(rig.statusPanel(1), yes ? "BaudRate = 19200" : "BaudRate = 9600");
    EXPECT_EQ(rig.port.baudRate(), yes ? 19200 : 9600);
    EXPECT_TRUE(rig.groupsEnabled());
  }
}

// The echo carries value 9, which names no speed. BaudCode stays 3, no question is asked, and the
// 9600 menu item stays checked.
TEST(V102Decoder, ASpeedEchoNamingNoSpeedChangesNothing) {
  V102Rig rig;
  sendAndReply(rig, [&] { rig.pickPanelSpeed(4); }, SimPanel::request(247, 0x06, reg::kLineSpeed, 9));
  rig.finishExchange();
  EXPECT_EQ(rig.form.state().BaudCode, 3);
  EXPECT_TRUE(rig.question.asked.isEmpty());
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_TRUE(rig.form.BR[3]->isChecked());
  EXPECT_TRUE(rig.groupsEnabled());
}

// TeSpinEdit2 holds the new address and TeButton1 writes it. On the panel's echo, the state,
// TeSpinEdit1, the label and the device line all take 12, and the next status read goes to slave
// 0x0C.
TEST(V102Decoder, AddressEchoMovesEveryRequestToTheNewAddress) {
  V102Rig rig;
  rig.form.interfaceGroup->TeSpinEdit2->setValue(12);
  rig.click("TeButton1");
  rig.finishExchange();
  EXPECT_EQ(rig.form.state().DeviceAddress, 12);
  EXPECT_EQ(rig.form.interfaceGroup->TeSpinEdit1->value(), 12);
  EXPECT_EQ(rig.form.interfaceGroup->TeLabel2->text(), "Адрес прибора - 12");
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 12; Baud = 9600"); // Latin A
  readStatus(rig);
  EXPECT_TRUE(rig.wire().last().startsWith("0C 03 00 00 00 0E"));
  EXPECT_EQ(cell(rig, 1, 0), "  ТАВИР - 4И-00(01)") << "the panel answers there";
}

TEST(V102Decoder, AReplyThatDoesNotEchoTheWriteIsNotTaken) {
  // The address write asks 247 to become 12; the speed write asks for 2400 (code 2).
  const auto addressWrite = [](V102Rig& r) {
    r.form.interfaceGroup->TeSpinEdit2->setValue(12);
    r.click("TeButton1");
  };
  const auto speedWrite = [](V102Rig& r) { r.pickPanelSpeed(1); };
  const struct {
    const char* what;
    std::function<void(V102Rig&)> send;
    QByteArray echo;
  } cases[] = {
      {"address: another slave", addressWrite, SimPanel::request(246, 0x06, reg::kSlaveAddress, 12)},
      {"address: another register", addressWrite, SimPanel::request(247, 0x06, reg::kLineSpeed, 12)},
      {"address: another value", addressWrite, SimPanel::request(247, 0x06, reg::kSlaveAddress, 13)},
      {"address: 0", addressWrite, SimPanel::request(247, 0x06, reg::kSlaveAddress, 0)},
      {"address: 248", addressWrite, SimPanel::request(247, 0x06, reg::kSlaveAddress, 248)},
      {"speed: another slave", speedWrite, SimPanel::request(12, 0x06, reg::kLineSpeed, 2)},
      {"speed: another register", speedWrite, SimPanel::request(247, 0x06, reg::kSlaveAddress, 2)},
      {"speed: another speed", speedWrite, SimPanel::request(247, 0x06, reg::kLineSpeed, 6)},
      {"speed: value 0", speedWrite, SimPanel::request(247, 0x06, reg::kLineSpeed, 0)},
      {"speed: value 248", speedWrite, SimPanel::request(247, 0x06, reg::kLineSpeed, 248)},
      {"address: a read's reply", addressWrite, readReply(247, {12})},
      {"speed: a key install's echo", speedWrite, withCrc(bytes({247, 0x10, 0x00, 0x14, 0x00, 0x08}))},
  };
  // Yes is preset, so a wrongly taken speed echo would visibly move the port. Each reply that is
  // not the exact echo of its write is logged as an error. Address, speed, menu and port then stay
  // at 247 and 9600, with no question asked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.question.answer = true;
    sendAndReply(rig, [&] { c.send(rig); }, c.echo);
    rig.finishExchange();
    EXPECT_EQ(rig.log().mid(1), QStringList({"RX : " + hex(c.echo) + " ", "   : ОШИБКА."}));
    EXPECT_EQ(rig.form.state().DeviceAddress, 247);
    EXPECT_EQ(rig.form.interfaceGroup->TeSpinEdit1->value(), 247);
    EXPECT_EQ(rig.form.interfaceGroup->TeLabel2->text(), "Адрес прибора - 247");
    EXPECT_EQ(rig.form.state().BaudCode, 3);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
    EXPECT_TRUE(rig.question.asked.isEmpty());
    EXPECT_TRUE(rig.form.BR[3]->isChecked());
    EXPECT_EQ(rig.statusPanel(1), "BaudRate = 9600");
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_TRUE(rig.groupsEnabled());
    readStatus(rig);
    EXPECT_TRUE(rig.wire().last().startsWith("F7 03 00 00 00 0E")) << "requests still go to 247";
  }
}

// TeButton5 on tab 2 asks for the session key. The encryptor then holds the key the simulated
// encryptor made, yet Timer3 stays off, DisarmStep stays Idle, and nothing more is written to the
// port within the next second.
TEST(V102Decoder, SessionKeyByHandFillsTheKeyAndStartsNoDisarm) {
  V102Rig rig;
  rig.showTab(2);
  rig.click("TeButton5");
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkSessionKey);
  rig.finishExchange();
  ASSERT_TRUE(rig.sim.encryptor.sessionKey);
  EXPECT_EQ(rig.form.encryptor->keys().SessionKey, *rig.sim.encryptor.sessionKey);
  EXPECT_FALSE(rig.form.codedDisarm->Timer3().enabled());
  EXPECT_EQ(rig.form.codedDisarm->DisarmStep, v102::CodedDisarm::Idle);
  rig.advance(1000);
  EXPECT_EQ(rig.port.written.size(), 1);
  EXPECT_EQ(rig.log().size(), 2) << "nothing of the key is shown but the dump";
}

// After TeButton3's install, an echo of function 0x10 with start register 20 and 8 registers
// writes the key file, even when a later request has changed the kind it arrives under. Both bytes
// of the start register count, so 276 (0x0114) is refused. A written file gets mode 0600 and
// empties the pending-key file.
TEST(V102Decoder, TheKeyInstallsOwnEchoWritesTheKeyFileWhateverTheKind) {
  const struct {
    const char* what;
    uint16_t startRegister;
    const char* thenClick; // a request sent after the install, whose kind the echo then arrives under
    bool written;
  } cases[] = {
      {"start register 20", 20, nullptr, true},
      {"under the diagnostics kind", 20, "TeButton19", true},
      {"under the session-key kind", 20, "TeButton5", true},
      {"start register 276, low byte 20: not the install's echo", 276, nullptr, false},
      {"start register 21", 21, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.showTab(2);
    // An old file of sixteen 0x11 bytes with mode 0644, so that a rewrite can be told apart from
    // no write.
    putKeyFile(rig.keyDir, QByteArray(16, '\x11'), 0644);
    sendAndReply(rig,
                 [&] {
                   rig.click("TeButton3");
                   if (c.thenClick) rig.click(c.thenClick);
                 },
                 withCrc(bytes({0xF7, 0x10, c.startRegister >> 8, c.startRegister & 0xFF, 0x00, 0x08})));
    rig.finishExchange();
    const QByteArray installed = bytesOf(rig.form.encryptor->keys().MasterKey);
    EXPECT_EQ(keyFileBytes(rig.keyDir), c.written ? installed : QByteArray(16, '\x11'));
    EXPECT_EQ(keyFileMode(rig.keyDir), c.written ? 0600u : 0644u);
    EXPECT_EQ(keyFileBytes(rig.keyDir, kPendingKeyFile).size(), c.written ? 0 : 16)
        << "an unconfirmed key stays where it was kept";
    EXPECT_TRUE(rig.errors.shown.isEmpty());
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
  }
}

// The same echo bytes as an install's, but arriving after a status read with no install sent.
TEST(V102Decoder, AnEchoWithoutAKeyInstallLeavesTheKeyFileAlone) {
  V102Rig rig;
  putKeyFile(rig.keyDir, QByteArray(16, '\x22'));
  const QByteArray echo = withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}));
  sendAndReply(rig, [&] { rig.click("TeButton11"); }, echo);
  rig.finishExchange();
  EXPECT_EQ(keyFileBytes(rig.keyDir), QByteArray(16, '\x22')) << "the zeros the key buffer holds at start";

  // Once confirmed, a repeated echo changes nothing either.
  rig.showTab(2);
  // A real install is confirmed first. The file is then read back into the key buffer, and the
  // same echo arrives again under the diagnostics kind; the file must stay as installed.
  sendAndReply(rig, [&] { rig.click("TeButton3"); }, echo);
  rig.finishExchange();
  const QByteArray installed = keyFileBytes(rig.keyDir);
  ASSERT_EQ(installed.size(), 16);
  sendAndReply(rig,
               [&] {
                 rig.click("TeButton6"); // reads the file back into the key buffer
                 rig.click("TeButton19");
               },
               echo);
  rig.finishExchange();
  EXPECT_EQ(keyFileBytes(rig.keyDir), installed);
}

// The key folder is removed between the install request and its echo, so writing the file fails.
// The error names masterkey.dat and the system's reason. The groups come back, the kind is
// rkStatus, RxCount is 0, and a later status read still decodes.
TEST(V102Decoder, AKeyFileThatCannotBeWrittenIsToldAndTheWindowGoesOn) {
  V102Rig rig;
  rig.showTab(2);
  sendAndReply(rig, [&] { rig.click("TeButton3"); }, withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08})));
  ASSERT_TRUE(QDir(rig.keyDir.path()).removeRecursively()); // the folder has gone
  rig.finishExchange();
  EXPECT_EQ(rig.errors.shown, QStringList({"masterkey.dat: No such file or directory"}));
  EXPECT_TRUE(rig.groupsEnabled());
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
  EXPECT_EQ(rig.form.state().RxCount, 0);

  rig.showTab(0);
  readStatus(rig);
  EXPECT_EQ(cell(rig, 1, 0), "  ТАВИР - 4И-00(01)");
}

// TeButton2 sends the diagnostics read. Whatever reply comes back, the groups are enabled again
// and the kind returns to rkStatus. Of these replies, only the stray write echo and exception 0x83
// add a text line after the dump.
TEST(V102Decoder, EveryReplyEnablesTheGroupsAndClearsTheKind) {
  const struct {
    const char* what;
    QByteArray reply;
    QString lastLine; // the dump alone unless an exception text follows
  } cases[] = {
      {"exception 0x90", withCrc(bytes({0xF7, 0x90, 0x07})), ""},
      {"encryptor refusal", withCrc(bytes({0xF7, 0xC1, 0x07})), ""},
      {"encryptor acknowledgement", withCrc(bytes({0xF7, 0x41, 0x05})), ""},
      {"an unknown function", withCrc(bytes({0xF7, 0x2B, 0x01, 0x02})), ""},
      {"a write echo to the diagnostics read: no answer to it", SimPanel::request(247, 0x06, 15, 1), "   : ОШИБКА."},
      {"exception 0x83", withCrc(bytes({0xF7, 0x83, 0x07})), "   : ОШИБКА. - [NEGATIVE ACKNOWLEDGE]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    sendAndReply(rig, [&] { rig.click("TeButton2"); }, c.reply);
    EXPECT_FALSE(rig.groupsEnabled()) << "gated: both groups off until its transaction ends";
    rig.finishExchange();
    EXPECT_TRUE(rig.groupsEnabled());
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
    const QString dump = "RX : " + hex(c.reply) + " ";
    EXPECT_EQ(rig.log().mid(1), c.lastLine.isEmpty() ? QStringList({dump}) : QStringList({dump, c.lastLine}));
  }
}

// The simulated panel answers with an exception. The 35-register read is sent by hand, and its
// kind is set to rkParameters, so the reply is decoded as a parameter read. The exception is
// logged, and ParamsLoading keeps its 1.
TEST(V102Decoder, AnExceptionToAParameterReadLeavesParamsLoadingSet) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Exception;
  rig.form.state().ParamsLoading = 1;
  rig.form.link().SendReadRegisters(reg::kAcknowledge1, 35);
  rig.form.state().RequestKind = v102::rkParameters;
  rig.finishExchange();
  EXPECT_EQ(rig.form.state().ParamsLoading, 1);
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА. - [SLAVE DEVICE FALUIRE]");
}

// decoder().add registers a row by function code and request kind. A reply reaches a row added for
// its kind only if no other row matches it, and kAnyKind rows take replies of their function that
// no other row claims.
TEST(V102Decoder, AModuleAddsTheRowsOfItsOwnRequests) {
  V102Rig rig;
  QList<QByteArray> parameters, anyWrite;
  rig.form.decoder().add(0x03, v102::rkParameters, [&](const ReplyView& r) {
    parameters << QByteArray(reinterpret_cast<const char*>(r.bytes), r.count);
  });
  rig.form.decoder().add(0x06, v102::ReplyDecoder::kAnyKind, [&](const ReplyView& r) {
    anyWrite << QByteArray(reinterpret_cast<const char*>(r.bytes), r.count);
  });
  // A two-register read under rkParameters reaches the added row as the whole reply frame.
  rig.form.link().SendReadRegisters(reg::kAcknowledge1, 2);
  rig.form.state().RequestKind = v102::rkParameters;
  rig.finishExchange();
  EXPECT_EQ(parameters, QList<QByteArray>({readReply(247, {0, 0})}));

  readStatus(rig); // a 03 reply of another kind goes to its own row
  EXPECT_EQ(parameters.size(), 1);
  EXPECT_EQ(cell(rig, 1, 0), "  ТАВИР - 4И-00(01)");

  rig.click("TeButton14"); // the device reset's echo: no row of its own, so the any-kind row
  rig.finishExchange();
  rig.pickPanelSpeed(4); // the speed echo keeps its own row
  rig.finishExchange();
  // Only the reset echo reached the any-kind row. The speed echo was still decoded by its own row,
  // as BaudCode 4 shows.
  EXPECT_EQ(anyWrite, QList<QByteArray>({SimPanel::request(247, 0x06, reg::kCommand, word::kDeviceReset)}));
  EXPECT_EQ(rig.form.state().BaudCode, 4);
}
