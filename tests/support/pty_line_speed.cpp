// The kernel's termios2 carries any speed as a number; its header cannot
// share a file with <termios.h>, hence a file of its own.
#include "pty_line_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tavir {

int PtyLineSpeed(int fd) {
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return 0;
  return static_cast<int>(t.c_ospeed);
}

bool SetPtyLineSpeed(int fd, int baud) {
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag = (t.c_cflag & ~CBAUD) | BOTHER;
  t.c_cflag &= ~(CBAUD << IBSHIFT); // the input speed follows the output speed
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(baud);
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

} // namespace tavir
