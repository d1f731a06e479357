/*
 * Reads up to a limit of bytes from a path and refuses anything but a regular file. It opens the
 * path without blocking and checks the type with fstat on that same descriptor. It then reads one
 * byte past the limit to tell a file that fits from one that is too long, and reports the case as
 * an outcome with a reason. Descriptor closes the file on every return path.
 */
#include "files/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir {

namespace {

// Returns a result with empty bytes, the given outcome and reason.
RegularFileRead failure(RegularFileRead::Outcome outcome, std::string reason) {
  RegularFileRead result;
  result.outcome = outcome;
  result.reason = std::move(reason);
  return result;
}

// Owns one descriptor and closes it once. Copying is deleted so that no second owner closes it
// again. A negative value from a failed open is never closed.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

} // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::size_t limit) {
  using Outcome = RegularFileRead::Outcome;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer;
  // O_NOCTTY: a terminal device must not become the program's terminal.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return failure(Outcome::CannotOpen, std::strerror(errno));
  struct stat info {};
  // fstat on the open descriptor checks the file actually opened, not whatever the path names by
  // now.
  if (::fstat(fd.get(), &info) != 0) return failure(Outcome::ReadFailed, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failure(Outcome::NotRegular, "not a regular file");

  RegularFileRead result;
  // For example, with limit 4: a 5-byte file fills all 5 wanted bytes, got 5 > 4, so the result is
  // TooLong holding the first 4. A 4-byte file reads 4, then gets 0 at end of file, so the result
  // is Read.
  const std::size_t wanted = limit + 1; // one byte more tells the file is too long
  result.bytes.resize(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(fd.get(), result.bytes.data() + got, wanted - got);
    // A read interrupted by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(Outcome::ReadFailed, std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) {
    result.bytes.resize(limit);
    result.outcome = Outcome::TooLong;
    result.reason = "file too long";
    return result;
  }
  result.bytes.resize(got);
  result.outcome = Outcome::Read;
  return result;
}

} // namespace tavir
