// The saved form of one project: SaveProject and LoadProject of CProjectSingleImp. The file
// cache's own section is FileCacheSection.cpp.

#include "project/HandlerFailureWatch.h"
#include "project/ProjectConstants.h"
#include "project/ProjectImp.h"
#include "project/ProjectSingleImp.h"
#include "services/Services.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/TOOLS/CDataFile.h>

namespace TAVRO::APP::System {
namespace {

// Tells every listener of the library's channel; the dispatch result is not looked at.
void AnnounceOnAppChannel(int32_t code) {
    int32_t scratch = 0;
    Services::Message()->SendCode(code, APP_CHANNEL, DELIVER_ALL, &scratch);
}

// Whether `project` is the current project of the project service, the one that keeps the
// story's item: the single-mode project, or in multi-project mode the active member.
bool IsCurrentProject(const CProjectSingleImp* project) {
    CProjectImp& service = *SingleInstance<CProjectImp>::Get();
    if (!service.IsMultiProject()) {
        return project == &service.Single().Project();
    }
    GUID active{};
    return service.Multi().GetCurrentProjectId(&active) &&
           service.Multi().FindMember(active) == project;
}

} // namespace

bool CProjectSingleImp::SaveProject(const GUID* projectId, Tools::CDataFile* file) {
    if (projectId == nullptr || file == nullptr) {
        return false;
    }
    SetProjectId(projectId);
    // A handler that threw may not have put its data into the project: the save fails rather
    // than write a project without it, and the error object says which plug-in threw and why.
    HandlerFailureWatch watch("PROJECT_BEFORE_SAVE");
    MessageRecord announcement;
    announcement.code = PROJECT_BEFORE_SAVE;
    announcement.channels = {APP_CHANNEL};
    announcement.mode = DELIVER_ALL;
    announcement.observer = &watch;
    int32_t scratch = 0;
    Services::Message()->Dispatch(&announcement, &scratch);
    if (!watch.Failures().empty()) {
        watch.AddTo(Services::Error());
        return false;
    }
    // Sizes and positions in the stream are 32-bit: a project that cannot fit is refused before
    // anything is written, the file telling why (EOVERFLOW), rather than after gigabytes of it.
    // The format version and the item count take four bytes each.
    if (!file->FitsBelowMaxLength(8 + cache_.LeastSectionBytes())) {
        return false;
    }
    if (!file->Write(static_cast<unsigned long>(kProjectFormatVersion))) {
        return false;
    }
    // The story is stored in the current project; when that is this one and the story cannot
    // be written, saving would keep the copy of the last load instead.
    if (!Services::SaveStoryToProject() && IsCurrentProject(this)) {
        return false;
    }
    if (!WriteItems(file) || !cache_.SaveCache(file, projectId)) {
        return false;
    }
    AnnounceOnAppChannel(PROJECT_AFTER_SAVE);
    return true;
}

bool CProjectSingleImp::WriteItems(Tools::CDataFile* file) {
    if (!file->Write(static_cast<unsigned long>(items_.size()))) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    for (const auto& [id, item] : items_) {
        if (host == nullptr || !host->WriteExtensionItem(item, file)) {
            return false;
        }
    }
    return true;
}

bool CProjectSingleImp::LoadProject(const GUID* projectId, Tools::CDataFile* file,
                                    uint32_t hostFileVersion, bool clearFirst) {
    if (projectId == nullptr || file == nullptr) {
        return false;
    }
    SetProjectId(projectId);
    if (clearFirst) {
        items_.clear();
    }
    AnnounceOnAppChannel(PROJECT_BEFORE_LOAD);
    if (hostFileVersion < kMinHostFileVersion) {
        return false;
    }
    unsigned long version = 0;
    if (!file->Read(version) || version > kProjectFormatVersion) {
        return false;
    }
    if (!ReadItems(file)) {
        return false;
    }
    if (version >= kProjectFormatVersion && !cache_.LoadCache(projectId, file, clearFirst)) {
        return false;
    }
    Services::LoadStoryFromProject();
    AnnounceOnAppChannel(PROJECT_AFTER_LOAD);
    return true;
}

bool CProjectSingleImp::ReadItems(Tools::CDataFile* file) {
    unsigned long count = 0;
    if (!file->Read(count)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    for (unsigned long i = 0; i < count; ++i) {
        // A count larger than the items present must not keep the loop going once the bytes are
        // gone, whatever the host's reader accepts without consuming anything.
        if (host == nullptr || file->GetPosition() >= file->Length()) {
            return false;
        }
        const unsigned before = file->GetPosition();
        ExtensionItem item;
        if (!host->ReadExtensionItem(item, file) || file->GetPosition() == before) {
            return false;
        }
        items_.emplace(item.id, std::move(item));
    }
    return true;
}

} // namespace TAVRO::APP::System
