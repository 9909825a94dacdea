#include "project/ProjectImp_Single.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::APP::System {

uint8_t AskHostProjectMode() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->IsMultiProjectMode() : 0;
}

bool CProjectImp_Single::GetItemOf(const GUID*, ExtensionItem* item) {
    return GetItem(item);
}

bool CProjectImp_Single::GetItem(ExtensionItem* item) {
    return project_.GetItem(item);
}

bool CProjectImp_Single::SetItemOf(const GUID*, const ExtensionItem* item) {
    return SetItem(item);
}

bool CProjectImp_Single::SetItem(const ExtensionItem* item) {
    return project_.SetItem(item);
}

bool CProjectImp_Single::RemoveItemOf(const GUID*, const GUID* itemId) {
    return RemoveItem(itemId);
}

bool CProjectImp_Single::RemoveItem(const GUID* itemId) {
    return project_.RemoveItem(itemId);
}

bool CProjectImp_Single::IsMultiProject() {
    return AskHostProjectMode() == kMultiProjectModeByte;
}

// Fails without touching the list, unlike the multi-project service, which fills it.
bool CProjectImp_Single::GetProjectIds(std::vector<GUID>*) {
    return false;
}

// The value is ignored; any list passed in comes back empty with true.
bool CProjectImp_Single::QueryIdList(uint32_t, std::vector<GUID>* ids) {
    if (ids == nullptr) {
        return false;
    }
    ids->clear();
    return true;
}

bool CProjectImp_Single::GetCurrentProjectId(GUID* id) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || id == nullptr) {
        return false;
    }
    *id = host->GetActiveProjectId();
    return true;
}

// Needs no host, and can differ from the id GetCurrentProjectId returns.
bool CProjectImp_Single::GetProjectId(GUID* id) {
    if (id == nullptr) {
        return false;
    }
    project_.GetProjectId(id);
    return true;
}

std::string CProjectImp_Single::GetFileCachedTypeName() {
    return project_.GetFileCachedTypeName();
}

} // namespace TAVRO::APP::System
