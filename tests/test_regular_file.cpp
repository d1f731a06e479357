// Small files read by the programs: whatever shape a path has, the read ends
// at once with a plain outcome.
#include "files/regular_file.h"

#include <QTemporaryDir>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tavir;
using Outcome = RegularFileRead::Outcome;

namespace {

// Writes bytes in binary mode to a file named name inside dir and returns its path; the unnamed
// stream is destroyed at the end of the statement, which flushes and closes it before the path is
// used.
std::string makeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

} // namespace

TEST(RegularFile, EachShapeOfPathEndsWithItsOutcome) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string fifo = dir.filePath("fifo").toStdString();
  // Nobody ever opens this FIFO for writing, so a reader that tried to read it would wait; its
  // case expects NotRegular instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkToDevice = dir.filePath("zero-link").toStdString();
  ASSERT_EQ(::symlink("/dev/zero", linkToDevice.c_str()), 0);
  const std::string four = makeFile(dir, "four", "abcd");
  const std::string linkToFile = dir.filePath("four-link").toStdString();
  // This link points at the four-byte file, and its case expects the link to be followed and read
  // like the file itself.
  ASSERT_EQ(::symlink(four.c_str(), linkToFile.c_str()), 0);

  struct Case {
    const char* what;
    std::string path;
    Outcome outcome;
    std::string bytes;
  } cases[] = {
      {"shorter than the limit", makeFile(dir, "three", "abc"), Outcome::Read, "abc"},
      {"exactly the limit", four, Outcome::Read, "abcd"},
      {"one byte past the limit", makeFile(dir, "five", "abcde"), Outcome::TooLong, "abcd"},
      {"empty", makeFile(dir, "empty", ""), Outcome::Read, ""},
      {"a link to a regular file", linkToFile, Outcome::Read, "abcd"},
      {"a FIFO nobody writes", fifo, Outcome::NotRegular, ""},
      {"a device without end", "/dev/zero", Outcome::NotRegular, ""},
      {"a link to a device", linkToDevice, Outcome::NotRegular, ""},
      {"a folder", dir.path().toStdString(), Outcome::NotRegular, ""},
      {"missing", dir.filePath("missing").toStdString(), Outcome::CannotOpen, ""},
  };
  for (const Case& c : cases) {
    // With a limit of 4, "abcd" is Read, while "abcde" is TooLong and keeps only the first four
    // bytes, "abcd".
    const RegularFileRead read = ReadRegularFile(c.path, 4);
    EXPECT_EQ(read.outcome, c.outcome) << c.what;
    EXPECT_EQ(read.bytes, c.bytes) << c.what;
    // The reason text is empty exactly when the outcome is Read, and every other outcome must
    // carry one.
    EXPECT_EQ(read.reason.empty(), c.outcome == Outcome::Read) << c.what;
  }
}

TEST(RegularFile, AFileItsReaderMayNotReadCannotBeOpened) {
  // The superuser ignores mode bits, so a mode-0 file would still open and the expectation below
  // would not hold.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  QTemporaryDir dir;
  const std::string path = makeFile(dir, "locked", "abc");
  // Mode 0 removes every permission, so the open is expected to end in CannotOpen.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  EXPECT_EQ(ReadRegularFile(path, 4).outcome, Outcome::CannotOpen);
}
