// The in-place reader of a byte block against the block file's own reads: the same encoding, the
// same positions, the same refusals.

#include "toolslib/StreamCases.h"

#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataBlockReader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using Bytes = std::vector<unsigned char>;
using TAVRO::Tools::CDataBlockFile;
using TAVRO::Tools::CDataBlockReader;

TEST(DataBlockReaderTest, EveryOverloadReadsTheEncodingOfItsWrite) {
    Bytes all;
    for (const StreamCase& c : AllStreamCases()) {
        all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    }
    CDataBlockReader reader(all.data(), all.size());
    EXPECT_EQ(reader.Length(), all.size());
    unsigned position = 0;
    for (const StreamCase& c : AllStreamCases()) {
        bool matches = false;
        EXPECT_TRUE(c.read(reader, matches)) << c.name;
        EXPECT_TRUE(matches) << c.name;
        position += static_cast<unsigned>(c.bytes.size());
        EXPECT_EQ(reader.GetPosition(), position) << c.name;
    }
    int more = 7;
    EXPECT_FALSE(reader.Read(more));
    EXPECT_EQ(more, 7);
}

// One byte short of each value, behind a byte already read: the read fails, moves nothing and
// leaves the value as it was.
TEST(DataBlockReaderTest, ReadingPastTheEndFailsAndConsumesNothing) {
    for (const StreamCase& c : AllStreamCases()) {
        Bytes bytes(c.bytes.size(), 0xEE);
        CDataBlockReader reader(bytes.data(), bytes.size(), 1);
        bool matches = false;
        EXPECT_FALSE(c.read(reader, matches)) << c.name;
        EXPECT_TRUE(matches) << c.name << ": out-parameter changed";
        EXPECT_EQ(reader.GetPosition(), 1u) << c.name;
    }
}

TEST(DataBlockReaderTest, RefusalsConsumeNothing) {
    // A string longer than the rest, at the largest stored length too.
    for (uint32_t length : {4u, 1000u, 0xFFFFFFFFu}) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &length, 4);
        bytes.insert(bytes.end(), {'a', 'b', 'c'});
        CDataBlockReader reader(bytes.data(), bytes.size());
        std::string out = "untouched";
        EXPECT_FALSE(reader.Read(out)) << length;
        EXPECT_EQ(out, "untouched");
        EXPECT_EQ(reader.GetPosition(), 0u);
    }
    const Bytes flags = {0x02, 0x01};
    CDataBlockReader reader(flags.data(), flags.size());
    bool flag = false;
    EXPECT_FALSE(reader.Read(flag)) << "a bool byte of 2";
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_FALSE(reader.ReadBuffer(nullptr, 1));
    EXPECT_TRUE(reader.ReadBuffer(nullptr, 0));
    EXPECT_EQ(reader.GetPosition(), 0u);
}

TEST(DataBlockReaderTest, StartsWhereToldAndNeverPastTheEnd) {
    const Bytes bytes = {1, 2, 3, 4, 5, 6};
    CDataBlockReader middle(bytes.data(), bytes.size(), 2);
    unsigned value = 0;
    ASSERT_TRUE(middle.Read(value));
    EXPECT_EQ(value, 0x06050403u);
    CDataBlockReader past(bytes.data(), bytes.size(), 99);
    EXPECT_EQ(past.GetPosition(), 6u);
    EXPECT_EQ(past.Remaining(), 0u);
    // Only the length is asked: positions are 32-bit, so the range ends at 4 GiB less a byte.
    const CDataBlockReader huge(bytes.data(), size_t{5} << 30, size_t{5} << 30);
    EXPECT_EQ(huge.Length(), 0xFFFFFFFFu);
    EXPECT_EQ(huge.GetPosition(), 0xFFFFFFFFu);
    CDataBlockReader none(nullptr, 10);
    EXPECT_EQ(none.Length(), 0u);
    unsigned char byte = 0;
    EXPECT_FALSE(none.Read(byte));
}

// Random bytes read with random overloads by a block file and by a reader over the same bytes:
// every answer, value and position agrees, including the refusals of short and malformed values.
TEST(DataBlockReaderTest, AgreesWithTheBlockFileOnRandomBytes) {
    std::mt19937 random(20270104);
    struct Step {
        const char* name;
        std::function<bool(Tools::IDataStreamRead&, std::string& value)> read;
    };
    auto typed = [](auto sample) {
        return [](Tools::IDataStreamRead& in, std::string& value) {
            decltype(sample) out{};
            const bool ok = in.Read(out);
            value.assign(reinterpret_cast<const char*>(&out), sizeof(out));
            return ok;
        };
    };
    const std::vector<Step> steps = {
        {"string",
         [](Tools::IDataStreamRead& in, std::string& value) {
             value = "before";
             return in.Read(value);
         }},
        {"bool", typed(false)},
        {"int", typed(0)},
        {"unsigned", typed(0u)},
        {"unsigned long", typed(0ul)},
        {"unsigned long long", typed(0ull)},
        {"double", typed(0.0)},
        {"float", typed(0.0f)},
        {"GUID",
         [](Tools::IDataStreamRead& in, std::string& value) {
             GUID id{};
             const bool ok = in.ReadID(id);
             value.assign(reinterpret_cast<const char*>(&id), sizeof(id));
             return ok;
         }},
        {"buffer of 5",
         [](Tools::IDataStreamRead& in, std::string& value) {
             char out[5] = {};
             const bool ok = in.ReadBuffer(out, 5);
             value.assign(out, 5);
             return ok;
         }},
    };
    for (int trial = 0; trial < 300; ++trial) {
        Bytes bytes(random() % 64);
        for (auto& b : bytes) {
            // Small bytes make short string lengths and valid bools common.
            b = static_cast<unsigned char>(random() % 3 == 0 ? random() : random() % 3);
        }
        CDataBlockFile block;
        ASSERT_TRUE(block.AttachBinBlock(bytes));
        CDataBlockReader reader(block.Data(), block.Length());
        for (int i = 0; i < 12; ++i) {
            const Step& step = steps[random() % steps.size()];
            std::string fromBlock;
            std::string fromReader;
            const bool blockRead = step.read(block, fromBlock);
            ASSERT_EQ(step.read(reader, fromReader), blockRead) << trial << " " << step.name;
            ASSERT_EQ(fromReader, fromBlock) << trial << " " << step.name;
            ASSERT_EQ(reader.GetPosition(), block.GetPosition()) << trial << " " << step.name;
        }
        block.DetachBinBlock();
    }
}

} // namespace
} // namespace TAVRO::Test
