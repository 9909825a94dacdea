#pragma once

// How the services of the library reach each other and the host. Every service is a single
// instance made on first use in the manager's creation order; these accessors give them out as
// their public interfaces, so a subsystem depends on the others' contracts, never on their
// concrete classes. The definitions live with the manager (app/Services.cpp).

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TAVRO::APP {

class IAppHost;

namespace Services {

// The host bound to the manager at this moment; null when none is bound. Ask at each use: a host
// may be bound, replaced or removed between two calls.
IAppHost* CurrentHost();

// The manager's service table, filled on first use; null only when the manager cannot be made.
AppSystemTable* SystemTable();

// The single instances, made on first use. Each may throw what its constructor throws.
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

// Lends the current project's in-memory item `id` to `use` without copying it: the item leaves
// the project while `use` runs and goes back afterwards, also when `use` throws (unless the
// project stored another item under that id meanwhile, which then stays). False, `use` not
// called, when the current project holds no such item in memory; else true, `use`'s answer in
// `answer`.
bool LendProjectItem(const GUID& id, const std::function<bool(System::ExtensionItem&)>& use,
                     bool& answer);

// Unregisters from the message bus, through its own unregister operation, every listener whose
// handler `owned` claims; returns their ids and names.
std::vector<std::pair<GUID, std::string>>
UnregisterListenersWhere(const std::function<bool(const System::IMessageHandler*)>& owned);

// Whether the message bus is calling out into handlers or observers at this moment.
bool BusCallingOut();

// Has the message bus run `hook` once, when its outermost call-out ends without an exception;
// replaces a hook set earlier (null forgets it).
void WhenBusCallsEnd(std::function<void()> hook);

} // namespace Services
} // namespace TAVRO::APP
