/*
 * Gives each scoped helper the same life cycle: the constructor takes a token from the current
 * host through Take, and the destructor returns it through GiveBack. The kinds differ only in the
 * pair of host methods they pass, which must belong together.
 */
#include "services/ScopedHostHelpers.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::APP {
namespace {

using TakeToken = int32_t (IAppHost::*)();
using GiveToken = void (IAppHost::*)(int32_t);

void Take(TakeToken take, int32_t& token, bool& holdsToken) {
    IAppHost* host = Services::CurrentHost();
    if (host != nullptr) {
        token = (host->*take)();
        // A separate flag records success because the host may choose any number as token, 0
        // included.
        holdsToken = true;
    }
}

void GiveBack(GiveToken give, int32_t token, bool holdsToken) {
    // The host is asked for again, since it may have been removed in the meantime; the token is
    // then simply dropped.
    IAppHost* host = Services::CurrentHost();
    if (holdsToken && host != nullptr) {
        (host->*give)(token);
    }
}

} // namespace

ScopedProgressTraceOff::ScopedProgressTraceOff() {
    Take(&IAppHost::ShieldOffProgressTrace, token_, holdsToken_);
}
ScopedProgressTraceOff::~ScopedProgressTraceOff() {
    GiveBack(&IAppHost::RestoreProgressTrace, token_, holdsToken_);
}

ScopedWaitingSkip::ScopedWaitingSkip() {
    Take(&IAppHost::SkipWaiting, token_, holdsToken_);
}
ScopedWaitingSkip::~ScopedWaitingSkip() {
    GiveBack(&IAppHost::RestoreWaiting, token_, holdsToken_);
}

ScopedTexMapUser::ScopedTexMapUser() {
    Take(&IAppHost::PushTexMapUser, token_, holdsToken_);
}
ScopedTexMapUser::~ScopedTexMapUser() {
    GiveBack(&IAppHost::PopTexMapUser, token_, holdsToken_);
}

ScopedRenderStyleUser::ScopedRenderStyleUser() {
    Take(&IAppHost::PushRenderStyleUser, token_, holdsToken_);
}
ScopedRenderStyleUser::~ScopedRenderStyleUser() {
    GiveBack(&IAppHost::PopRenderStyleUser, token_, holdsToken_);
}

} // namespace TAVRO::APP
