// A link on a virtual clock and a scripted port, with recorders in place of
// the window: what the link logs, shows and touches can be read back.
#pragma once
#include "edition_v103_01/transaction_rules_v103_01.h"
#include "link/crc.h"
#include "link/modbus_link.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/scripted_port.h"
#include "platform/virtual_clock.h"

#include <QHash>
#include <QStringList>
#include <map>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "{";
  for (const auto& s : l) *os << '"' << s.toStdString() << "\", ";
  *os << "}";
}

namespace tavir::test {

class RecordingLog : public ExchangeLog {
public:
  void setColor(LogColor c) override { color = c; }
  void clear() override { lines.clear(); }
  void add(const QString& line) override { lines.append(line); }
  void deleteLast() override {
    if (!lines.isEmpty()) lines.removeLast();
  }
  QStringList lines{QStringLiteral("TX :"), QStringLiteral("RX :")};
  LogColor color = LogColor::Navy;
};

class RecordingPanels : public StatusPanels {
public:
  void setPanel(int i, const QString& t) override { texts[i] = t; }
  QString panel(int i) const override { return texts.value(i); }
  QHash<int, QString> texts;
};

// The link's events as they came, and what a window would show of them.
class RecordingEvents : public LinkEvents {
public:
  void deviceAddressChanged(uint8_t a) override { addresses.push_back(a); }
  void pcSpeedChanged(uint8_t code) override { pcSpeeds.push_back(code); }
  void searchProgress(uint8_t a) override { progress.push_back(a); }
  void searchEnded(SearchEnd how) override { searchEnds.push_back(how); }
  void sequenceEnded(uint8_t mode) override { sequencesEnded.push_back(mode); }
  std::vector<uint8_t> addresses, pcSpeeds, progress, sequencesEnded;
  std::vector<SearchEnd> searchEnds;
};

// Appends the CRC to a frame, low byte first.
inline QByteArray withCrc(QByteArray frame) {
  const uint16_t crc = Crc16Modbus(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
  frame.append(static_cast<char>(crc & 0xFF));
  frame.append(static_cast<char>(crc >> 8));
  return frame;
}

inline QByteArray bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(static_cast<char>(v));
  return b;
}

// A function-03 reply carrying the given registers.
inline QByteArray readReply(uint8_t address, const std::vector<uint16_t>& regs) {
  QByteArray f = bytes({address, 0x03, static_cast<int>(2 * regs.size())});
  for (uint16_t r : regs) {
    f.append(static_cast<char>(r >> 8));
    f.append(static_cast<char>(r & 0xFF));
  }
  return withCrc(f);
}

inline QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

struct LinkRig {
  // The link of edition V1.03-01 unless a test gives the rules of another.
  using Rules = std::function<std::unique_ptr<TransactionRules>(LinkState&, StatusPanels&)>;
  explicit LinkRig(const Rules& rules = [](LinkState&, StatusPanels&) {
    return std::make_unique<TransactionRulesV10301>();
  })
      : port(clock), link(state, clock, port, {log, panels, events, question}, rules(state, panels)) {
    state.DeviceAddress = 247;
    state.BaudCode = 3;
  }
  // Replies to the last request after delayMs, as one piece.
  void replyAfter(long long delayMs, const QByteArray& reply) {
    clock.callAfter(delayMs, [this, reply] { port.deliver(reply); });
  }

  VirtualClock clock;
  ScriptedPort port;
  RecordingLog log;
  RecordingPanels panels;
  RecordingEvents events;
  FixedAnswerQuestionBox question{true};
  LinkState state;
  ModbusLink link;
};

} // namespace tavir::test
