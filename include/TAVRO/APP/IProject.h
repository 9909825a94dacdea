#pragma once

#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/StoryRecords.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The project service, entry 0 of the service table: data items (ExtensionItem) that plug-ins
// keep with the project the host has open, under GUIDs of their own choosing.
//
// The host decides the mode call by call (IAppHost::IsMultiProjectMode). In single-project mode
// there is one project and every operation works on it, whatever project id is passed. In
// multi-project mode the members are keyed by project id; an operation names its project, or
// works on the current project, the member whose id the host reports as active. Items whose
// text2 is the file-cached type name ("FileCatchedAppData") are kept on disk and read back on
// each request.
//
// Items and GUIDs pass by pointer and stay the caller's. Failures are a false result and leave
// everything unchanged; nothing is shown. Without a host every operation fails.
class IProject {
public:
    virtual ~IProject() = default;

    // Copies the item whose id is `item->id` from project `projectId` into `*item`, every field
    // included. `item->text2` says where to look: empty means memory first, then the file cache;
    // "FileCatchedAppData" means the file cache only; any other text means memory only. False,
    // and `*item` unchanged, when the project or the item is not there. In single-project mode
    // the project id is not looked at.
    virtual bool GetItemOf(const GUID* projectId, ExtensionItem* item) = 0;

    // GetItemOf on the current project.
    virtual bool GetItem(ExtensionItem* item) = 0;

    // Stores a copy of `*item` in project `projectId` under `item->id`, replacing an item stored
    // there before. A file-cached item is appended to the project's temporary file instead of
    // being kept in memory. False when the project is not there, or a file-cached item could not
    // be written.
    virtual bool SetItemOf(const GUID* projectId, const ExtensionItem* item) = 0;

    // SetItemOf on the current project.
    virtual bool SetItem(const ExtensionItem* item) = 0;

    // Removes the item `itemId` from project `projectId`, from memory or from the file cache.
    // False when the project or the item is not there.
    virtual bool RemoveItemOf(const GUID* projectId, const GUID* itemId) = 0;

    // RemoveItemOf on the current project.
    virtual bool RemoveItem(const GUID* itemId) = 0;

    // The host's mode, asked anew: true in multi-project mode.
    virtual bool IsMultiProject() = 0;

    // Multi-project mode: replaces `*ids` with the ids of all member projects in GUID order
    // (empty when there are none) and returns true. Single-project mode: false, `*ids`
    // unchanged.
    virtual bool GetProjectIds(std::vector<GUID>* ids) = 0;

    // Empties `*ids` and returns true, in both modes; `value` is not used.
    virtual bool QueryIdList(uint32_t value, std::vector<GUID>* ids) = 0;

    // Copies the host's active project id into `*id`; true.
    virtual bool GetCurrentProjectId(GUID* id) = 0;

    // Single-project mode: the id the project was last saved or loaded under. Multi-project mode:
    // the host's active project id. True.
    virtual bool GetProjectId(GUID* id) = 0;

    // "FileCatchedAppData", the text2 that marks an item as file-cached.
    virtual std::string GetFileCachedTypeName() = 0;
};

// One project: its in-memory items, its file cache and its id. The host saves, loads and clears
// projects through IToolsFromAppSys.
class IProjectSingle {
public:
    virtual ~IProjectSingle() = default;

    // Stores a copy of `*item` under its id (a file-cached item goes to the temporary file);
    // false when a file-cached item could not be written.
    virtual bool SetItem(const ExtensionItem* item) = 0;

    // Copies the item whose id is `item->id` into `*item`, looking where `item->text2` says (see
    // IProject::GetItemOf). False, `*item` unchanged, when there is none.
    virtual bool GetItem(ExtensionItem* item) = 0;

    // Removes the item from memory or from the file cache; false when it is held nowhere.
    virtual bool RemoveItem(const GUID* itemId) = 0;

    // Always "FileCatchedAppData".
    virtual std::string GetFileCachedTypeName() = 0;

    // Stores a copy of `*id` as the project id.
    virtual void SetProjectId(const GUID* id) = 0;

    // Copies the project id into `*id` and returns `id`.
    virtual GUID* GetProjectId(GUID* id) = 0;

    // Writes the project to `file` under the id `projectId`: the format version, the items (the
    // story's item among them) and the file-cached items, with PROJECT_BEFORE_SAVE and
    // PROJECT_AFTER_SAVE on the message bus. False when the story cannot be written, when a
    // file-cached item cannot be read back (one whose project's saved data is gone is left out),
    // or at the first failed write; the file is then partly written and no after-message is sent.
    virtual bool SaveProject(const GUID* projectId, Tools::CDataFile* file) = 0;

    // Reads a project saved by SaveProject from `file` and reloads the story from it, with
    // PROJECT_BEFORE_LOAD and PROJECT_AFTER_LOAD on the message bus. `clearFirst` empties the
    // project before reading; an item read under an id already present is dropped. File-cached
    // items stay on disk until fetched. False for a host file version below 109, a stream of a
    // newer format than this library reads, or at the first failed read (what was read stays).
    virtual bool LoadProject(const GUID* projectId, Tools::CDataFile* file,
                             uint32_t hostFileVersion, bool clearFirst) = 0;

    // Empties the project and its file cache, deleting the cache's temporary file from disk. The
    // project id stays. Always true.
    virtual bool ClearProject() = 0;
};

} // namespace TAVRO::APP::System
