#pragma once

#include <cstdint>

namespace TAVRO::APP {

// Four host states switched for the lifetime of a local object. Each helper asks the host
// (Services::CurrentHost()) for a token when constructed and hands that token back when
// destroyed, so nested helpers of one kind give their tokens back in reverse order and the host
// can restore each earlier state. Without a host at construction the helper takes no token and
// gives nothing back.

// Progress tracing off: IAppHost::ShieldOffProgressTrace / RestoreProgressTrace.
class ScopedProgressTraceOff {
public:
    ScopedProgressTraceOff();
    virtual ~ScopedProgressTraceOff();
    ScopedProgressTraceOff(const ScopedProgressTraceOff&) = delete;
    ScopedProgressTraceOff& operator=(const ScopedProgressTraceOff&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// Waiting skipped: IAppHost::SkipWaiting / RestoreWaiting.
class ScopedWaitingSkip {
public:
    ScopedWaitingSkip();
    virtual ~ScopedWaitingSkip();
    ScopedWaitingSkip(const ScopedWaitingSkip&) = delete;
    ScopedWaitingSkip& operator=(const ScopedWaitingSkip&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// A texture-map user pushed: IAppHost::PushTexMapUser / PopTexMapUser.
class ScopedTexMapUser {
public:
    ScopedTexMapUser();
    virtual ~ScopedTexMapUser();
    ScopedTexMapUser(const ScopedTexMapUser&) = delete;
    ScopedTexMapUser& operator=(const ScopedTexMapUser&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// A render-style user pushed: IAppHost::PushRenderStyleUser / PopRenderStyleUser.
class ScopedRenderStyleUser {
public:
    ScopedRenderStyleUser();
    virtual ~ScopedRenderStyleUser();
    ScopedRenderStyleUser(const ScopedRenderStyleUser&) = delete;
    ScopedRenderStyleUser& operator=(const ScopedRenderStyleUser&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

} // namespace TAVRO::APP
