// Interoperability with an independent MODBUS implementation: a libmodbus RTU
// server on one pseudo-terminal, the program on another, a null-modem thread
// between them.
#include "test_real_line.h"

#include <QTableWidget>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace tavir;
using namespace tavir::test;

namespace {

// openpty creates the pair, and the master is made raw so the relay passes bytes through
// unaltered. If openpty fails, path stays empty, which the test asserts on.
struct PtyPair {
  PtyPair() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      path = name;
      termios t{};
      tcgetattr(master, &t);
      cfmakeraw(&t);
      tcsetattr(master, TCSANOW, &t);
    }
  }
  ~PtyPair() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  int master = -1, slave = -1;
  std::string path;
};

// Copies bytes both ways between the two masters until stopped.
class NullModem {
public:
  // The thread starts from the initializer list. Members are initialized in declaration order, and
  // stop_ is declared before thread_, so run never reads an uninitialized flag.
  NullModem(int a, int b) : thread_([this, a, b] { run(a, b); }) {}
  ~NullModem() {
    stop_ = true;
    thread_.join();
  }

private:
  void run(int a, int b) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[512];
    while (!stop_) {
      // The 50 ms timeout lets the loop notice stop_ within about that time. A timeout or a poll
      // error simply retries.
      if (poll(fds, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        // A failed write ends the relay thread. A read that returns nothing is skipped.
        if (n > 0 && ::write(fds[1 - i].fd, buf, static_cast<size_t>(n)) < 0) return;
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A libmodbus RTU slave at address 247 answering from its own register table.
class LibmodbusServer {
public:
  explicit LibmodbusServer(const std::string& device) {
    ctx_ = modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1);
    // The mapping has 200 holding registers and no coils, discrete inputs or input registers.
    map_ = modbus_mapping_new(0, 0, 200, 0);
    modbus_set_slave(ctx_, 247);
    ok_ = ctx_ && map_ && modbus_connect(ctx_) == 0;
    // When setup fails no thread is started, which is why the destructor checks joinable.
    if (!ok_) return;
    // A 100 ms indication timeout makes modbus_receive return regularly, so run can see stop_.
    modbus_set_indication_timeout(ctx_, 0, 100000);
    thread_ = std::thread([this] { run(); });
  }
  ~LibmodbusServer() {
    // The thread is stopped and joined before the context is closed and freed, because run uses
    // ctx_ and map_.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (ctx_) {
      modbus_close(ctx_);
      modbus_free(ctx_);
    }
    if (map_) modbus_mapping_free(map_);
  }
  bool ok() const { return ok_; }
  uint16_t* registers() { return map_->tab_registers; }

private:
  void run() {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_) {
      const int n = modbus_receive(ctx_, query);
      if (n > 0) modbus_reply(ctx_, query, n, map_);
    }
  }
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace

TEST(Interop, LibmodbusServerAnswersReadsAndTakesWrites) {
  PtyPair program, server;
  ASSERT_FALSE(program.path.empty());
  ASSERT_FALSE(server.path.empty());
  // The relay links the two masters. The program and the server each open their slave path by
  // name.
  NullModem wire(program.master, server.master);
  LibmodbusServer modbus(server.path);
  ASSERT_TRUE(modbus.ok());
  uint16_t* regs = modbus.registers();
  regs[0] = 10;     // variant -04
  regs[4] = 131;    // loop 2 being armed
  regs[7] = 0x0300; // ПЦН-НОРМА and ПЦН-ВНИМАНИЕ closed
  regs[12] = 0x0001;

  RealLineWindow w(QString::fromStdString(program.path));
  w.click("BUTT_A1");
  // If the wait fails, the whole log is printed to show where the exchange stopped.
  ASSERT_TRUE(w.waitForLastLine("   : ОК.")) << w.log().join('\n').toStdString();
  auto cell = [&](const char* g, int r) { return w.form.findChild<QTableWidget*>(g)->item(r, 2)->text(); };
  EXPECT_EQ(cell("StatusGrid_A", 0), "  ТАВИР-4И(-04)");
  EXPECT_EQ(cell("StatusGrid_A", 2), "  постановка в деж.р.");
  EXPECT_EQ(cell("StatusGrid_A", 8), "  ОХР.-600МС");
  EXPECT_EQ(cell("StatusGrid_B", 1), "  замкн.");
  EXPECT_EQ(cell("StatusGrid_B", 2), "  разомкн.");

  w.click("BUTT_X4A");
  ASSERT_TRUE(w.waitForLastLine("   : ОК."));
  // The expected frame is a single-register write of 1 to register 0x13 (19) at address F7 (247).
  // The server stores the value on its own thread, so the test waits for regs[19] to change.
  EXPECT_EQ(w.log()[0], "TX : F7 06 00 13 00 01 AD 59 ");
  EXPECT_TRUE(w.waitFor([&] { return regs[19] == 1; }));
}
