// notes: a sample application plug-in. It keeps three notes (data items) in the project: two in
// memory and one, larger, in the project's file cache. Before a save it makes sure the notes are
// in the project; after a load it reads them back and says what it found.
//
// What it shows: the helper of PluginHelper.h, a message-bus listener for the project's
// announcements (PROJECT_BEFORE_SAVE, PROJECT_AFTER_LOAD), IProject::SetItem and GetItem, a
// file-cached item (text2 "FileCatchedAppData"), and the error object for problems.

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/APP/StoryRecords.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::ExtensionItem;

// Item ids are the plug-in's own choice; fixed ones let a later run find the notes again.
const GUID kWelcomeId{0x6E0A7E51, 0x1C2B, 0x4D3E, {0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x01}};
const GUID kChecklistId{
    0x6E0A7E51, 0x1C2B, 0x4D3E, {0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x02}};
const GUID kSurveyId{0x6E0A7E51, 0x1C2B, 0x4D3E, {0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x03}};
const GUID kListenerId{
    0x6E0A7E51, 0x1C2B, 0x4D3E, {0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xFF}};

const char* const kFileCached = "FileCatchedAppData";
const unsigned kSurveySamples = 1024;

void Say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("  notes: ");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

ExtensionItem WelcomeNote() {
    ExtensionItem note;
    note.id = kWelcomeId;
    note.text1 = "Welcome";
    note.version = 1;
    note.blocks.push_back(Bytes("This project was made by the appsys-host demo."));
    return note;
}

ExtensionItem ChecklistNote() {
    ExtensionItem note;
    note.id = kChecklistId;
    note.text1 = "Checklist";
    note.version = 1;
    for (const char* entry :
         {"fly the camera round the tower", "ask where the sun stands", "read this back"}) {
        ExtensionItem child;
        child.text1 = entry;
        note.children.push_back(child);
    }
    return note;
}

// Survey samples: 1024 little-endian 32-bit values, large enough to belong in the file cache.
ExtensionItem SurveyNote() {
    ExtensionItem note;
    note.id = kSurveyId;
    note.text1 = "Site survey";
    note.text2 = kFileCached;
    note.version = 2;
    std::vector<uint8_t> samples;
    for (uint32_t i = 0; i < kSurveySamples; ++i) {
        const uint32_t value = i * 2654435761u;
        for (int b = 0; b < 4; ++b) {
            samples.push_back(static_cast<uint8_t>(value >> (8 * b)));
        }
    }
    note.blocks.push_back(samples);
    return note;
}

std::vector<ExtensionItem> AllNotes() {
    return {WelcomeNote(), ChecklistNote(), SurveyNote()};
}

class CNotesPlugin;

// Hears the project's announcements on the library's channel.
class CProjectListener final : public TAVRO::APP::System::IMessageHandler {
public:
    explicit CProjectListener(CNotesPlugin& plugin) : plugin_(plugin) {}
    bool OnMessage(TAVRO::APP::System::MessageRecord* message,
                   const TAVRO::APP::System::MessageListener* listener) override;

private:
    CNotesPlugin& plugin_;
};

class CNotesPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override {
        if (System().pProject == nullptr || System().pMessage == nullptr) {
            Say("this library has no project service or no message bus; not loading");
            return false;
        }
        TAVRO::APP::System::MessageListener listener;
        listener.id = kListenerId;
        listener.name = "notes";
        listener.channels.push_back(TAVRO::APP::System::APP_CHANNEL);
        listener.handler = &listener_;
        return registration_.Register(System().pMessage, listener);
    }

    // Before a save: every note the project lacks is added; what it says names the notes the
    // project took, never one it refused.
    void KeepNotes() {
        std::vector<std::string> kept;
        std::size_t held = 0;
        const std::vector<ExtensionItem> notes = AllNotes();
        for (const ExtensionItem& note : notes) {
            ExtensionItem probe;
            probe.id = note.id;
            if (System().pProject->GetItem(&probe)) {
                ++held;
                continue;
            }
            if (!System().pProject->SetItem(&note)) {
                Problem("the project refused the note \"" + note.text1 + "\"");
                continue;
            }
            kept.push_back(Summary(note));
        }
        if (held == notes.size()) {
            Say("the project already holds my %zu notes", held);
            return;
        }
        if (kept.empty()) {
            Say("keeping no note in the project");
            return;
        }
        std::string list;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == kept.size() ? " and " : ", ") + kept[i];
        }
        Say("keeping %zu note%s in the project: %s", kept.size(), kept.size() == 1 ? "" : "s",
            list.c_str());
    }

    // After a load: every note is read back and compared with what was stored.
    void ReportNotes() {
        Say("the project was loaded; reading my notes back:");
        for (const ExtensionItem& expected : AllNotes()) {
            ExtensionItem found;
            found.id = expected.id;
            if (!System().pProject->GetItem(&found)) {
                Problem("the note \"" + expected.text1 + "\" did not come back");
                continue;
            }
            if (found != expected) {
                Problem("the note \"" + expected.text1 + "\" came back changed");
                continue;
            }
            Describe(found);
        }
    }

private:
    // The note as the save's report names it.
    static std::string Summary(const ExtensionItem& note) {
        std::string name = "\"" + note.text1 + "\"";
        if (note.id == kChecklistId) {
            return name + " (" + std::to_string(note.children.size()) + " entries)";
        }
        if (note.id == kSurveyId) {
            return name + " (" + std::to_string(note.blocks[0].size()) +
                   " bytes, kept in the project's file cache)";
        }
        return name;
    }

    void Describe(const ExtensionItem& note) {
        if (note.id == kWelcomeId) {
            Say("  \"%s\": %s", note.text1.c_str(), Text(note.blocks[0]).c_str());
        } else if (note.id == kChecklistId) {
            Say("  \"%s\" with %zu entries: \"%s\", \"%s\", \"%s\"", note.text1.c_str(),
                note.children.size(), note.children[0].text1.c_str(),
                note.children[1].text1.c_str(), note.children[2].text1.c_str());
        } else {
            Say("  \"%s\": %zu bytes, read back from the project file through the file cache, "
                "every byte as stored",
                note.text1.c_str(), note.blocks[0].size());
        }
    }

    void Problem(const std::string& text) {
        Say("PROBLEM: %s", text.c_str());
        ReportProblem(text);
    }

    CProjectListener listener_{*this};
    // After the handler: the listener leaves the bus before the handler goes.
    TAVRO::APP::ListenerRegistration registration_;
};

bool CProjectListener::OnMessage(TAVRO::APP::System::MessageRecord* message,
                                 const TAVRO::APP::System::MessageListener*) {
    if (message->code == TAVRO::APP::System::PROJECT_BEFORE_SAVE) {
        plugin_.KeepNotes();
    } else if (message->code == TAVRO::APP::System::PROJECT_AFTER_LOAD) {
        plugin_.ReportNotes();
    }
    // Others on the channel may want the announcement too.
    return false;
}

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CNotesPlugin, "notes", "1.0",
                        "Keeps three notes in the project and reads them back after a load",
                        "IProject IMessage")
