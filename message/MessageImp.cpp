#include "message/MessageImp.h"
#include "message/ListenerClashBox.h"
#include "message/MessageValidity.h"

#include <new>

namespace TAVRO::APP::System {

CMessageImp::~CMessageImp() {
    UnregisterAllListeners();
}

bool CMessageImp::SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) {
    BusEntry entry(guard_, "SendCode");
    if (!entry) {
        return false;
    }
    // A record with its defaults, reused rather than allocated for every code.
    std::unique_ptr<MessageRecord> record = spareRecords_.Take();
    record->id = TAVRO::Platform::NewGuid();
    record->sender = TAVRO::Platform::NewGuid();
    record->observer = nullptr;
    record->tag = 0;
    record->text.clear();
    record->mode = mode;
    record->code = code;
    record->channels.assign(1, channel);
    record->extra = 0;
    record->level = DEFAULT_MESSAGE_LEVEL;
    record->targets.clear();
    record->payload = nullptr;

    struct GiveBack {
        SpareMessageRecords& spare;
        std::unique_ptr<MessageRecord>& record;
        ~GiveBack() { spare.Give(std::move(record)); }
    } giveBack{spareRecords_, record};

    Dispatch(record.get(), result);
    return true;
}

bool CMessageImp::RegisterListener(const MessageListener* listener) {
    BusEntry entry(guard_, "RegisterListener");
    if (!entry || listener == nullptr) {
        return false;
    }
    if (listeners_.Contains(listener->id)) {
        ShowListenerIdClashBox(listener->id);
        return false;
    }
    if (!IsValidListener(*listener)) {
        return false;
    }
    try {
        listeners_.Add(*listener);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CMessageImp::UnregisterListener(const GUID* id) {
    BusEntry entry(guard_, "UnregisterListener");
    if (!entry) {
        return false;
    }
    if (id == nullptr) {
        return true;
    }
    {
        // The handlers told below may use the bus; their changes wait until this walk ends, and
        // the removed copies live until then.
        ListenerIndex::WalkScope walk(listeners_);
        ListenerIndex::RemovedCopies removed;
        try {
            removed = listeners_.Remove(*id);
        } catch (const std::bad_alloc&) {
            return true;
        }
        for (const MessageListener* copy : removed) {
            try {
                copy->handler->OnListenerRemoved(copy);
            } catch (...) {
                // The listener is gone whatever its handler does; the other copies are still
                // told.
            }
        }
    }
    CallsEnded();
    return true;
}

void CMessageImp::CallsEnded() {
    if (callsEnded_ && !CallingOut()) {
        const std::function<void()> hook = std::move(callsEnded_);
        callsEnded_ = nullptr;
        hook();
    }
}

bool CMessageImp::UnregisterAllListeners() {
    BusEntry entry(guard_, "UnregisterAllListeners");
    if (!entry) {
        return false;
    }
    listeners_.RemoveAll();
    return true;
}

bool CMessageImp::RemovePendingMessages(const MessageRecord* pattern, unsigned mask,
                                        int32_t context) {
    BusEntry entry(guard_, "RemovePendingMessages");
    if (!entry) {
        return false;
    }
    if (pattern != nullptr) {
        pending_.RemoveMatching(*pattern, mask, context);
    }
    return true;
}

} // namespace TAVRO::APP::System
