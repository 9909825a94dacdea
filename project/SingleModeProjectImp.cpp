/*
 * Answers the project interface for a single project: item calls drop the project id and go to the
 * one project_ object, while the mode and the current project id come from the host at each call.
 */
#include "project/SingleModeProjectImp.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::APP::System {

uint8_t AskHostProjectMode() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->IsMultiProjectMode() : 0;
}

bool CSingleModeProjectImp::GetItemOf(const GUID*, ExtensionItem* item) {
    return GetItem(item);
}

bool CSingleModeProjectImp::GetItem(ExtensionItem* item) {
    return project_.GetItem(item);
}

bool CSingleModeProjectImp::SetItemOf(const GUID*, const ExtensionItem* item) {
    return SetItem(item);
}

bool CSingleModeProjectImp::SetItem(const ExtensionItem* item) {
    return project_.SetItem(item);
}

bool CSingleModeProjectImp::RemoveItemOf(const GUID*, const GUID* itemId) {
    return RemoveItem(itemId);
}

bool CSingleModeProjectImp::RemoveItem(const GUID* itemId) {
    return project_.RemoveItem(itemId);
}

bool CSingleModeProjectImp::IsMultiProject() {
    return AskHostProjectMode() == kMultiProjectModeByte;
}

// Refuses without touching the vector, unlike QueryIdList, which succeeds with an emptied one.
bool CSingleModeProjectImp::GetProjectIds(std::vector<GUID>*) {
    return false;
}

bool CSingleModeProjectImp::QueryIdList(uint32_t, std::vector<GUID>* ids) {
    if (ids == nullptr) {
        return false;
    }
    ids->clear();
    return true;
}

// Reports the host's active project, whereas GetProjectId reports the id held by project_ and
// works without a host. On failure the caller's id is left unchanged.
bool CSingleModeProjectImp::GetCurrentProjectId(GUID* id) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || id == nullptr) {
        return false;
    }
    *id = host->GetActiveProjectId();
    return true;
}

bool CSingleModeProjectImp::GetProjectId(GUID* id) {
    if (id == nullptr) {
        return false;
    }
    project_.GetProjectId(id);
    return true;
}

std::string CSingleModeProjectImp::GetFileCachedTypeName() {
    return project_.GetFileCachedTypeName();
}

} // namespace TAVRO::APP::System
