/*
 * Fills the service table with the real project object and small in-process objects for messages,
 * errors and the story. Bind sets the host and all the pointers, then publishes them with Provide,
 * so it must run before a test uses the services. The story functions fetch the project anew at
 * each call and share one fixed item id.
 */
#include "project/ProjectLayerServices.h"

#include "project/ProjectImp.h"
#include "project/ProjectItemLoan.h"
#include "project/ProjectTestSupport.h"
#include "services/SingleInstance.h"
#include "support/LayerServices.h"

#include <TAVRO/APP/IError.h>

#include <string>

namespace TAVRO::Test {
namespace {

// The error object: one text, no data block, no note.
class ErrorText final : public TAVRO::APP::System::IError {
public:
    bool GetNote(std::string& note) const override {
        note.clear();
        return true;
    }
    bool GetError(std::string& text, void** data) const override {
        text = text_;
        if (data != nullptr) {
            *data = nullptr;
        }
        // True means that no error is recorded: the answer is whether the text is empty, so
        // setting an empty text clears the error.
        return text_.empty();
    }
    void SetError(const std::string& text, void*, bool) override { text_ = text; }

private:
    std::string text_;
};

bool SaveStandInStory() {
    ExtensionItem item;
    item.id = StandInStoryItemId();
    item.text1 = "stand-in story";
    item.version = 1;
    return TAVRO::APP::Services::Project()->SetItem(&item);
}

bool LoadStandInStory() {
    ExtensionItem item;
    item.id = StandInStoryItemId();
    return TAVRO::APP::Services::Project()->GetItem(&item);
}

ListenerBus& Bus() {
    // Allocated once and never deleted, so pointers held in the service table stay valid even
    // while static objects are destroyed at exit.
    static auto* const bus = new ListenerBus;
    return *bus;
}

ErrorText& Error() {
    static auto* const error = new ErrorText;
    return *error;
}

} // namespace

const GUID& StandInStoryItemId() {
    // After the items the suites make (MakeGuid), as the real story's id is.
    static const GUID id{0x5701E000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    return id;
}

// A null host is accepted and leaves the other services bound.
void ProjectSuiteServices::Bind(TAVRO::APP::IAppHost* host) {
    LayerServices::host = host;
    LayerServices::message = &Bus();
    LayerServices::error = &Error();
    LayerServices::project = TAVRO::APP::SingleInstance<CProjectImp>::Get();
    LayerServices::saveStoryToProject = &SaveStandInStory;
    LayerServices::loadStoryFromProject = &LoadStandInStory;
    LayerServices::lendProjectItem = &TAVRO::APP::System::LendProjectItem;
    LayerServices::Provide();
}

// The stand-in story keeps nothing outside the project.
void ProjectSuiteServices::ResetStory() {}

} // namespace TAVRO::Test
