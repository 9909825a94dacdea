#pragma once

#include <TAVRO/APP/IMessage.h>

#include <memory>
#include <vector>

namespace TAVRO::APP::System {

// Message records that SendCode reuses, so that sending a code allocates nothing once the bus
// has warmed up. One record is out per SendCode running, so the list grows to the deepest
// nesting of SendCode calls and no further.
class SpareMessageRecords {
public:
    // A record whose fields hold whatever its last user left; the caller sets every field.
    std::unique_ptr<MessageRecord> Take() {
        if (spare_.empty()) {
            return std::make_unique<MessageRecord>();
        }
        std::unique_ptr<MessageRecord> record = std::move(spare_.back());
        spare_.pop_back();
        return record;
    }

    // Keeps `record` for the next Take (or destroys it if it cannot be kept).
    void Give(std::unique_ptr<MessageRecord> record) noexcept {
        try {
            spare_.push_back(std::move(record));
        } catch (...) {
            // Out of memory: the record is simply destroyed.
        }
    }

private:
    std::vector<std::unique_ptr<MessageRecord>> spare_;
};

} // namespace TAVRO::APP::System
