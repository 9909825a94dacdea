#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <string>

namespace TAVRO::APP::System {

class IDataExtention;

// The common base of every story object (the data interfaces nested in IStory). An object has a
// GUID id given at its creation (only loading a story replaces it), a name (empty at first), the
// name of its interface as a run-time type tag, and one embedded data extension.
//
// Story objects are made and destroyed only by the story service (IStory); never delete one.
// The order of the virtual operations is part of the binary interface with plug-ins.
class IObject {
public:
    virtual ~IObject() = default;

    // The object's id.
    virtual GUID GetID() const = 0;

    // The object's name; empty until set.
    virtual std::string GetName() const = 0;

    // Stores the name. Always true.
    virtual bool SetName(const std::string& name) = 0;

    // The name of the object's interface, for example "IDataCameraPath" (see IStory). This is
    // the run-time type test of the story subsystem: AsCameraPath and AsStory use it.
    virtual std::string GetTypeName() const = 0;

    // The object's data extension. Never null; it lives as long as the object.
    virtual IDataExtention* GetExtention() = 0;

    // The same pointer as GetExtention.
    virtual IDataExtention* QueryExtention() = 0;
};

} // namespace TAVRO::APP::System
