// The two ends of a model load that see untrusted bytes: the model folder's gate, the one way
// the model reader opens files, and the host's reading of the reader's reply, which believes no
// count before the bytes that hold it.

#include "host/models/ConfinedFiles.h"
#include "host/models/GeometryStream.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Host::Models;

// Writes a small model to reply bytes and reads it back, then feeds the reader replies that are
// inconsistent, cut short or full of oversized counts, and expects Malformed for them. The
// triangle built here is the sound baseline: the refusal cases alter a copy of it in one place, so
// it has to stay valid itself. The second half lays out a folder with links, a pipe and a
// neighbouring file on disk, and checks that ModelFolder reads only what really lies inside and
// gives a fitting reason for the rest.
ModelGeometry Triangle() {
    ModelGeometry geometry;
    ModelTexture texture;
    texture.width = 2;
    texture.height = 1;
    // Four bytes per pixel: 2 x 1 pixels need these 8 values, so the size and the array have to
    // change together.
    texture.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    geometry.textures.push_back(texture);
    ModelMaterial material;
    material.texture = 0;
    geometry.materials.push_back(material);
    ModelPart part;
    part.material = 0;
    // Nine floats are three vertices of three coordinates, and the six uvs below are two for each
    // of them. The indices 0 to 2 use them all, which makes 3 the first index out of range.
    part.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    part.uvs = {0, 0, 1, 0, 0, 1};
    part.indices = {0, 1, 2};
    geometry.parts.push_back(part);
    geometry.warnings.push_back("texture \"x.png\" cannot be decoded");
    return geometry;
}

ReplyKind Read(const std::vector<unsigned char>& bytes, ModelGeometry& geometry,
               std::uint64_t pixels = 1000) {
    // The reason is dropped, as callers of this helper look only at the kind of reply and at the
    // geometry. The default budget of 1000 pixels is far above the triangle's 2.
    std::string reason;
    return ReadReply(bytes, pixels, geometry, reason);
}

TEST(ModelReply, GeometryComesBackAsItWasWritten) {
    // No normals: an empty array in the reply (a fuzzed reply first showed it read from null).
    const ModelGeometry written = Triangle();
    ModelGeometry read;
    // Asserted rather than expected, because the lines below index into what was read.
    ASSERT_EQ(Read(WriteGeometryReply(written), read), ReplyKind::Geometry);
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].positions, written.parts[0].positions);
    EXPECT_TRUE(read.parts[0].normals.empty());
    EXPECT_EQ(read.parts[0].uvs, written.parts[0].uvs);
    EXPECT_EQ(read.parts[0].indices, written.parts[0].indices);
    EXPECT_EQ(read.textures.at(0).rgba, written.textures[0].rgba);
    EXPECT_EQ(read.materials.at(0).texture, 0);
    EXPECT_EQ(read.warnings, written.warnings);

    // A failure reply carries no textures, so even a pixel budget of 0 does not turn it into a
    // malformed one.
    std::string reason;
    EXPECT_EQ(ReadReply(WriteFailureReply("it has no triangles"), 0, read, reason),
              ReplyKind::Failure);
    EXPECT_EQ(reason, "it has no triangles");
}

// A reply whose numbers do not hold together is refused whole, before anything is allocated for
// a count its bytes cannot hold.
TEST(ModelReply, UnsoundRepliesAreRefused) {
    // Each change breaks one rule of an otherwise sound triangle, so a refusal can be put down to
    // that rule alone.
    const struct {
        const char* what;
        std::function<void(ModelGeometry&)> change;
    } cases[] = {
        {"an index past the vertices", [](ModelGeometry& g) { g.parts[0].indices[2] = 3; }},
        {"a material past the list", [](ModelGeometry& g) { g.parts[0].material = 1; }},
        {"a texture past the list", [](ModelGeometry& g) { g.materials[0].texture = 1; }},
        {"a position not finite",
         [](ModelGeometry& g) {
             // Element 4 is the y of the second vertex: a value in the middle of the array, which
             // a look at the first one would miss.
             g.parts[0].positions[4] = std::numeric_limits<float>::quiet_NaN();
         }},
        {"a colour not finite",
         [](ModelGeometry& g) {
             g.materials[0].diffuse[1] = std::numeric_limits<float>::infinity();
         }},
        {"indices not in threes", [](ModelGeometry& g) { g.parts[0].indices.push_back(0); }},
        {"uvs for other vertices", [](ModelGeometry& g) { g.parts[0].uvs.resize(4); }},
    };
    for (const auto& c : cases) {
        // A fresh triangle for each case keeps one case's damage out of the next.
        ModelGeometry geometry = Triangle();
        c.change(geometry);
        ModelGeometry read;
        EXPECT_EQ(Read(WriteGeometryReply(geometry), read), ReplyKind::Malformed) << c.what;
        // A refused reply must not hand the caller a half-read model.
        EXPECT_TRUE(read.parts.empty()) << c.what;
    }
    ModelGeometry read;
    // The texture has 2 x 1 = 2 pixels, one more than the budget of 1. The same bytes are accepted
    // in the first test with a budget of 1000.
    EXPECT_EQ(Read(WriteGeometryReply(Triangle()), read, 1), ReplyKind::Malformed)
        << "textures past the pixel budget";
}

TEST(ModelReply, CountsBeyondTheBytesAreRefusedAndCutRepliesToo) {
    const std::vector<unsigned char> bytes = WriteGeometryReply(Triangle());
    ModelGeometry read;
    // Covers each strict prefix, from no bytes at all to one byte short. The full length is left
    // out because it is a valid reply.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
        EXPECT_EQ(Read(cut, read), ReplyKind::Malformed) << size;
    }
    // Counts written by hand far beyond the bytes that follow them.
    auto reply = [](std::initializer_list<std::uint64_t> counts32,
                    std::initializer_list<std::uint64_t> counts64) {
        // The first 8 bytes of a real reply are kept as the opening, so that the reader gets past
        // them and reaches the counts under test.
        std::vector<unsigned char> bytes = WriteFailureReply("");
        bytes.resize(8);
        auto put = [&bytes](const void* value, std::size_t size) {
            const auto* raw = static_cast<const unsigned char*>(value);
            bytes.insert(bytes.end(), raw, raw + size);
        };
        const std::uint32_t kind = 0;
        put(&kind, 4);
        for (std::uint64_t count : counts32) {
            const auto value = static_cast<std::uint32_t>(count);
            put(&value, 4);
        }
        // The 64-bit values follow all the 32-bit ones, so a case can describe a reply only as far
        // as its first run of 64-bit counts.
        for (std::uint64_t count : counts64) {
            put(&count, 8);
        }
        return bytes;
    };
    // A leading 0 means none of that list and moves the reader on to the next count. In the third
    // case 0x10000 x 0x10000 is 2^32, which would wrap to 0 in 32 bits and so seem to agree with
    // the 0 bytes that follow. In the last one 2^61 times 8 would wrap to 0 in 64 bits.
    const std::vector<unsigned char> bombs[] = {
        reply({0xffffffffu}, {}),                          // warnings
        reply({0, 0xffffffffu}, {}),                       // textures
        reply({0, 1, 0x10000, 0x10000}, {0}),              // a texture of 2^32 pixels
        reply({0, 0, 0xffffffffu}, {}),                    // materials
        reply({0, 0, 0, 0xffffffffu}, {}),                 // parts
        reply({0, 0, 0, 1, kNoMaterial, 0}, {1ull << 40}), // vertices
        reply({0, 0, 0, 1, kNoMaterial, 0}, {1, 1ull << 61}),
    };
    for (const auto& bomb : bombs) {
        // The largest possible budget rules out the pixel limit as the cause, so the refusal has
        // to come from the missing bytes.
        EXPECT_EQ(Read(bomb, read, std::numeric_limits<std::uint64_t>::max()),
                  ReplyKind::Malformed);
    }
}

class ModelFolderGate : public ::testing::Test {
protected:
    std::string Scratch(const std::string& name) const { return scratch_.File(name); }
    TAVRO::Test::ScratchDirectory scratch_;
};

TEST_F(ModelFolderGate, ReadsRegularFilesInsideTheFolderOnly) {
    std::filesystem::create_directories(Scratch("model/maps"));
    ASSERT_TRUE(WriteWholeFileText(Scratch("model/maps/a.png"), "inside"));
    // Placed beside the model folder, so that a single ".." or a link reaches it.
    ASSERT_TRUE(WriteWholeFileText(Scratch("secret.txt"), "outside"));
    // Opening a pipe for reading normally waits for a writer, so a gate that simply opened it
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo(Scratch("model/fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(Scratch("secret.txt"), Scratch("model/out-link"));
    // A relative link target is resolved from the folder that holds the link, so this one stays
    // inside the model.
    std::filesystem::create_symlink("maps/a.png", Scratch("model/in-link"));
    const ModelFolder folder(Scratch("model"));

    // Where a path ends up decides, not how it is spelled: absolute paths, links and ".." are
    // accepted when they lead to a file inside. A device such as /dev/zero is refused for its
    // place before its kind matters.
    const struct {
        std::string path;
        const char* refusal; // empty: read
    } cases[] = {
        {"maps/a.png", ""},
        {Scratch("model/maps/a.png"), ""},
        {"in-link", ""},
        {"maps/../maps/a.png", ""},
        {"../secret.txt", "outside the model's folder"},
        {Scratch("secret.txt"), "outside the model's folder"},
        {"out-link", "outside the model's folder"},
        {"fifo", "is not a regular file"},
        {"maps", "is not a regular file"},
        {"/dev/zero", "outside the model's folder"},
        {"missing.png", "cannot be found"},
        {"", "no file named"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        std::string why;
        const bool read = folder.Read(c.path, bytes, why);
        EXPECT_EQ(read, *c.refusal == 0) << c.path << ": " << why;
        // Holds has to agree with Read on each path, so that asking first and reading later give
        // the same answer.
        EXPECT_EQ(folder.Holds(c.path), *c.refusal == 0) << c.path;
        if (read) {
            // The accepted paths are four spellings of the same file, hence the one expected text.
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "inside");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.path << ": " << why;
            EXPECT_TRUE(bytes.empty());
        }
    }
}

TEST_F(ModelFolderGate, FilesPastTheSizeLimitAreNotRead) {
    std::filesystem::create_directories(Scratch("model"));
    // The file has to exist first, since truncate changes a file's length but does not create it.
    ASSERT_TRUE(WriteWholeFileText(Scratch("model/big.bin"), ""));
    // Sparse: no disk space taken.
    ASSERT_EQ(truncate(Scratch("model/big.bin").c_str(), 257ll << 20), 0);
    std::vector<unsigned char> bytes;
    std::string why;
    // 257 << 20 bytes is 257 MiB, one MiB past the limit that the message names.
    EXPECT_FALSE(ModelFolder(Scratch("model")).Read("big.bin", bytes, why));
    EXPECT_NE(why.find("larger than 256 MiB"), std::string::npos) << why;
}

} // namespace
} // namespace TAVRO::Test
