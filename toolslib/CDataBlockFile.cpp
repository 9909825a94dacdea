/*
 * Offers file-style reads, writes and seeks over a byte vector in memory, either the caller's
 * attached block or the object's own. Attaching, detaching, saving and closing all put the
 * position back to 0. Transfers are all or nothing: a refused one moves no bytes.
 */
#include <TAVRO/TOOLS/CDataBlockFile.h>

#include "SeekTarget.h"

#include <algorithm>
#include <new>

namespace TAVRO::Tools {

CDataBlockFile::CDataBlockFile() = default;

CDataBlockFile::~CDataBlockFile() = default;

bool CDataBlockFile::AttachBinBlock(std::vector<unsigned char>& block) {
    if (attached_ != nullptr || block.size() > kMaxLength) {
        return false;
    }
    FreeOwn();
    // Only the address is kept, so the caller's vector must outlive the attachment.
    attached_ = &block;
    position_ = 0;
    return true;
}

bool CDataBlockFile::DetachBinBlock() {
    if (attached_ == nullptr) {
        return false;
    }
    attached_ = nullptr;
    position_ = 0;
    return true;
}

bool CDataBlockFile::SaveAndFree(std::vector<unsigned char>& out) {
    if (attached_ != nullptr) {
        // When out is the attached block itself, the bytes are already in place. A failed copy
        // returns with the attachment and position unchanged.
        if (&out != attached_) {
            try {
                out = *attached_;
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        attached_ = nullptr;
    } else {
        // The swap hands the bytes over without copying; FreeOwn then drops whatever out held
        // before.
        out.swap(own_);
        FreeOwn();
    }
    position_ = 0;
    return true;
}

unsigned CDataBlockFile::Open(const char*, unsigned) {
    return 0;
}

bool CDataBlockFile::Close() {
    attached_ = nullptr;
    FreeOwn();
    position_ = 0;
    return true;
}

unsigned CDataBlockFile::Length() const {
    return static_cast<unsigned>(Content().size());
}

unsigned CDataBlockFile::GetPosition() const {
    return static_cast<unsigned>(ClampedPosition());
}

bool CDataBlockFile::Seek(unsigned position, int origin) {
    uint64_t target = 0;
    if (!SeekTarget(Content().size(), ClampedPosition(), position, origin, target)) {
        return false;
    }
    position_ = static_cast<size_t>(target);
    return true;
}

bool CDataBlockFile::Reset() {
    Content().clear();
    position_ = 0;
    return true;
}

bool CDataBlockFile::IsOpen() const {
    return true;
}

bool CDataBlockFile::PutBytes(const void* data, size_t size) {
    std::vector<unsigned char>& content = Content();
    position_ = ClampedPosition();
    if (position_ + size > kMaxLength) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    // Grows only past the end. With 10 bytes and position 8, writing 4 resizes to 12 and
    // overwrites bytes 8 and 9.
    if (position_ + size > content.size()) {
        try {
            content.resize(position_ + size);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    std::memcpy(content.data() + position_, data, size);
    position_ += size;
    return true;
}

bool CDataBlockFile::GetBytes(void* data, size_t size) {
    const std::vector<unsigned char>& content = Content();
    position_ = ClampedPosition();
    // The subtraction needs a position within the content, or it would wrap. With 10 bytes at
    // position 8, asking for 4 fails.
    if (size > content.size() - position_) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    std::memcpy(data, content.data() + position_, size);
    position_ += size;
    return true;
}

void CDataBlockFile::FreeOwn() {
    // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
    std::vector<unsigned char>().swap(own_);
}

} // namespace TAVRO::Tools
