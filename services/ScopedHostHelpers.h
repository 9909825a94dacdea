#pragma once

#include <cstdint>

namespace TAVRO::APP {

// Four host states switched for the lifetime of a local object. Each helper asks the host
// (Services::CurrentHost()) for a token when constructed and hands that token back when
// destroyed, so nested helpers of one kind give their tokens back in reverse order and the host
// can restore each earlier state. Without a host at construction the helper takes no token and
// gives nothing back.

// Progress tracing off: IAppHost::ShieldOffProgressTrace / RestoreProgressTrace.
class CProgressTrace_ShieldOff {
public:
    CProgressTrace_ShieldOff();
    virtual ~CProgressTrace_ShieldOff();
    CProgressTrace_ShieldOff(const CProgressTrace_ShieldOff&) = delete;
    CProgressTrace_ShieldOff& operator=(const CProgressTrace_ShieldOff&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// Waiting skipped: IAppHost::SkipWaiting / RestoreWaiting.
class CWaiting_SkipHelper {
public:
    CWaiting_SkipHelper();
    virtual ~CWaiting_SkipHelper();
    CWaiting_SkipHelper(const CWaiting_SkipHelper&) = delete;
    CWaiting_SkipHelper& operator=(const CWaiting_SkipHelper&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// A texture-map user pushed: IAppHost::PushTexMapUser / PopTexMapUser.
class CStackTexMapUser {
public:
    CStackTexMapUser();
    virtual ~CStackTexMapUser();
    CStackTexMapUser(const CStackTexMapUser&) = delete;
    CStackTexMapUser& operator=(const CStackTexMapUser&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

// A render-style user pushed: IAppHost::PushRenderStyleUser / PopRenderStyleUser.
class CStackRenderStyleUser {
public:
    CStackRenderStyleUser();
    virtual ~CStackRenderStyleUser();
    CStackRenderStyleUser(const CStackRenderStyleUser&) = delete;
    CStackRenderStyleUser& operator=(const CStackRenderStyleUser&) = delete;

private:
    int32_t token_ = 0;
    bool holdsToken_ = false;
};

} // namespace TAVRO::APP
