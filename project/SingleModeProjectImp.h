#pragma once

#include "project/ProjectSingleImp.h"

#include <TAVRO/APP/IProject.h>

namespace TAVRO::APP::System {

// The project service in single-project mode: one project, whatever project id a caller passes.
class CSingleModeProjectImp : public IProject {
public:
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

    // The one project of single-project mode; it lives as long as the service.
    CProjectSingleImp& Project() { return project_; }

private:
    CProjectSingleImp project_;
};

// The host's project mode byte, unchanged; 0 (single-project mode) without a host.
uint8_t AskHostProjectMode();

// The mode byte of multi-project mode; every other value means single-project mode.
inline constexpr uint8_t kMultiProjectModeByte = 1;

} // namespace TAVRO::APP::System
