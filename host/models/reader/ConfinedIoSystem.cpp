/*
 * Serves Assimp's file requests from one model folder: Open has the folder read the whole file
 * into memory and hands back a stream over a copy, and Close deletes that stream.
 */
#include "host/models/reader/ConfinedIoSystem.h"

#include <assimp/MemoryIOWrapper.h>

#include <cstring>
#include <vector>

namespace TAVRO::Host::Models {

bool ConfinedIoSystem::Exists(const char* file) const {
    return file != nullptr && folder_.Holds(file);
}

Assimp::IOStream* ConfinedIoSystem::Open(const char* file, const char* mode) {
    if (file == nullptr || mode == nullptr || std::strchr(mode, 'w') != nullptr ||
        std::strchr(mode, 'a') != nullptr || std::strchr(mode, '+') != nullptr) {
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    std::string why;
    if (!folder_.Read(file, bytes, why)) {
        // Only the first reason is kept: a later refusal leaves refusal_ as it is, so it still
        // tells what went wrong first.
        if (refusal_.empty()) {
            refusal_ = why;
        }
        return nullptr;
    }
    // The stream owns a copy made with new[], as it deletes it.
    auto* owned = new uint8_t[bytes.size() + 1];
    std::memcpy(owned, bytes.data(), bytes.size());
    return new Assimp::MemoryIOStream(owned, bytes.size(), true);
}

void ConfinedIoSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

} // namespace TAVRO::Host::Models
