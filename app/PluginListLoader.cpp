#include "app/PluginListLoader.h"

#include "app/AppSysLibApp.h"
#include "app/LoaderTexts.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <exception>
#include <utility>

namespace TAVRO::APP {
namespace {

using Platform::PluginReport;
using Platform::PluginState;

void ShowLoaderBox(const std::string& text) {
    Platform::MessageBoxRequest request;
    request.text = text;
    request.caption = CTAVROAppSysLibApp::Instance().ApplicationName();
    request.style = Platform::MessageBoxStyle::Ok;
    Platform::ShowMessageBox(request);
}

std::string HostErrorText(ITVXAppManager& manager) {
    IAppHost* host = manager.GetHost();
    return host != nullptr ? host->GetLastErrorText() : std::string();
}

// A name with a NUL byte in it names no file. The file system would see only the text before
// the NUL, so the module loaded would not be the one the line names: it counts as missing.
bool ModuleFileExists(const std::string& path) {
    return path.find('\0') == std::string::npos && Platform::FileExists(path);
}

// The text of the exception being handled.
std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

void Report(PluginReport report, PluginState state, std::string text = {},
            std::string detail = {}) {
    report.state = state;
    report.text = std::move(text);
    report.detail = std::move(detail);
    Platform::WritePluginReport(report);
}

// The report of a line, before anything is known of its module.
PluginReport ReportOfLine(const PluginListSource& source, const ListedName& listed,
                          const std::string& path) {
    PluginReport report;
    report.list = source.kind;
    report.listPath = source.listPath;
    report.line = listed.line;
    report.name = listed.name;
    report.path = path;
    return report;
}

// Counts a call into a plug-in for its duration, also when it throws.
class CallScope {
public:
    explicit CallScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallScope() { --depth_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    int& depth_;
};

const char* CodeName(int32_t code) {
    switch (code) {
    case APPMSG_VERSION:
        return "APPMSG_VERSION";
    case APPMSG_INIT:
        return "APPMSG_INIT";
    case APPMSG_SETSYSTEM:
        return "APPMSG_SETSYSTEM";
    case APPMSG_UNLOAD:
        return "APPMSG_UNLOAD";
    default:
        return "a message";
    }
}

} // namespace

PluginReport ReportOf(const PluginRecord& record) {
    PluginReport report;
    report.list = record.list;
    report.listPath = record.listPath;
    report.line = record.line;
    report.name = record.name;
    report.path = record.path;
    report.version = record.version;
    return report;
}

PluginLoader::FalseAnswer PluginLoader::WhyFalse(const PluginRecord& record, int32_t code) {
    FalseAnswer why;
    auto query = reinterpret_cast<AppPluginFailureQuery>(
        Platform::FindModuleSymbol(record.module, kAppPluginFailureQueryName));
    if (query == nullptr) {
        Platform::LastModuleError(); // a module without the query is not a failure
        return why;
    }
    try {
        CallScope scope(callDepth_);
        bool threw = false;
        const char* text = query(code, &threw);
        if (text != nullptr) {
            why.threw = threw;
            why.text = text;
        }
    } catch (...) {
        // A query that throws says nothing.
    }
    return why;
}

bool PluginLoader::Send(AppPluginEntryPoint entry, int32_t code, void* data) {
    AppPluginMessage message{code, data};
    CallScope scope(callDepth_);
    return entry(&message);
}

bool PluginLoader::Forward(const PluginRecord& record, AppPluginMessage* message) {
    CallScope scope(callDepth_);
    return record.entry(message);
}

bool PluginLoader::LoadList(ListFileReader& reader, const PluginListSource& source,
                            AppSystemTable& table, PluginSet& set) {
    bool result = true;
    ListedName listed;
    while (reader.Next(listed)) {
        result = LoadOne(listed, source, table, set) && result;
    }
    if (!reader.OverLong().empty()) {
        const std::string text = LoaderTexts::ListTooLong(source.listPath, reader.OverLong());
        Platform::WriteDebugText(text);
        PluginReport report;
        report.list = source.kind;
        report.listPath = source.listPath;
        report.path = source.listPath;
        report.line = reader.FirstLineNotRead();
        Report(report, PluginState::ListTooLong, text, reader.OverLong());
        result = false;
    }
    return result;
}

bool PluginLoader::LoadOne(const ListedName& listed, const PluginListSource& source,
                           AppSystemTable& table, PluginSet& set) {
    if (listed.tooLong) {
        const std::string text = LoaderTexts::LineTooLong(source.listPath, listed.line);
        Platform::WriteDebugText(text);
        Report(ReportOfLine(source, listed, ""), PluginState::InvalidLine, text);
        return true;
    }
    const std::string path = Platform::JoinPath(source.moduleDirectory, listed.name);
    const PluginReport line = ReportOfLine(source, listed, path);
    if (source.traceToDebug) {
        Platform::WriteDebugText(LoaderTexts::ModuleFile(path));
    }
    if (!ModuleFileExists(path)) {
        const std::string text = LoaderTexts::MissingFile(path);
        ShowLoaderBox(text);
        Report(line, PluginState::Missing, text);
        return true;
    }
    Platform::ModuleHandle module = Platform::LoadModule(path);
    if (module == nullptr) {
        const std::string reason = HostErrorText(manager_);
        const std::string text = LoaderTexts::LoadFailed(path, reason);
        if (source.traceToDebug) {
            Platform::WriteDebugText(text);
        }
        ShowLoaderBox(text);
        Report(line, PluginState::LoadFailed, text, reason);
        return false;
    }
    for (const PluginRecord& earlier : set.records) {
        if (earlier.module == module) {
            // The system handed out the module already listed: one plug-in, one object, one
            // set of messages. The extra reference goes back at once.
            Platform::FreeModule(module);
            const std::string text = LoaderTexts::AlreadyListed(path, earlier.line);
            Platform::WriteDebugText(text);
            PluginReport again = line;
            again.version = earlier.version;
            Report(again, PluginState::AlreadyListed, text);
            return true;
        }
    }
    PluginRecord record{module,          path,        nullptr,    source.kind,
                        source.listPath, listed.line, listed.name};
    if (!Negotiate(record, table)) {
        return false;
    }
    set.records.push_back(record);
    Report(ReportOf(record), PluginState::Loaded);
    return true;
}

// Runs the three steps a module must pass before it is listed. On false the module has been
// freed again (or waits to be) and the reason reported.
bool PluginLoader::Negotiate(PluginRecord& record, AppSystemTable& table) {
    const PluginReport line = ReportOf(record);
    bool freed = false;
    auto refuse = [&](PluginState state, const std::string& text, int32_t version = 0,
                      const std::string& detail = {}) {
        Platform::WriteDebugText(text);
        PluginReport report = line;
        report.version = version;
        Report(report, state, text, detail);
        Release(record, false, freed);
        return false;
    };
    // A refusal the plug-in explains (its reason, or the exception it kept inside its module).
    auto refuseExplained = [&](PluginState state, int32_t refusedCode) {
        const FalseAnswer why = WhyFalse(record, refusedCode);
        if (why.threw) {
            return refuse(PluginState::Threw,
                          LoaderTexts::PluginThrew(record.path, CodeName(refusedCode), why.text),
                          record.version, why.text);
        }
        return refuse(state, LoaderTexts::InitFailed(record.path), record.version, why.text);
    };
    auto entry = reinterpret_cast<AppPluginEntryPoint>(
        Platform::FindModuleSymbol(record.module, kAppPluginEntryPointName));
    if (entry == nullptr) {
        return refuse(PluginState::NoEntryPoint, LoaderTexts::InvalidFormat(record.path));
    }
    record.entry = entry;
    int32_t code = APPMSG_VERSION;
    try {
        int32_t version = APP_SYSTEM_VERSION;
        if (!Send(entry, APPMSG_VERSION, &version)) {
            return refuse(PluginState::VersionRefused,
                          LoaderTexts::VersionQueryFailed(record.path, version), version);
        }
        if (version != APP_SYSTEM_VERSION) {
            return refuse(PluginState::VersionDiffers,
                          LoaderTexts::VersionMismatch(record.path, version), version);
        }
        record.version = version;
        code = APPMSG_INIT;
        if (!Send(entry, APPMSG_INIT, nullptr)) {
            return refuseExplained(PluginState::InitRefused, APPMSG_INIT);
        }
        code = APPMSG_SETSYSTEM;
        if (!Send(entry, APPMSG_SETSYSTEM, &table)) {
            return refuseExplained(PluginState::SystemRefused, APPMSG_SETSYSTEM);
        }
    } catch (...) {
        // The module stays loaded: the exception object may live in its code, so the module
        // must outlive the caller's handler.
        const std::string what = CurrentExceptionText();
        const std::string text = LoaderTexts::PluginThrew(record.path, CodeName(code), what);
        Platform::WriteDebugText(text);
        Report(ReportOf(record), PluginState::Threw, text, what);
        throw;
    }
    return true;
}

void PluginLoader::AnnounceAllLoaded(PluginSet& set) {
    // By index, and only while the set is the one that was loaded: a plug-in may unload or
    // reload the list from inside its answer.
    const unsigned generation = set.generation;
    for (PluginList::size_type i = 0; set.generation == generation && i < set.records.size(); ++i) {
        const PluginRecord record = set.records[i];
        // The answer means nothing, but a plug-in that threw is reported: whatever it was doing
        // is left half done.
        std::string what;
        try {
            if (!Send(record.entry, APPMSG_ALLLOADED, nullptr)) {
                const FalseAnswer why = WhyFalse(record, APPMSG_ALLLOADED);
                if (why.threw) {
                    what = why.text;
                }
            }
        } catch (...) {
            what = CurrentExceptionText();
        }
        if (!what.empty()) {
            const std::string text = LoaderTexts::AllLoadedThrew(record.path, what);
            Platform::WriteDebugText(text);
            Report(ReportOf(record), PluginState::Threw, text, what);
        }
    }
}

bool PluginLoader::UnloadList(PluginSet& set) {
    PluginList taken;
    taken.swap(set.records);
    ++set.generation;
    bool result = true;
    std::exception_ptr firstThrown;
    for (const PluginRecord& record : taken) {
        const PluginReport line = ReportOf(record);
        bool agreed = false;
        try {
            agreed = Send(record.entry, APPMSG_UNLOAD, nullptr);
        } catch (...) {
            const std::string what = CurrentExceptionText();
            const std::string text = LoaderTexts::PluginThrew(record.path, "APPMSG_UNLOAD", what);
            Platform::WriteDebugText(text);
            Report(line, PluginState::Threw, text, what);
            if (!firstThrown) {
                firstThrown = std::current_exception();
            }
            result = false;
            continue;
        }
        if (!agreed) {
            const std::string text = LoaderTexts::UnloadRefused(record.path);
            Platform::WriteDebugText(text);
            Report(line, PluginState::UnloadRefused, text);
            result = false;
            continue;
        }
        bool freed = false;
        Release(record, true, freed);
        result = freed && result;
    }
    if (firstThrown) {
        std::rethrow_exception(firstThrown);
    }
    return result;
}

bool PluginLoader::PluginCodeMayRun() const {
    return callDepth_ > 0 || Services::BusCallingOut();
}

// Frees the module at once, or, while plug-in code may be on the stack, when the outermost
// manager operation or call-out of the bus ends; `freed` is false only when freeing at once
// failed.
void PluginLoader::Release(const PluginRecord& record, bool reportUnload, bool& freed) {
    if (!PluginCodeMayRun()) {
        freed = FreeNow(record, reportUnload);
        return;
    }
    if (Services::BusCallingOut()) {
        // A handler of the module may be the one that unloaded it: it runs on, but the module
        // hears nothing more, and goes when the bus is done.
        if (!StillListed(record.module)) {
            TakeListenersOff(record);
        }
        Services::WhenBusCallsEnd([this] { FreeWaitingModules(); });
    }
    waiting_.push_back(WaitingFree{record, reportUnload});
    freed = true;
}

void PluginLoader::FreeWaitingModules() {
    while (!PluginCodeMayRun() && !waiting_.empty()) {
        std::vector<WaitingFree> now;
        now.swap(waiting_);
        for (const WaitingFree& w : now) {
            FreeNow(w.record, w.reportUnload);
        }
    }
}

bool PluginLoader::FreeNow(const PluginRecord& record, bool reportUnload) {
    const bool listedElsewhere = StillListed(record.module);
    if (!listedElsewhere) {
        TakeListenersOff(record);
    }
    const PluginReport line = ReportOf(record);
    if (!Platform::FreeModule(record.module)) {
        const std::string text = LoaderTexts::FreeFailed(record.path);
        Platform::WriteDebugText(text);
        Report(line, PluginState::StayedLoaded, text, Platform::LastModuleError());
        return false;
    }
    if (!reportUnload) {
        return true;
    }
    if (!listedElsewhere && Platform::IsModuleFileLoaded(record.path)) {
        Report(line, PluginState::StayedLoaded, "",
               "the system keeps the module in memory after it was freed (another reference "
               "to it, or a unique symbol in it)");
    } else {
        Report(line, PluginState::Unloaded);
    }
    return true;
}

// A listener whose handler object lies in the module, or whose handler's virtual table does,
// would call into freed code at the next message.
void PluginLoader::TakeListenersOff(const PluginRecord& record) {
    const std::vector<Platform::AddressRange> ranges = Platform::ModuleAddressRanges(record.module);
    if (ranges.empty()) {
        return;
    }
    auto inModule = [&](const void* address) {
        for (const Platform::AddressRange& range : ranges) {
            if (range.Contains(address)) {
                return true;
            }
        }
        return false;
    };
    const auto removed = Services::UnregisterListenersWhere([&](const System::IMessageHandler* h) {
        return inModule(h) || inModule(*reinterpret_cast<const void* const*>(h));
    });
    for (const auto& listener : removed) {
        Platform::WriteDebugText(LoaderTexts::ListenerLeftBehind(
            record.path, Platform::GuidToString(listener.first), listener.second));
    }
}

bool PluginLoader::StillListed(Platform::ModuleHandle module) const {
    for (const PluginSet* set : {&program_, &application_}) {
        for (const PluginRecord& record : set->records) {
            if (record.module == module) {
                return true;
            }
        }
    }
    return false;
}

} // namespace TAVRO::APP
