/*
 * Keeps the last error text with its optional data block, and frees an owned block when another
 * replaces it or the object dies.
 */
#include "message/ErrorImp.h"

#include <new>

namespace TAVRO::APP::System {

CErrorImp::~CErrorImp() {
    SetError(std::string(), nullptr, false);
}

bool CErrorImp::GetNote(std::string& note) const {
    note = note_;
    return note_.empty();
}

bool CErrorImp::GetError(std::string& text, void** data) const {
    text = errorText_;
    if (data != nullptr) {
        *data = data_;
    }
    return errorText_.empty();
}

void CErrorImp::SetError(const std::string& text, void* data, bool owns) {
    errorText_ = text;
    // Setting the pointer already held must not free it; only the ownership flag changes then.
    if (ownsData_ && data_ != data) {
        // Owned blocks are raw storage from ::operator new(size); see IError::SetError.
        ::operator delete(data_);
    }
    data_ = data;
    ownsData_ = owns;
}

} // namespace TAVRO::APP::System
