#pragma once

#include <TAVRO/APP/Forward.h>

#include <cstdint>
#include <string>

namespace TAVRO::APP {

// The interface id of the event-tools service: {CEE6127F-35AE-471E-945F-29163320AA8B}.
inline constexpr GUID IID_EventTools{
    0xCEE6127F, 0x35AE, 0x471E, {0x94, 0x5F, 0x29, 0x16, 0x33, 0x20, 0xAA, 0x8B}};

// The module that hands out the event-tools service, and its one export. The library loads the
// module by this file name from the directory of its own code (or the "lib" directory beside
// it) and calls the export with &IID_EventTools; any other id gives null.
inline constexpr const char* kMultiSysModuleFile = "libTAVROMultiSys.so";
inline constexpr const char* kMultiSysEntryName = "TAVROMultiSysGetService";
using MultiSysServiceEntry = void* (*)(const GUID* interfaceId);

// The answer record of IEventTools::QueryByName: four words, all zero before the query. On a
// true answer the fourth word holds the answer, an interface pointer (null for no answer); the
// first three are reserved and stay zero. The words are as wide as a pointer so that the fourth
// can hold one.
struct EventQueryAnswer {
    std::uintptr_t words[4] = {0, 0, 0, 0};

    // The fourth word as a pointer.
    void* Answer() const { return reinterpret_cast<void*>(words[3]); }
};

// The event-tools service of the module "libTAVROMultiSys.so": a registry of named answers. The
// host side fills it (SetNamedAnswer), the library asks it (QueryByName); the reference host
// registers the bump-material provider under System::kQueryBumpMaterialInterface. The service
// object belongs to the module and lives as long as the module is loaded: nobody deletes it.
// Its operations are meant for the host's user-interface thread.
//
// The table order is part of the binary interface with the module.
class IEventTools {
protected:
    // Slot 0. Not for callers: the module owns the service.
    virtual ~IEventTools() = default;

public:
    // Slot 1. Registers `answer` (may be null) under `name`, replacing an earlier answer of that
    // name. False, and nothing registered, for an empty name.
    virtual bool SetNamedAnswer(const std::string& name, void* answer) = 0;

    // Slot 2. Forgets the answer registered under `name`. False when there was none.
    virtual bool RemoveNamedAnswer(const std::string& name) = 0;

    // Slot 3. Forgets every registered answer.
    virtual void ClearNamedAnswers() = 0;

    // Slot 4. Looks `name` up (letter case counts). True when an answer is registered under it:
    // the fourth word of `*answer` is then that answer. False, with `*answer` untouched, when
    // none is registered or `answer` is null. `bus` is the message bus of the asking library,
    // handed on for answers that need it; it may be null.
    virtual bool QueryByName(System::IMessage* bus, const std::string& name,
                             EventQueryAnswer* answer) = 0;
};

} // namespace TAVRO::APP
