/*
 * Looks the provider up in three steps, message bus, event-tools service, query by name, and gives
 * up with null at the first that fails. A failed attempt stores nothing.
 */
#include "draw/BumpMaterialProviderLookup.h"

#include "services/EventToolsPointer.h"
#include "services/Services.h"

namespace TAVRO::APP::System {

namespace {

// Null means not found yet; the provider is not owned here, so forgetting it destroys nothing.
IBumpMaterialProvider* cachedProvider = nullptr;

} // namespace

IBumpMaterialProvider* FindBumpMaterialProvider() {
    if (cachedProvider != nullptr) {
        return cachedProvider;
    }
    IMessage* bus = Services::Message();
    if (bus == nullptr) {
        return nullptr;
    }
    EventToolsPointer events;
    if (events.Get() == nullptr) {
        return nullptr;
    }
    // Pointer-wide words: the fourth must hold a whole 64-bit pointer.
    EventQueryAnswer answer;
    if (events.Get()->QueryByName(bus, kQueryBumpMaterialInterface, &answer) &&
        answer.Answer() != nullptr) {
        cachedProvider = static_cast<IBumpMaterialProvider*>(answer.Answer());
    }
    return cachedProvider;
}

void ForgetBumpMaterialProvider() {
    cachedProvider = nullptr;
}

} // namespace TAVRO::APP::System
