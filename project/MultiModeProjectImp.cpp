#include "project/MultiModeProjectImp.h"

#include "project/ProjectConstants.h"
#include "project/SingleModeProjectImp.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <new>
#include <utility>

namespace TAVRO::APP::System {

CMultiModeProjectImp::~CMultiModeProjectImp() {
    DeleteAllMembers();
}

CProjectSingleImp* CMultiModeProjectImp::FindMember(const GUID& projectId) const {
    auto found = members_.find(projectId);
    return found != members_.end() ? found->second.get() : nullptr;
}

bool CMultiModeProjectImp::GetItemOf(const GUID* projectId, ExtensionItem* item) {
    CProjectSingleImp* member = projectId != nullptr ? FindMember(*projectId) : nullptr;
    return member != nullptr && member->GetItem(item);
}

bool CMultiModeProjectImp::GetItem(ExtensionItem* item) {
    GUID current{};
    return GetCurrentProjectId(&current) && GetItemOf(&current, item);
}

bool CMultiModeProjectImp::SetItemOf(const GUID* projectId, const ExtensionItem* item) {
    CProjectSingleImp* member = projectId != nullptr ? FindMember(*projectId) : nullptr;
    return member != nullptr && member->SetItem(item);
}

bool CMultiModeProjectImp::SetItem(const ExtensionItem* item) {
    GUID current{};
    return GetCurrentProjectId(&current) && SetItemOf(&current, item);
}

bool CMultiModeProjectImp::RemoveItemOf(const GUID* projectId, const GUID* itemId) {
    CProjectSingleImp* member = projectId != nullptr ? FindMember(*projectId) : nullptr;
    return member != nullptr && member->RemoveItem(itemId);
}

bool CMultiModeProjectImp::RemoveItem(const GUID* itemId) {
    GUID current{};
    return GetCurrentProjectId(&current) && RemoveItemOf(&current, itemId);
}

bool CMultiModeProjectImp::IsMultiProject() {
    return AskHostProjectMode() == kMultiProjectModeByte;
}

bool CMultiModeProjectImp::GetProjectIds(std::vector<GUID>* ids) {
    if (ids == nullptr) {
        return false;
    }
    ids->clear();
    for (const auto& [id, member] : members_) {
        ids->push_back(id);
    }
    return true;
}

bool CMultiModeProjectImp::QueryIdList(uint32_t, std::vector<GUID>* ids) {
    if (ids == nullptr) {
        return false;
    }
    ids->clear();
    return true;
}

bool CMultiModeProjectImp::GetCurrentProjectId(GUID* id) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || id == nullptr) {
        return false;
    }
    *id = host->GetActiveProjectId();
    return true;
}

bool CMultiModeProjectImp::GetProjectId(GUID* id) {
    return GetCurrentProjectId(id);
}

std::string CMultiModeProjectImp::GetFileCachedTypeName() {
    return kFileCachedTypeName;
}

bool CMultiModeProjectImp::LoadMember(const GUID* projectId, Tools::CDataFile* file,
                                      uint32_t hostFileVersion, bool clearFirst) {
    if (projectId == nullptr) {
        return false;
    }
    if (clearFirst) {
        DeleteAllMembers();
    }
    CProjectSingleImp* member = FindMember(*projectId);
    if (member == nullptr) {
        try {
            auto made = std::make_unique<CProjectSingleImp>();
            member = made.get();
            members_.emplace(*projectId, std::move(made));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return member->LoadProject(projectId, file, hostFileVersion, clearFirst);
}

bool CMultiModeProjectImp::DeleteAllMembers() {
    MemberMap doomed;
    doomed.swap(members_);
    for (auto& [id, member] : doomed) {
        member.reset();
    }
    return true;
}

bool CMultiModeProjectImp::ClearMembers() {
    for (auto& [id, member] : members_) {
        member->ClearProject();
    }
    return true;
}

} // namespace TAVRO::APP::System
