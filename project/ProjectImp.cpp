#include "project/ProjectImp.h"

namespace TAVRO::APP::System {

IProject& CProjectImp::Selected() {
    if (IsMultiProject()) {
        return multi_;
    }
    return single_;
}

CProjectSingleImp* CProjectImp::CurrentProject() {
    if (!IsMultiProject()) {
        return &single_.Project();
    }
    GUID current{};
    return multi_.GetCurrentProjectId(&current) ? multi_.FindMember(current) : nullptr;
}

bool CProjectImp::GetItemOf(const GUID* projectId, ExtensionItem* item) {
    return Selected().GetItemOf(projectId, item);
}

bool CProjectImp::GetItem(ExtensionItem* item) {
    return Selected().GetItem(item);
}

bool CProjectImp::SetItemOf(const GUID* projectId, const ExtensionItem* item) {
    return Selected().SetItemOf(projectId, item);
}

bool CProjectImp::SetItem(const ExtensionItem* item) {
    return Selected().SetItem(item);
}

bool CProjectImp::RemoveItemOf(const GUID* projectId, const GUID* itemId) {
    return Selected().RemoveItemOf(projectId, itemId);
}

bool CProjectImp::RemoveItem(const GUID* itemId) {
    return Selected().RemoveItem(itemId);
}

// Compares the host's mode byte directly, without going through a member, as both members would
// give the same answer.
bool CProjectImp::IsMultiProject() {
    return AskHostProjectMode() == kMultiProjectModeByte;
}

bool CProjectImp::GetProjectIds(std::vector<GUID>* ids) {
    return Selected().GetProjectIds(ids);
}

bool CProjectImp::QueryIdList(uint32_t value, std::vector<GUID>* ids) {
    return Selected().QueryIdList(value, ids);
}

bool CProjectImp::GetCurrentProjectId(GUID* id) {
    return Selected().GetCurrentProjectId(id);
}

bool CProjectImp::GetProjectId(GUID* id) {
    return Selected().GetProjectId(id);
}

std::string CProjectImp::GetFileCachedTypeName() {
    return Selected().GetFileCachedTypeName();
}

} // namespace TAVRO::APP::System
