// The slot order of the message bus, its handler and observer interfaces, and the error object.

#include "abi/SlotTableCheck.h"

#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IMessage.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;

// The rows start at 1 because slot 0 belongs to the virtual destructor, which the default second
// argument of ExpectSlotTable requires.
TEST(MessageSlotOrder, IMessage) {
    ExpectSlotTable<IMessage>({
        TAVRO_SLOT(1, IMessage, Dispatch),
        TAVRO_SLOT(2, IMessage, SendCode),
        TAVRO_SLOT(3, IMessage, RegisterListener),
        TAVRO_SLOT(4, IMessage, UnregisterListener),
        TAVRO_SLOT(5, IMessage, UnregisterAllListeners),
        TAVRO_SLOT(6, IMessage, RemovePendingMessages),
    });
}

// OnListenerRemoved is the last promised entry, so a new virtual callback needs its own row here
// as well as a place after slot 2.
TEST(MessageSlotOrder, IMessageHandler) {
    ExpectSlotTable<IMessageHandler>({
        TAVRO_SLOT(1, IMessageHandler, OnMessage),
        TAVRO_SLOT(2, IMessageHandler, OnListenerRemoved),
    });
}

// Slot 3 is the observer's own; the bus calls 1, 2, 4 and 5.
TEST(MessageSlotOrder, IMessageObserver) {
    // Slot 3 needs its row although the bus skips it: without that entry OnPendingRemoved would
    // move from 4 to 3.
    ExpectSlotTable<IMessageObserver>({
        TAVRO_SLOT(1, IMessageObserver, BeforeDelivery),
        TAVRO_SLOT(2, IMessageObserver, AfterDelivery),
        TAVRO_SLOT(3, IMessageObserver, Reserved),
        TAVRO_SLOT(4, IMessageObserver, OnPendingRemoved),
        TAVRO_SLOT(5, IMessageObserver, OnHandlerException),
    });
}

// SetError follows both getters, so it is slot 3.
TEST(MessageSlotOrder, IError) {
    ExpectSlotTable<IError>({
        TAVRO_SLOT(1, IError, GetNote),
        TAVRO_SLOT(2, IError, GetError),
        TAVRO_SLOT(3, IError, SetError),
    });
}

} // namespace
} // namespace TAVRO::Test
