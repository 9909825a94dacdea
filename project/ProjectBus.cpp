/*
 * Hands a code to the shared message service and drops whatever comes back in the local variable.
 */
#include "project/ProjectBus.h"

#include "app/SingleInstance.h"
#include "message/MessageImp.h"

namespace TAVRO::APP::System {

void AnnounceOnAppChannel(int32_t code) {
    int32_t scratch = 0;
    SingleInstance<CMessageImp>::Get()->SendCode(code, APP_CHANNEL, DELIVER_ALL, &scratch);
}

} // namespace TAVRO::APP::System
