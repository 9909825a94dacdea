/*
 * Asks the shared CToolsImp instance for the main window and turns a refused request into null.
 */
#include "message/ListenerClashBox.h"

#include "app/SingleInstance.h"
#include "tools/ToolsImp.h"

namespace TAVRO::APP::System {

void* ListenerClashBoxOwner() {
    void* owner = nullptr;
    if (!SingleInstance<CToolsImp>::Get()->GetMainWindow(&owner)) {
        return nullptr;
    }
    return owner;
}

} // namespace TAVRO::APP::System
