#pragma once

#include "project/ProjectSingleImp.h"

#include <TAVRO/APP/IProject.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <map>
#include <memory>

namespace TAVRO::APP::System {

// The project service in multi-project mode: member projects keyed by project id, in GUID order.
// Members appear only through LoadMember and disappear only through DeleteAllMembers or the
// destruction of the service. An operation on a project id without a member fails and adds none.
class CMultiModeProjectImp : public IProject {
public:
    using MemberMap =
        std::map<GUID, std::unique_ptr<CProjectSingleImp>, TAVRO::Platform::GuidOrder>;

    CMultiModeProjectImp() = default;
    ~CMultiModeProjectImp() override;
    CMultiModeProjectImp(const CMultiModeProjectImp&) = delete;
    CMultiModeProjectImp& operator=(const CMultiModeProjectImp&) = delete;

    bool GetItemOf(const GUID* projectId, ExtensionItem* item) override;
    bool GetItem(ExtensionItem* item) override;
    bool SetItemOf(const GUID* projectId, const ExtensionItem* item) override;
    bool SetItem(const ExtensionItem* item) override;
    bool RemoveItemOf(const GUID* projectId, const GUID* itemId) override;
    bool RemoveItem(const GUID* itemId) override;
    bool IsMultiProject() override;
    bool GetProjectIds(std::vector<GUID>* ids) override;
    bool QueryIdList(uint32_t value, std::vector<GUID>* ids) override;
    bool GetCurrentProjectId(GUID* id) override;
    bool GetProjectId(GUID* id) override;
    std::string GetFileCachedTypeName() override;

    // Loads project data into the member `projectId`, making an empty member first when there is
    // none. With `clearFirst`, every member is deleted before. The result is the member's
    // LoadProject. False, nothing added, when the member cannot be made.
    bool LoadMember(const GUID* projectId, Tools::CDataFile* file, uint32_t hostFileVersion,
                    bool clearFirst);
    // Deletes every member, in GUID order. Always true.
    bool DeleteAllMembers();
    // Clears every member's items and file cache, in GUID order. Always true.
    bool ClearMembers();

    // The member under `projectId`, or null.
    CProjectSingleImp* FindMember(const GUID& projectId) const;

private:
    MemberMap members_;
};

} // namespace TAVRO::APP::System
