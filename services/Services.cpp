/*
 * Routes each service accessor through a table of function pointers that Provide replaces as a
 * whole. Accessors read the table at every call and keep no result, so a new table takes effect at
 * once. Provide must therefore run before the first service is asked for.
 */
#include "services/Services.h"

#include <stdexcept>
#include <string>

namespace TAVRO::APP::Services {
namespace {

// Written when the manager starts, before any service runs; read at every call after that.
Providers providers;

// Hands the provider back for the caller to invoke, or throws with the service's name in the text,
// such as "no provider of the camera service".
template <class Provider> Provider Required(Provider provider, const char* name) {
    if (provider == nullptr) {
        throw std::logic_error(std::string("no provider of the ") + name + " service");
    }
    return provider;
}

} // namespace

void Provide(const Providers& replacement) {
    providers = replacement;
}

IAppHost* CurrentHost() {
    // A missing host is a normal state, so this accessor answers null where the others throw.
    return providers.currentHost == nullptr ? nullptr : providers.currentHost();
}

System::IMessage* Message() {
    return Required(providers.message, "message")();
}

System::ICamera* Camera() {
    return Required(providers.camera, "camera")();
}

System::IScene* Scene() {
    return Required(providers.scene, "scene")();
}

System::IStory* Story() {
    return Required(providers.story, "story")();
}

System::IProject* Project() {
    return Required(providers.project, "project")();
}

System::ITools* Tools() {
    return Required(providers.tools, "tools")();
}

System::IError* Error() {
    return Required(providers.error, "error")();
}

bool SaveStoryToProject() {
    return Required(providers.saveStoryToProject, "story saving")();
}

bool LoadStoryFromProject() {
    return Required(providers.loadStoryFromProject, "story loading")();
}

bool LendProjectItem(const GUID& id, const std::function<bool(System::ExtensionItem&)>& use,
                     bool& answer) {
    return Required(providers.lendProjectItem, "project item loan")(id, use, answer);
}

} // namespace TAVRO::APP::Services
