// Reading a small file the user or another program put in our way (a firmware
// image, a port list, a key) without letting its shape hang or exhaust the
// program: a FIFO would block the window's thread on open or read, a device
// such as /dev/zero never ends, and a huge file would be read whole into
// memory. Only a regular file is read, and never past what the caller can use.
#pragma once
#include <cstddef>
#include <string>

namespace tavir {

struct RegularFileRead {
  enum class Outcome {
    Read,       // the whole file, at most the limit
    CannotOpen, // missing, no permission...: reason holds the system's words
    NotRegular, // a FIFO, a device, a folder, a socket (links are followed)
    ReadFailed, // opened, but reading it failed: reason holds the system's words
    TooLong,    // more bytes than the limit: bytes holds the first limit of them
  };
  Outcome outcome = Outcome::CannotOpen;
  std::string bytes;
  std::string reason; // a short English reason, for every outcome but Read

  bool ok() const { return outcome == Outcome::Read; }
};

// Opens path without blocking, takes it only when it is a regular file and
// reads at most limit bytes of it, plus one to tell whether there is more.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t limit);

} // namespace tavir
