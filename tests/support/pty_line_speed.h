// The line speed on a pseudo-terminal, in bit/s, as the two ends see it. On
// Linux a query on the master side answers with the slave side's settings,
// so the simulator reads there the speed the program set on its port.
#pragma once

namespace tavir {

// The speed the slave side sends at; 0 when it cannot be read.
int PtyLineSpeed(int fd);
// Sets both directions of the terminal behind fd to baud, any value (14400
// has no standard constant); false when refused.
bool SetPtyLineSpeed(int fd, int baud);

} // namespace tavir
