#pragma once

#include <TAVRO/TOOLS/CWaitingResource.h>
#include <TAVRO/TOOLS/Export.h>

#include <string>

namespace TAVRO::Tools {

// The application-wide waiting resource handed to plug-ins through the waiting-resource manager:
// the same names and exclusion as CWaitingResource (the two exclude each other), behind a virtual
// table of destructor, WaitingUntilOwn and Release, in that order.
class TAVRO_TOOLS_API CWaitingResourceApp {
public:
    // `name` is the default name (see CWaitingResource); nothing is acquired here.
    explicit CWaitingResourceApp(const std::string& name = "");
    virtual ~CWaitingResourceApp(); // gives up the name held, if any
    CWaitingResourceApp(const CWaitingResourceApp&) = delete;
    CWaitingResourceApp& operator=(const CWaitingResourceApp&) = delete;

    // As CWaitingResource::WaitingUntilOwn: true once this object owns `name`; false when the
    // time-out (seconds, negative = without limit) passed first or the calling thread already
    // holds it through another object.
    virtual bool WaitingUntilOwn(const std::string& name, double timeout);
    // Gives the resource up early. False when this object owned none.
    virtual bool Release();

    bool Owns() const { return resource_.Owns(); }
    const std::string& OwnedName() const { return resource_.OwnedName(); }

private:
    CWaitingResource resource_;
};

} // namespace TAVRO::Tools
