#pragma once

namespace TAVRO::APP {

// Runs `destroy` when the library is unloaded. Destroyers run in the reverse order of their
// registration, so single instances die in the reverse order of their creation.
void RegisterSingleInstanceDestroyer(void (*destroy)());

// The first-use accessor of a process-wide single instance of T. The first Get() constructs the
// object; an exception from the constructor (std::bad_alloc among them) propagates and leaves the
// instance unmade, so the next Get() tries again. Not synchronised: the library is used from one
// thread at a time.
template <class T> class SingleInstance {
public:
    static T* Get() {
        if (instance_ == nullptr) {
            T* made = new T();
            instance_ = made;
            RegisterSingleInstanceDestroyer(&Destroy);
        }
        return instance_;
    }
    static bool Exists() { return instance_ != nullptr; }

private:
    static void Destroy() {
        T* doomed = instance_;
        instance_ = nullptr;
        delete doomed;
    }
    static inline T* instance_ = nullptr;
};

} // namespace TAVRO::APP
