#pragma once

// What the project suites share: a mock host whose item writer and reader are the host's real
// item codec, whose mode and active project id a test sets, and which opens saved projects that
// the test registered; a private temporary directory that must be empty again when a test ends;
// and a recorder of the codes sent on the library's channel. The services the project service
// reaches (bus, error object, story) are those of ProjectSuiteServices, which each program links.

#include "host/codec/ExtensionItemCodec.h"
#include "project/ProjectImp.h"
#include "services/Services.h"
#include "services/SingleInstance.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"
#include "support/WithMockHost.h"

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TAVRO::Test {

using namespace TAVRO::APP::System;
using TAVRO::Tools::CDataBlockFile;
using TAVRO::Tools::CDataFile;
using Bytes = std::vector<unsigned char>;

// Makes small, readable ids that sort by data1 first and then by the last byte: MakeGuid(2, 0xFF)
// comes before MakeGuid(3).
inline GUID MakeGuid(uint32_t data1, uint8_t last = 0) {
    GUID g{data1, 0, 0, {0, 0, 0, 0, 0, 0, 0, last}};
    return g;
}

// The text1 is made from the id, so items with different ids also differ in their contents.
inline ExtensionItem MakeItem(const GUID& id, const std::string& text2 = "", int32_t version = 1,
                              std::vector<Bytes> blocks = {}) {
    ExtensionItem item;
    item.id = id;
    item.text1 = "text of " + TAVRO::Platform::GuidToString(id);
    item.text2 = text2;
    item.version = version;
    item.blocks = std::move(blocks);
    return item;
}

// The text2 is what sends an item to the file cache instead of the in-memory map. The single block
// sets the item's size: a blockSize of 500 gives 500 bytes of `fill`.
inline ExtensionItem MakeCachedItem(const GUID& id, size_t blockSize = 64, uint8_t fill = 7) {
    return MakeItem(id, "FileCatchedAppData", 3, {Bytes(blockSize, fill)});
}

// Copies the bytes, as the offset need not be aligned for a 32-bit read. The caller must make sure
// that offset + 4 lies within the bytes.
inline uint32_t U32At(const Bytes& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Reads the 16 bytes of an id as they lie in memory; offset + 16 must lie within the bytes.
inline GUID GuidAt(const Bytes& bytes, size_t offset) {
    GUID value{};
    std::memcpy(&value, bytes.data() + offset, 16);
    return value;
}

// What a project suite's program stands the project service on. Each program links one
// definition: the project layer's suites ProjectLayerServices.cpp (stand-ins for the bus, the
// error object and the story, ProjectLayerServices.h), the suites of the assembled library
// tests/app/ProjectThroughManager.cpp (the manager and its services).
struct ProjectSuiteServices {
    // Binds `host` (null: none) with those services, as the binding of a WithMockHost fixture.
    static void Bind(TAVRO::APP::IAppHost* host);
    // Empties the story that project files carry.
    static void ResetStory();
};

// Records the code of every message on the library's channel.
class CodeRecorder : public IMessageHandler {
public:
    // The channel and the handler are filled in before the listener is registered. From then on
    // the bus can call this object, so it must stay alive until it is unregistered.
    CodeRecorder() {
        listener_.channels = {APP_CHANNEL};
        listener_.handler = this;
        bus()->RegisterListener(&listener_);
    }
    // The listener holds a plain pointer to this object, so it has to leave the bus before the
    // object is gone.
    ~CodeRecorder() override { bus()->UnregisterListener(&listener_.id); }
    bool OnMessage(MessageRecord* message, const MessageListener*) override {
        codes.push_back(message->code);
        return true;
    }
    std::vector<int32_t> codes;

private:
    static IMessage* bus() { return TAVRO::APP::Services::Message(); }
    MessageListener listener_;
};

// The project service's state is process-wide; every test starts and ends with empty projects,
// an empty story and no host.
class ProjectTest : public TAVRO::Test::WithMockHost<::testing::Test, ProjectSuiteServices> {
protected:
    void SetUp() override {
        WithMockHost::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(TempDir());
        fs::create_directories(SavedDir());
        std::string old;
        if (TAVRO::Platform::GetEnvironmentValue("TMPDIR", old)) {
            oldTmpDir_ = old;
        }
        TAVRO::Platform::SetEnvironmentValue("TMPDIR", TempDir());

        using testing::_;
        ON_CALL(host, WriteExtensionItem(_, _))
            .WillByDefault([](const ExtensionItem& item, TAVRO::Tools::IDataStreamWrite* stream) {
                return stream != nullptr && TAVRO::Host::WriteExtensionItem(item, *stream);
            });
        ON_CALL(host, ReadExtensionItem(_, _))
            .WillByDefault([](ExtensionItem& item, TAVRO::Tools::IDataStreamRead* stream) {
                return stream != nullptr && TAVRO::Host::ReadExtensionItem(item, *stream);
            });
        ON_CALL(host, IsMultiProjectMode()).WillByDefault([this] { return mode; });
        ON_CALL(host, GetActiveProjectId()).WillByDefault([this] { return activeProject; });
        ON_CALL(host, OpenProjectDataFile(_, _))
            .WillByDefault([this](const DataFileSlot* slot, CDataFile* file) {
                auto found = savedProjects.find(TAVRO::Platform::GuidToString(slot->id));
                return found != savedProjects.end() &&
                       file->Open(found->second.c_str(), CDataFile::kModeRead) == 1;
            });
        ResetServices();
    }

    void TearDown() override {
        ResetServices();
        namespace fs = std::filesystem;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(TempDir())) {
            left.push_back(entry.path().string());
        }
        EXPECT_THAT(left, testing::IsEmpty()) << "temporary files left behind";
        if (oldTmpDir_) {
            TAVRO::Platform::SetEnvironmentValue("TMPDIR", *oldTmpDir_);
        } else {
            TAVRO::Platform::UnsetEnvironmentValue("TMPDIR");
        }
        WithMockHost::TearDown();
    }

    static void ResetServices() {
        Service().Single().Project().ClearProject();
        Service().Multi().DeleteAllMembers();
        ProjectSuiteServices::ResetStory();
    }

    static CProjectImp& Service() { return *TAVRO::APP::SingleInstance<CProjectImp>::Get(); }
    static CProjectSingleImp& SingleProject() { return Service().Single().Project(); }

    std::string TempDir() const { return root_.File("tmp"); }
    std::string SavedDir() const { return root_.File("saved"); }
    std::string SavedPath(const std::string& name) const { return root_.File("saved/" + name); }

    // Counts what is in the private temporary folder now, whichever project made it.
    size_t TempFileCount() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(TempDir())) {
            ++count;
        }
        return count;
    }

    // Saves `project` under `projectId` into a new file of the saved folder and lets the host
    // open that file as the project's saved data. Returns the file's bytes.
    Bytes SaveToFile(CProjectSingleImp& project, const GUID& projectId, const std::string& name) {
        const std::string path = SavedPath(name);
        CDataFile file;
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_EQ(file.Open(path.c_str(), 0x1002), 1u);
        EXPECT_TRUE(project.SaveProject(&projectId, &file));
        // Closed before the file is read back below, so that the bytes returned are the complete
        // file.
        EXPECT_TRUE(file.Close());
        savedProjects[TAVRO::Platform::GuidToString(projectId)] = path;
        return ReadWholeFile(path);
    }

    // Loads the project file written by SaveToFile (or any bytes written to `name`).
    bool LoadFromFile(CProjectSingleImp& project, const GUID& projectId, const std::string& name,
                      uint32_t hostFileVersion = 109, bool clearFirst = true) {
        CDataFile file;
        if (file.Open(SavedPath(name).c_str(), CDataFile::kModeRead) != 1) {
            // Marks the test as failed, so a test that expects the load to fail does not pass just
            // because the file is missing.
            ADD_FAILURE() << "cannot open " << name;
            return false;
        }
        // The defaults, host file version 109 and clearFirst true, stand for an ordinary load into
        // an empty project.
        return project.LoadProject(&projectId, &file, hostFileVersion, clearFirst);
    }

    // 0 is single-project mode; only exactly 1 selects multi-project mode.
    uint8_t mode = 0;
    GUID activeProject = TAVRO::Platform::kNullGuid;
    // Saved project files the host opens, by the registry form of the project id.
    std::map<std::string, std::string> savedProjects;

private:
    TAVRO::Test::ScratchDirectory root_;
    std::optional<std::string> oldTmpDir_;
};

} // namespace TAVRO::Test

namespace TAVRO::Test {

// Builds a stream from typed values, as a saved project or story would hold them.
class StreamBuilder {
public:
    // The cast selects the stream's overload for a 4-byte field, the width that U32At reads and
    // the position sums in the tests rely on.
    StreamBuilder& U32(uint32_t value) {
        EXPECT_TRUE(block_.Write(static_cast<unsigned long>(value)));
        return *this;
    }
    StreamBuilder& Id(const GUID& id) {
        EXPECT_TRUE(block_.WriteID(id));
        return *this;
    }
    // Writes through the host's real codec, so the bytes match what a save through the mock host's
    // default writer would hold.
    StreamBuilder& Item(const ExtensionItem& item) {
        EXPECT_TRUE(TAVRO::Host::WriteExtensionItem(item, block_));
        return *this;
    }
    StreamBuilder& Text(const std::string& text) {
        EXPECT_TRUE(block_.Write(text));
        return *this;
    }
    StreamBuilder& Double(double value) {
        EXPECT_TRUE(block_.Write(value));
        return *this;
    }
    // Kept apart from U32 for signed fields, such as an item's version, which may be negative.
    StreamBuilder& Int(int value) {
        EXPECT_TRUE(block_.Write(value));
        return *this;
    }
    StreamBuilder& Byte(unsigned char value) {
        EXPECT_TRUE(block_.Write(value));
        return *this;
    }
    // Writes the three doubles one after another, 24 bytes, with no count in front.
    StreamBuilder& Vector(double x, double y, double z) {
        const double xyz[3] = {x, y, z};
        EXPECT_TRUE(block_.WriteBuffer(xyz, sizeof(xyz)));
        return *this;
    }
    // Adds the bytes as they are, without a length, so it can also stand for filler or damaged
    // data.
    StreamBuilder& Raw(const Bytes& bytes) {
        EXPECT_TRUE(block_.WriteBuffer(bytes.data(), static_cast<unsigned>(bytes.size())));
        return *this;
    }
    // The offset at which the next field will start, for streams that hold positions of their own
    // fields.
    unsigned Position() const { return block_.GetPosition(); }
    Bytes Take() {
        Bytes bytes;
        EXPECT_TRUE(block_.SaveAndFree(bytes));
        return bytes;
    }

private:
    CDataBlockFile block_;
};

// Loads a project from bytes held in memory.
inline bool LoadBytes(CProjectSingleImp& project, const GUID& projectId, Bytes bytes,
                      uint32_t hostFileVersion = 109, bool clearFirst = true) {
    // Reads from the function's own copy of the bytes, which lives until the call returns.
    CDataBlockFile block;
    if (!block.AttachBinBlock(bytes)) {
        return false;
    }
    // The result is kept in a variable so that the block is detached whether or not the load
    // worked.
    const bool loaded = project.LoadProject(&projectId, &block, hostFileVersion, clearFirst);
    block.DetachBinBlock();
    return loaded;
}

} // namespace TAVRO::Test
