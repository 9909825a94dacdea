// Writes the seed corpora of the fuzz targets from data saved by the library itself:
//   write_fuzz_corpus <corpus folder>
// makes <folder>/item_codec, <folder>/story_stream, <folder>/project_stream and
// <folder>/project_file.

#include "FuzzHost.h"

#include "host/reference/ProjectFile.h"
#include "project/ProjectImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"
#include "support/SampleStory.h"
#include "support/WholeFile.h"

#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using Bytes = std::vector<unsigned char>;

// Only the first field varies, so equal numbers give equal GUIDs and different numbers give
// different ones.
GUID Id(uint32_t n) {
    return GUID{n, 0x1111, 0x2222, {3, 4, 5, 6, 7, 8, 9, 10}};
}

// Builds an item whose contents follow from its arguments alone, so repeated calls give the same
// seed. Child c gets the number n * 10 + c and c children of its own, which ends the recursion:
// Item(3, "other", 8, 2) holds 30 without children and 31 with the single child 310. A blockSize
// of 0 still adds one block, an empty one.
ExtensionItem Item(uint32_t n, const std::string& text2, size_t blockSize, int children) {
    ExtensionItem item;
    item.id = Id(n);
    item.text1 = "item " + std::to_string(n);
    item.text2 = text2;
    item.version = static_cast<int32_t>(n % 7);
    item.blocks.emplace_back(blockSize, static_cast<uint8_t>(n));
    for (int c = 0; c < children; ++c) {
        item.children.push_back(Item(n * 10 + c, "", 3, c));
    }
    return item;
}

// A failed write ends the program with status 1; seeds written before it stay on disk.
void Save(const std::filesystem::path& file, const Bytes& bytes) {
    if (!TAVRO::Test::WriteWholeFile(file.string(), bytes)) {
        std::fprintf(stderr, "write_fuzz_corpus: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

Bytes Taken(TAVRO::Tools::CDataBlockFile& block) {
    Bytes bytes;
    block.SaveAndFree(bytes);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_corpus <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    // Folders that exist already are accepted, so the program can run again over an old corpus.
    for (const char* name : {"item_codec", "story_stream", "project_stream", "project_file"}) {
        fs::create_directories(root / name);
    }
    fuzz::Host();

    // From plain to nested: an empty text and empty block, a filled block, then children two
    // levels deep.
    const ExtensionItem items[] = {Item(1, "", 0, 0), Item(2, "FileCatchedAppData", 32, 0),
                                   Item(3, "other", 8, 2)};
    for (size_t i = 0; i < 3; ++i) {
        TAVRO::Tools::CDataBlockFile block;
        TAVRO::Host::WriteExtensionItem(items[i], block);
        // File names count from 0 and item numbers from 1: item-0 holds item 1.
        Save(root / "item_codec" / ("item-" + std::to_string(i)), Taken(block));
    }

    CStoryImp& store = *TAVRO::APP::SingleInstance<CStoryImp>::Get();
    {
        // Must come before FillSampleStory, since WriteStoryStream is given no store and this seed
        // is meant to show an empty one.
        TAVRO::Tools::CDataBlockFile block;
        WriteStoryStream(block);
        Save(root / "story_stream" / "empty-store", Taken(block));
    }
    TAVRO::Test::FillSampleStory(store);
    {
        TAVRO::Tools::CDataBlockFile block;
        WriteStoryStream(block);
        Save(root / "story_stream" / "filled-store", Taken(block));
    }

    CProjectSingleImp& project = TAVRO::APP::SingleInstance<CProjectImp>::Get()->Single().Project();
    const GUID projectId{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    for (const ExtensionItem& item : items) {
        project.SetItem(&item);
    }
    // Item 2 is set a second time under the same id, then item 4 brings the same text2 under a
    // different id.
    project.SetItem(&items[1]);
    const ExtensionItem secondCached = Item(4, "FileCatchedAppData", 100, 1);
    project.SetItem(&secondCached);
    {
        TAVRO::Tools::CDataBlockFile block;
        project.SaveProject(&projectId, &block);
        Save(root / "project_stream" / "items-cache-story", Taken(block));
    }
    TAVRO::APP::IToolsFromAppSys& tools = *TAVRO::APP::GetAppManager()->GetToolsFromAppSys();
    TAVRO::Host::SaveProjectFile((root / "project_file" / "items-cache-story").string(), projectId,
                                 tools);
    // Project and story store are emptied by separate calls, both needed before the empty-project
    // seeds are saved.
    project.ClearProject();
    store.DeleteAll();
    {
        TAVRO::Tools::CDataBlockFile block;
        project.SaveProject(&projectId, &block);
        Save(root / "project_stream" / "empty-project", Taken(block));
    }
    TAVRO::Host::SaveProjectFile((root / "project_file" / "empty-project").string(), projectId,
                                 tools);
    {
        // Composed by hand instead of by SaveProject: two unsigned numbers, then item 3 with its
        // nested children.
        TAVRO::Tools::CDataBlockFile block;
        block.Write(100u);
        block.Write(1u);
        TAVRO::Host::WriteExtensionItem(items[2], block);
        Save(root / "project_stream" / "version-100", Taken(block));
    }
    project.ClearProject();
    return 0;
}
