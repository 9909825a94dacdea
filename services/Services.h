#pragma once

// How the services of the library reach each other and the host. Every service is a single
// instance made on first use in the manager's creation order; these accessors give them out as
// their public interfaces, so a subsystem depends on the others' contracts, never on their
// concrete classes, and links without them. What answers each accessor is a provider the manager
// registers when it starts (app/ServiceProviders.cpp); a layer's tests register their own.

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <functional>

namespace TAVRO::APP {

class IAppHost;

namespace Services {

// The answers behind the accessors below. An entry left null is a service nobody provides.
struct Providers {
    IAppHost* (*currentHost)() = nullptr;
    System::IMessage* (*message)() = nullptr;
    System::ICamera* (*camera)() = nullptr;
    System::IScene* (*scene)() = nullptr;
    System::IStory* (*story)() = nullptr;
    System::IProject* (*project)() = nullptr;
    System::ITools* (*tools)() = nullptr;
    System::IError* (*error)() = nullptr;
    bool (*saveStoryToProject)() = nullptr;
    bool (*loadStoryFromProject)() = nullptr;
    bool (*lendProjectItem)(const GUID& id, const std::function<bool(System::ExtensionItem&)>& use,
                            bool& answer) = nullptr;
};

// Replaces every provider at once (a default Providers forgets them all).
void Provide(const Providers& providers);

// The host bound to the manager at this moment; null when none is bound or nobody provides one.
// Ask at each use: a host may be bound, replaced or removed between two calls.
IAppHost* CurrentHost();

// The single instances, made on first use. Each may throw what its constructor throws, and throws
// std::logic_error when nobody provides that service.
System::IMessage* Message();
System::ICamera* Camera();
System::IScene* Scene();
System::IStory* Story();
System::IProject* Project();
System::ITools* Tools();
System::IError* Error();

// The story store's part of a project file: the whole store as one item of the current project
// (see story/StoryPersistence.h). Saving answers false when the store could not be written whole
// or the project refused the item; loading when the project has no readable story item.
bool SaveStoryToProject();
bool LoadStoryFromProject();

// Lends the current project's in-memory item `id` to `use` without copying it (see
// project/ProjectItemLoan.h).
bool LendProjectItem(const GUID& id, const std::function<bool(System::ExtensionItem&)>& use,
                     bool& answer);

} // namespace Services
} // namespace TAVRO::APP
