#include "services/SingleInstance.h"

#include <vector>

namespace TAVRO::APP {
namespace {

// Its destructor runs at library unload (or process exit) and destroys every registered single
// instance, the last made first.
class DestroyerList {
public:
    ~DestroyerList() {
        while (!destroyers_.empty()) {
            void (*destroy)() = destroyers_.back();
            destroyers_.pop_back();
            destroy();
        }
    }
    void Add(void (*destroy)()) { destroyers_.push_back(destroy); }

private:
    std::vector<void (*)()> destroyers_;
};

DestroyerList& Destroyers() {
    static DestroyerList list;
    return list;
}

} // namespace

void RegisterSingleInstanceDestroyer(void (*destroy)()) {
    Destroyers().Add(destroy);
}

} // namespace TAVRO::APP
