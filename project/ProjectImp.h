#pragma once

#include "project/MultiModeProjectImp.h"
#include "project/SingleModeProjectImp.h"

#include <TAVRO/APP/IProject.h>

namespace TAVRO::APP::System {

// The project service of the service table (entry 0). Every call asks the host for the mode
// anew and goes to the multi-project member when the host answers exactly 1, to the
// single-project member otherwise (also without a host). Both members keep their data across
// mode changes; nothing moves between them.
class CProjectImp : public IProject {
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

    // The single-project member and its one project.
    CSingleModeProjectImp& Single() { return single_; }
    // The multi-project member with its member projects.
    CMultiModeProjectImp& Multi() { return multi_; }
    // The project that GetItem and SetItem reach in the host's current mode: the one project, or
    // the current member; null when multi-project mode has no current member.
    CProjectSingleImp* CurrentProject();

private:
    // The member the host's current mode selects.
    IProject& Selected();

    CSingleModeProjectImp single_;
    CMultiModeProjectImp multi_;
};

} // namespace TAVRO::APP::System
