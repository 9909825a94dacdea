// SaveStoryToProject and LoadStoryFromProject: the story store as one item of the current
// project.

#include "story/StoryPersistence.h"

#include "services/Services.h"

#include <TAVRO/APP/IProject.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <exception>
#include <vector>

namespace TAVRO::APP::System {

// Carries the story store to and from one project item, with a data block between the stream
// functions and the project. Saving fills a local block through WriteStoryStream, saves that into
// the item's single block and hands the item over last. Loading fetches the item, checks it,
// attaches its block and lets ReadStoryStream rebuild the store. Both turn a std::exception into
// false.
const GUID& StoryTypeId() {
    static const GUID kId = [] {
        GUID id{};
        TAVRO::Platform::GuidFromString("{2D78E5CA-C392-60ce-B9AA-891EE56C8886}", id);
        return id;
    }();
    return kId;
}

bool SaveStoryToProject() {
    try {
        ExtensionItem item;
        Tools::CDataBlockFile block;
        if (!WriteStoryStream(block)) {
            return false;
        }
        item.id = StoryTypeId();
        item.version = static_cast<int32_t>(kStoryFormatVersion);
        item.blocks.emplace_back();
        if (!block.SaveAndFree(item.blocks.back())) {
            return false;
        }
        return Services::Project()->SetItem(&item);
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// Checks the story item and rebuilds the store from its block.
bool LoadStoryItem(ExtensionItem& item) {
    if (item.id != StoryTypeId() || item.version != static_cast<int32_t>(kStoryFormatVersion) ||
        item.blocks.size() != 1) {
        return false;
    }
    Tools::CDataBlockFile block;
    if (!block.AttachBinBlock(item.blocks.front())) {
        return false;
    }
    if (!ReadStoryStream(block)) {
        block.DetachBinBlock();
        return false;
    }
    return block.DetachBinBlock();
}

} // namespace

bool LoadStoryFromProject() {
    try {
        // The item is read where the project keeps it: a story item holds the whole store, and
        // a copy of it would cost as much as reading it.
        bool loaded = false;
        if (Services::LendProjectItem(StoryTypeId(), LoadStoryItem, loaded)) {
            return loaded;
        }
        ExtensionItem item;
        item.id = StoryTypeId();
        return Services::Project()->GetItem(&item) && LoadStoryItem(item);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace TAVRO::APP::System
