/*
 * Runs the same stream tests against a file on disk and a file in memory, so both must agree on
 * encoding, positions and refusals. The fixture creates a fresh file of the chosen kind for each
 * test, and reads and writes on it share one position, which is why tests seek back before reading
 * what they wrote. A refused operation leaves position, content and output value untouched. The
 * last test compares long random sequences with a simple vector model.
 */
#include "toolslib/StreamCases.h"
#include "toolslib/StreamFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace TAVRO::Test {
namespace {

using TAVRO::Tools::IDataStreamRead;
using TAVRO::Tools::IDataStreamWrite;

class StreamTest : public EitherDataFile {};

TEST_P(StreamTest, EveryOverloadWritesItsEncodingAndReadsItBack) {
    // Both references name the same object, so writing through one moves the position seen through
    // the other.
    IDataStreamWrite& out = *file_;
    IDataStreamRead& in = *file_;
    std::vector<unsigned char> expected;
    for (const StreamCase& c : AllStreamCases()) {
        ASSERT_TRUE(c.write(out)) << c.name;
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(out.GetPosition(), expected.size()) << c.name;
    }
    EXPECT_EQ(out.Length(), expected.size());

    ASSERT_TRUE(file_->Seek(0, 0));
    std::vector<unsigned char> written(expected.size());
    ASSERT_TRUE(in.ReadBuffer(written.data(), static_cast<unsigned>(written.size())));
    EXPECT_EQ(written, expected);

    ASSERT_TRUE(file_->Seek(0, 0));
    unsigned position = 0;
    for (const StreamCase& c : AllStreamCases()) {
        bool matches = false;
        EXPECT_TRUE(c.read(in, matches)) << c.name;
        EXPECT_TRUE(matches) << c.name;
        position += static_cast<unsigned>(c.bytes.size());
        EXPECT_EQ(in.GetPosition(), position) << c.name;
    }
    int more = 7;
    EXPECT_FALSE(in.Read(more));
    EXPECT_EQ(more, 7);
}

// One byte short of each value: the read fails, moves nothing and leaves the value as it was.
TEST_P(StreamTest, ReadingPastTheEndFailsAndConsumesNothing) {
    for (const StreamCase& c : AllStreamCases()) {
        ASSERT_TRUE(file_->Reset());
        // Fill expects an empty file, hence the Reset before it. For a one-byte value nothing is
        // written at all, and the read starts at the end of an empty file.
        Fill(std::vector<unsigned char>(c.bytes.size() - 1, 0xEE));
        bool matches = false;
        EXPECT_FALSE(c.read(*file_, matches)) << c.name;
        // After a failed read, matches reports that the output kept its earlier value, not that
        // the expected value was read.
        EXPECT_TRUE(matches) << c.name << ": out-parameter changed";
        EXPECT_EQ(file_->GetPosition(), 0u) << c.name;
    }
}

TEST_P(StreamTest, StringLongerThanTheRestIsRefusedWithoutConsuming) {
    // Three bytes follow the length, so 4 is the smallest length that is too long. At 0xFFFFFFFF,
    // adding the 4 prefix bytes in 32 bits would wrap to 3 and seem to fit.
    for (uint32_t length : {4u, 1000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(file_->Reset());
        ASSERT_TRUE(file_->Write(length));
        ASSERT_TRUE(file_->WriteBuffer("abc", 3));
        ASSERT_TRUE(file_->Seek(0, 0));
        std::string out = "untouched";
        EXPECT_FALSE(file_->Read(out)) << length;
        EXPECT_EQ(out, "untouched");
        EXPECT_EQ(file_->GetPosition(), 0u);
    }
}

TEST_P(StreamTest, BoolBytesOtherThanZeroOrOneAreRefused) {
    Fill({0x02, 0x01});
    bool value = false;
    EXPECT_FALSE(file_->Read(value));
    EXPECT_FALSE(value);
    EXPECT_EQ(file_->GetPosition(), 0u);
}

TEST_P(StreamTest, UnsignedLongAbove32BitsIsRefusedAndNothingWritten) {
    ASSERT_TRUE(file_->Write(1u));
    // An unsigned long is stored in four bytes, so cutting these values down would write 0 and
    // 0xFFFFFFFF without notice. The loop needs a platform where the type has 64 bits.
    for (unsigned long tooLarge : {0x100000000ul, ULONG_MAX}) {
        EXPECT_FALSE(file_->Write(tooLarge));
        EXPECT_EQ(file_->GetPosition(), 4u);
        EXPECT_EQ(file_->Length(), 4u);
    }
    EXPECT_TRUE(file_->Write(0xFFFFFFFFul));
    EXPECT_EQ(file_->Length(), 8u);
}

TEST_P(StreamTest, NullBuffersAreRefusedAndEmptyOnesAccepted) {
    EXPECT_FALSE(file_->WriteBuffer(nullptr, 1));
    // A null pointer with a count of zero is accepted, so callers can pass the data pointer of an
    // empty vector without a check of their own.
    EXPECT_TRUE(file_->WriteBuffer(nullptr, 0));
    EXPECT_EQ(file_->Length(), 0u);
    Fill({1, 2});
    EXPECT_FALSE(file_->ReadBuffer(nullptr, 1));
    EXPECT_TRUE(file_->ReadBuffer(nullptr, 0));
    EXPECT_EQ(file_->GetPosition(), 0u);
}

TEST_P(StreamTest, SeekMovesWithinTheContentOnly) {
    Fill({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct SeekCase {
        unsigned from;
        unsigned position;
        int origin;
        bool ok;
        unsigned after;
    };
    // Origin 0 counts from the start, 1 forward from the current position and 2 backward from the
    // end: with 10 bytes, {0, 4, 2} gives 10 - 4 = 6. Landing exactly on the end is allowed, but
    // {2, 9, 1} would reach 11, so it is refused and the position stays at 2.
    const SeekCase cases[] = {
        {0, 10, 0, true, 10}, {0, 11, 0, false, 0}, {2, 3, 1, true, 5},   {2, 8, 1, true, 10},
        {2, 9, 1, false, 2},  {0, 0, 2, true, 10},  {0, 4, 2, true, 6},   {0, 10, 2, true, 0},
        {3, 11, 2, false, 3}, {3, 0, 3, false, 3},  {3, 0, -1, false, 3},
    };
    for (const SeekCase& c : cases) {
        ASSERT_TRUE(file_->Seek(c.from, 0));
        EXPECT_EQ(file_->Seek(c.position, c.origin), c.ok)
            << c.from << " " << c.position << " " << c.origin;
        EXPECT_EQ(file_->GetPosition(), c.after) << c.from << " " << c.position << " " << c.origin;
    }
    EXPECT_EQ(file_->Length(), 10u);

    ASSERT_TRUE(file_->Seek(4, 0));
    ASSERT_TRUE(file_->Write(0xAABBCCDDu)); // overwrites 4..7
    EXPECT_EQ(file_->Length(), 10u);
    ASSERT_TRUE(file_->Seek(8, 0));
    ASSERT_TRUE(file_->Write(0x11223344u)); // overwrites 8, 9 and extends by 2
    EXPECT_EQ(file_->Length(), 12u);
    ASSERT_TRUE(file_->MoveBegin());
    std::vector<unsigned char> all(12);
    ASSERT_TRUE(file_->ReadBuffer(all.data(), 12));
    EXPECT_EQ(all, (std::vector<unsigned char>{0, 1, 2, 3, 0xDD, 0xCC, 0xBB, 0xAA, 0x44, 0x33, 0x22,
                                               0x11}));
}

// Random seeks, writes and reads of every size, small ones within the buffer and large ones
// past it, checked step by step against a plain byte vector.
TEST_P(StreamTest, InterleavedSeeksWritesAndReadsMatchAPlainModel) {
    // The fixed seed repeats the same sequence in each run, so the step number printed on a
    // failure can be reached again.
    std::mt19937 random(20240611);
    std::vector<unsigned char> model;
    size_t position = 0;
    // Of 100 rolls, 2 give sizes up to three times the buffer, 8 give up to 4096 bytes and 90 give
    // 1 to 16. Small steps mostly stay inside the buffer, while the rare large ones force it to be
    // emptied or bypassed.
    auto pickSize = [&]() -> size_t {
        unsigned roll = random() % 100;
        if (roll < 2) {
            return 1 + random() % (3 * TAVRO::Tools::CDataFile::kBufferSize);
        }
        if (roll < 10) {
            return 1 + random() % 4096;
        }
        return 1 + random() % 16;
    };
    for (int step = 0; step < 3000; ++step) {
        unsigned op = random() % 10;
        if (op < 2) {
            // Targets run up to two past the end, so some seeks must fail; in an empty file only 0
            // succeeds.
            size_t target = random() % (model.size() + 3);
            bool ok = target <= model.size();
            ASSERT_EQ(file_->Seek(static_cast<unsigned>(target), 0), ok) << step;
            if (ok) {
                position = target;
            }
        } else if (op < 6) {
            std::vector<unsigned char> bytes(pickSize());
            for (auto& b : bytes) {
                b = static_cast<unsigned char>(random());
            }
            ASSERT_TRUE(file_->WriteBuffer(bytes.data(), static_cast<unsigned>(bytes.size())));
            // The model grows only when a write ends beyond its end; an overwrite inside the
            // content keeps the length.
            if (position + bytes.size() > model.size()) {
                model.resize(position + bytes.size());
            }
            std::copy(bytes.begin(), bytes.end(), model.begin() + position);
            position += bytes.size();
        } else {
            size_t size = pickSize();
            std::vector<unsigned char> bytes(size);
            // A read is all or nothing: if fewer than size bytes remain, it fails and the model's
            // position stays put too.
            bool ok = position + size <= model.size();
            ASSERT_EQ(file_->ReadBuffer(bytes.data(), static_cast<unsigned>(size)), ok) << step;
            if (ok) {
                ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.begin() + position))
                    << step;
                position += size;
            }
        }
        ASSERT_EQ(file_->GetPosition(), position) << step;
        ASSERT_EQ(file_->Length(), model.size()) << step;
    }
    ASSERT_TRUE(file_->Seek(0, 0));
    std::vector<unsigned char> all(model.size());
    ASSERT_TRUE(file_->ReadBuffer(all.data(), static_cast<unsigned>(all.size())));
    EXPECT_TRUE(all == model);

    if (GetParam() == FileKind::DiskFile) {
        // Close has to come first so that buffered bytes reach the disk. A second object then
        // reads the file afresh, which shows that the content was really stored and not just held
        // in the first object's buffer.
        ASSERT_TRUE(file_->Close());
        TAVRO::Tools::CDataFile reopened;
        ASSERT_EQ(reopened.Open(path_.c_str(), TAVRO::Tools::CDataFile::kModeRead), 1u);
        ASSERT_EQ(reopened.Length(), model.size());
        std::vector<unsigned char> onDisk(model.size());
        ASSERT_TRUE(reopened.ReadBuffer(onDisk.data(), static_cast<unsigned>(onDisk.size())));
        EXPECT_TRUE(onDisk == model);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, StreamTest,
                         testing::Values(FileKind::DiskFile, FileKind::BlockFile),
                         TAVRO::Test::KindName);

} // namespace
} // namespace TAVRO::Test
