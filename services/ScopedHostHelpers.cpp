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
        holdsToken = true;
    }
}

void GiveBack(GiveToken give, int32_t token, bool holdsToken) {
    IAppHost* host = Services::CurrentHost();
    if (holdsToken && host != nullptr) {
        (host->*give)(token);
    }
}

} // namespace

CProgressTrace_ShieldOff::CProgressTrace_ShieldOff() {
    Take(&IAppHost::ShieldOffProgressTrace, token_, holdsToken_);
}
CProgressTrace_ShieldOff::~CProgressTrace_ShieldOff() {
    GiveBack(&IAppHost::RestoreProgressTrace, token_, holdsToken_);
}

CWaiting_SkipHelper::CWaiting_SkipHelper() {
    Take(&IAppHost::SkipWaiting, token_, holdsToken_);
}
CWaiting_SkipHelper::~CWaiting_SkipHelper() {
    GiveBack(&IAppHost::RestoreWaiting, token_, holdsToken_);
}

CStackTexMapUser::CStackTexMapUser() {
    Take(&IAppHost::PushTexMapUser, token_, holdsToken_);
}
CStackTexMapUser::~CStackTexMapUser() {
    GiveBack(&IAppHost::PopTexMapUser, token_, holdsToken_);
}

CStackRenderStyleUser::CStackRenderStyleUser() {
    Take(&IAppHost::PushRenderStyleUser, token_, holdsToken_);
}
CStackRenderStyleUser::~CStackRenderStyleUser() {
    GiveBack(&IAppHost::PopRenderStyleUser, token_, holdsToken_);
}

} // namespace TAVRO::APP
