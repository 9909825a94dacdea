#pragma once

#include <TAVRO/TOOLS/Export.h>

#include <cstdint>
#include <string>

namespace TAVRO::Tools {

// A named waiting resource: an ownership token that one owner at a time may hold per name. The
// exclusion holds between threads of this process and between processes of this user (through
// an advisory lock file in the platform's runtime directory). An object holds at most one name;
// destroying it gives the name up.
//
// An object is used by one thread at a time; the thread that acquired a name counts as its
// holder until it is given up. A process made by fork holds none of its parent's names, also
// through the objects it inherited: they own nothing there.
class TAVRO_TOOLS_API CWaitingResource {
public:
    // `name` is the default name that WaitingUntilOwn uses when it is given an empty one; "" for
    // none. Nothing is acquired here.
    explicit CWaitingResource(const std::string& name = "");
    ~CWaitingResource(); // gives up the name held, if any
    CWaitingResource(const CWaitingResource&) = delete;
    CWaitingResource& operator=(const CWaitingResource&) = delete;

    // Waits until this object owns the resource `name` (the default name when empty) and returns
    // true, or returns false when `timeout` seconds passed first. A negative time-out waits
    // without limit, 0 tries once (so does a time-out that is not a number). Returns false at
    // once, without waiting, when the resource is held by the calling thread through another
    // object (the wait could never end), when there is no name, or when the lock-file directory
    // or the name's lock file cannot be used. True at once when this object already owns `name`;
    // owning another name, it gives that one up first.
    bool WaitingUntilOwn(const std::string& name, double timeout);
    // Gives the resource up and removes its lock file. False when this object owned none (in a
    // forked child: also for a name it inherited).
    bool Release();

    // Whether this object owns a name; false in a forked child for a name the parent holds.
    bool Owns() const;
    // The name owned, "" when none.
    const std::string& OwnedName() const { return owned_; }
    const std::string& DefaultName() const { return defaultName_; }

private:
    std::string defaultName_;
    std::string owned_;
    bool owns_ = false;
    std::uint64_t ticket_ = 0; // the registry's record of the hold
};

} // namespace TAVRO::Tools
