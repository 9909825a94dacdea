#include "host/reference/ReferenceHost.h"

// Each state is a depth: switching it on hands out the depth before as the token, and handing the
// token back restores exactly that depth, so nested switches undo in reverse order.

namespace TAVRO::Host {
namespace {

int32_t Enter(int& depth) {
    return depth++;
}

void Leave(int& depth, int32_t token) {
    if (token >= 0) {
        depth = token;
    }
}

} // namespace

// Slot 67. Progress reports are shielded off while the depth is above 0.
int32_t CReferenceHost::ShieldOffProgressTrace() {
    return Enter(shieldDepth_);
}

// Slot 68. Restores the progress-report state the token was handed out for.
void CReferenceHost::RestoreProgressTrace(int32_t token) {
    Leave(shieldDepth_, token);
}

// Slot 69. Waiting indications are skipped while the depth is above 0.
int32_t CReferenceHost::SkipWaiting() {
    return Enter(skipDepth_);
}

// Slot 70. Restores the waiting state the token was handed out for.
void CReferenceHost::RestoreWaiting(int32_t token) {
    Leave(skipDepth_, token);
}

// Slot 71. One more user of texture mapping.
int32_t CReferenceHost::PushTexMapUser() {
    return Enter(texMapDepth_);
}

// Slot 72. Restores the texture-mapping users the token was handed out for.
void CReferenceHost::PopTexMapUser(int32_t token) {
    Leave(texMapDepth_, token);
}

// Slot 73. One more user of the render style.
int32_t CReferenceHost::PushRenderStyleUser() {
    return Enter(renderStyleDepth_);
}

// Slot 74. Restores the render-style users the token was handed out for.
void CReferenceHost::PopRenderStyleUser(int32_t token) {
    Leave(renderStyleDepth_, token);
}

} // namespace TAVRO::Host
