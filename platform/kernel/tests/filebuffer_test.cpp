// Buffered DOS handles: reads and writes through the handle's buffer, the
// flushes the rules ask for, failures at a flush, and a second opener.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

namespace {

using BufferedHandles = ScratchDrive;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

DosHandle openHolding(const char* path, unsigned share = DOS_SHARE_EXCLUSIVE) {
  DosHandle h = dosOpen(path, DOS_OPEN_READWRITE | share);
  EXPECT_GE(h, 0);
  EXPECT_EQ(dosSetBuffering(h, DOS_BUFFER_READS | DOS_BUFFER_WRITES), 0);
  return h;
}

std::string readAt(DosHandle h, int32_t at, uint32_t n) {
  std::string out(n, '\0');
  EXPECT_EQ(dosSeek(h, at, DOS_SEEK_SET), at);
  int32_t got = dosRead(h, out.data(), n);
  out.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return out;
}

}  // namespace

// Small reads, seeks back and forth, reads across the buffer's edge and
// past it, and reads longer than the buffer all give the file's bytes; so
// do reads after jumps, and reads that run on from them, skip a little or
// ask for more than a jump's refill, as a walk over a file laid out the
// other way round reads.
TEST_F(BufferedHandles, ReadsFromAnywhereGiveTheFilesBytes) {
  const std::string data = pattern(300000);
  writeHost("big.dat", data);
  DosHandle h = dosOpen("D:\\BIG.DAT", DOS_OPEN_READ | DOS_SHARE_EXCLUSIVE);
  ASSERT_GE(h, 0);
  ASSERT_EQ(dosSetBuffering(h, DOS_BUFFER_READS), 0);
  struct Case {
    int32_t at;
    uint32_t n;
  };
  std::vector<Case> reads = {Case{0, 1},         Case{1, 31},        Case{40000, 5},      Case{10, 10},
                             Case{65530, 20},    Case{65536, 1},     Case{100, 200000},   Case{299990, 50},
                             Case{300000, 4},    Case{12345, 70000}, Case{150000, 4000},  Case{154000, 200},
                             Case{154300, 3000}, Case{160000, 9000}, Case{100000, 65535}, Case{165535, 1},
                             Case{1000, 4097},   Case{299000, 1000}, Case{200000, 65536}, Case{0, 300000}};
  for (int32_t row = 0; row < 40; ++row)  // 22-byte records, 5 columns of 60,000 bytes
    for (int32_t column = 0; column < 5; ++column) reads.push_back({column * 60000 + row * 22, 22});
  for (Case c : reads) {
    SCOPED_TRACE(testing::Message() << c.at << " " << c.n);
    EXPECT_EQ(readAt(h, c.at, c.n), data.substr(static_cast<size_t>(c.at), c.n));
    EXPECT_EQ(dosSeek(h, 0, DOS_SEEK_CUR), std::min<int32_t>(c.at + static_cast<int32_t>(c.n), 300000));
  }
  EXPECT_EQ(dosSeek(h, -10, DOS_SEEK_END), 299990);
  EXPECT_EQ(dosSeek(h, -300001, DOS_SEEK_END), -1);  // before the start: refused
  EXPECT_EQ(lastDosError(), DOSERR_INVALID_FUNCTION);
  EXPECT_EQ(dosSeek(h, 0, DOS_SEEK_CUR), 299990);
  EXPECT_EQ(dosFileLength(h), 300000);
  EXPECT_EQ(dosClose(h), 0);
}

// Without held writes a write goes to the file at once, and what the
// buffer already holds of those bytes reads back new.
TEST_F(BufferedHandles, WritesGoThroughAndTheBufferKeepsUp) {
  writeHost("doc.txt", pattern(1000));
  DosHandle h = dosOpen("D:\\DOC.TXT", DOS_OPEN_READWRITE | DOS_SHARE_EXCLUSIVE);
  ASSERT_EQ(dosSetBuffering(h, DOS_BUFFER_READS), 0);
  EXPECT_EQ(readAt(h, 0, 10), pattern(10));
  ASSERT_EQ(dosSeek(h, 3, DOS_SEEK_SET), 3);
  EXPECT_EQ(dosWrite(h, "XYZ", 3), 3);
  EXPECT_EQ(readHost("doc.txt").substr(0, 7), pattern(10).substr(0, 3) + "XYZ" + pattern(10).substr(6, 1));
  EXPECT_EQ(readAt(h, 0, 7), readHost("doc.txt").substr(0, 7));
  ASSERT_EQ(dosSeek(h, 0, DOS_SEEK_END), 1000);
  EXPECT_EQ(dosWrite(h, "end", 3), 3);  // past what the buffer holds
  EXPECT_EQ(readAt(h, 998, 5), readHost("doc.txt").substr(998));
  EXPECT_EQ(dosClose(h), 0);
}

// Held bytes stay out of the file until a flush: an explicit one, a seek
// that leaves the buffer, a size query, a full buffer, close. A seek inside
// the buffer sends nothing.
TEST_F(BufferedHandles, HeldWritesReachTheFileWhenTheRulesSay) {
  writeHost("out.dat", "");
  DosHandle h = openHolding("D:\\OUT.DAT");
  ASSERT_EQ(dosWrite(h, "abcdef", 6), 6);
  EXPECT_EQ(readHost("out.dat"), "");
  ASSERT_EQ(dosSeek(h, 2, DOS_SEEK_SET), 2);  // inside: nothing goes out
  EXPECT_EQ(readHost("out.dat"), "");
  char two[2];
  EXPECT_EQ(dosRead(h, two, 2), 2);  // the held bytes read back
  EXPECT_EQ(std::string(two, 2), "cd");
  EXPECT_EQ(dosFlush(h), 0);
  EXPECT_EQ(readHost("out.dat"), "abcdef");

  ASSERT_EQ(dosSeek(h, 6, DOS_SEEK_SET), 6);
  ASSERT_EQ(dosWrite(h, "gh", 2), 2);
  ASSERT_EQ(dosSeek(h, 200000, DOS_SEEK_SET), 200000);  // leaves the buffer
  EXPECT_EQ(readHost("out.dat"), "abcdefgh");

  ASSERT_EQ(dosSeek(h, 8, DOS_SEEK_SET), 8);
  ASSERT_EQ(dosWrite(h, "ij", 2), 2);
  EXPECT_EQ(dosFileLength(h), 10);  // the size counts the held bytes
  EXPECT_EQ(readHost("out.dat"), "abcdefghij");

  ASSERT_EQ(dosWrite(h, "kl", 2), 2);
  EXPECT_EQ(dosSeek(h, 0, DOS_SEEK_END), 12);
  const std::string big = pattern(70000);  // more than the buffer
  ASSERT_EQ(dosWrite(h, big.data(), static_cast<uint32_t>(big.size())), 70000);
  EXPECT_EQ(readHost("out.dat"), "abcdefghijkl" + big);

  ASSERT_EQ(dosWrite(h, "mn", 2), 2);
  EXPECT_EQ(dosClose(h), 0);
  EXPECT_EQ(readHost("out.dat"), "abcdefghijkl" + big + "mn");
}

// Many small held writes come out in order, whatever the buffer's edges.
TEST_F(BufferedHandles, SmallHeldWritesCrossTheBuffersEdges) {
  writeHost("out.dat", "");
  DosHandle h = openHolding("D:\\OUT.DAT");
  const std::string data = pattern(250000);
  for (size_t at = 0; at < data.size(); at += 37) {
    std::string piece = data.substr(at, 37);
    ASSERT_EQ(dosWrite(h, piece.data(), static_cast<uint32_t>(piece.size())), static_cast<int32_t>(piece.size()));
  }
  EXPECT_EQ(readAt(h, 1000, 100), data.substr(1000, 100));
  EXPECT_EQ(dosClose(h), 0);
  EXPECT_EQ(readHost("out.dat"), data);
}

// A disk that fills while held bytes go out: the write that sent them out
// fails, or the flush or close; a seek that sent them out succeeds, and the
// next write reports it. Every later write and the close report it again,
// and what fitted is in the file.
TEST_F(BufferedHandles, ADiskFillingAtAFlushIsReportedThereAndAfter) {
  unsigned handles = dosOpenHandleCount();
  enum class Trigger { FLUSH, FULL_BUFFER, SEEK, CLOSE };
  for (Trigger t : {Trigger::FLUSH, Trigger::FULL_BUFFER, Trigger::SEEK, Trigger::CLOSE}) {
    SCOPED_TRACE(static_cast<int>(t));
    writeHost("full.dat", "");
    DosHandle h = openHolding("D:\\FULL.DAT");
    faults().writeBytesLeft = 10;
    ASSERT_EQ(dosWrite(h, "0123456789abcdef", 16), 16);  // held: nothing written yet
    switch (t) {
      case Trigger::FLUSH:
        EXPECT_EQ(dosFlush(h), -1);
        EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
        break;
      case Trigger::FULL_BUFFER: {
        const std::string big(70000, 'x');
        EXPECT_EQ(dosWrite(h, big.data(), static_cast<uint32_t>(big.size())), -1);
        EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
        break;
      }
      case Trigger::SEEK: EXPECT_EQ(dosSeek(h, 100000, DOS_SEEK_SET), 100000); break;
      case Trigger::CLOSE:
        EXPECT_EQ(dosClose(h), -1);
        EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
        break;
    }
    if (t != Trigger::CLOSE) {
      EXPECT_EQ(dosWrite(h, "x", 1), -1);
      EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
      EXPECT_EQ(dosFlush(h), -1);
      EXPECT_EQ(dosClose(h), -1);
      EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
    }
    clearFaults();
    EXPECT_EQ(readHost("full.dat"), "0123456789");
    EXPECT_EQ(dosOpenHandleCount(), handles);  // a failed close still gives the handle back
  }
}

TEST_F(BufferedHandles, ARefusedWriteAtAFlushIsAnAccessFailure) {
  writeHost("ro.dat", "");
  DosHandle h = openHolding("D:\\RO.DAT");
  ASSERT_EQ(dosWrite(h, "abc", 3), 3);
  faults().refuseWrites = true;
  EXPECT_EQ(dosFlush(h), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  clearFaults();
  EXPECT_EQ(dosWrite(h, "d", 1), -1);  // the lost bytes are not forgotten
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dosClose(h), -1);
  EXPECT_EQ(readHost("ro.dat"), "");
}

// A second handle on the file (sharing allows it here) sees the bytes the
// first one holds, and from then on each sees the other's writes at once.
TEST_F(BufferedHandles, ASecondOpenerSeesTheHeldBytes) {
  writeHost("shared.dat", "");
  DosHandle writer = openHolding("D:\\SHARED.DAT", DOS_SHARE_DENY_NONE);
  ASSERT_EQ(dosWrite(writer, "hello", 5), 5);
  DosHandle reader = dosOpen("D:\\SHARED.DAT", DOS_OPEN_READ | DOS_SHARE_DENY_NONE);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(dosSetBuffering(reader, DOS_BUFFER_READS), 0);
  EXPECT_EQ(readAt(reader, 0, 10), "hello");
  ASSERT_EQ(dosWrite(writer, ", world", 7), 7);
  EXPECT_EQ(readHost("shared.dat"), "hello, world");
  EXPECT_EQ(readAt(reader, 5, 10), ", world");
  EXPECT_EQ(dosClose(reader), 0);
  EXPECT_EQ(dosClose(writer), 0);
}

// An exclusive handle stays exclusive with its buffer: a second open is
// refused, and a create empties nothing.
TEST_F(BufferedHandles, SharingRulesStay) {
  writeHost("mine.dat", "");
  DosHandle h = openHolding("D:\\MINE.DAT");
  ASSERT_EQ(dosWrite(h, "held", 4), 4);
  EXPECT_EQ(dosOpen("D:\\MINE.DAT", DOS_OPEN_READ | DOS_SHARE_DENY_NONE), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_SHARING_VIOLATION);
  EXPECT_EQ(dosCreate("D:\\MINE.DAT"), DOS_INVALID_HANDLE);
  EXPECT_EQ(dosClose(h), 0);
  EXPECT_EQ(readHost("mine.dat"), "held");
}

// A time set on the file stays: held bytes go out before it is set.
TEST_F(BufferedHandles, TheFileTimeIsSetAfterTheHeldBytes) {
  writeHost("t.dat", "");
  DosHandle h = openHolding("D:\\T.DAT");
  ASSERT_EQ(dosWrite(h, "data", 4), 4);
  uint16_t date = (14 << 9) | (3 << 5) | 7, time = (21 << 11) | (5 << 5);
  ASSERT_EQ(dosSetFileTime(h, date, time), 0);
  EXPECT_EQ(dosClose(h), 0);
  DosFindData found;
  ASSERT_EQ(dosFindFirst("D:\\T.DAT", 0, &found), 0);
  EXPECT_EQ(found.date, date);
  EXPECT_EQ(found.time, time);
  EXPECT_EQ(found.size, 4u);
  dosFindClose(&found);
}

// A listing gives the size of what was written, held or not.
TEST_F(BufferedHandles, AListingCountsTheHeldBytes) {
  writeHost("l.dat", "");
  DosHandle h = openHolding("D:\\L.DAT");
  ASSERT_EQ(dosWrite(h, "12345", 5), 5);
  DosFindData found;
  ASSERT_EQ(dosFindFirst("D:\\L.DAT", 0, &found), 0);
  EXPECT_EQ(found.size, 5u);
  dosFindClose(&found);
  EXPECT_EQ(dosClose(h), 0);
}
