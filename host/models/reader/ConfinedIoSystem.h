#pragma once

#include "host/models/ConfinedFiles.h"

#include <assimp/IOSystem.hpp>

#include <string>

namespace TAVRO::Host::Models {

// Assimp's file access for one model: every file it opens (the model, its material libraries,
// buffers, images) is read whole through the model's folder, read-only.
class ConfinedIoSystem : public Assimp::IOSystem {
public:
    explicit ConfinedIoSystem(const ModelFolder& folder) : folder_(folder) {}

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    // Why the first file refused was refused; empty when none was.
    const std::string& FirstRefusal() const { return refusal_; }

private:
    const ModelFolder& folder_;
    std::string refusal_;
};

} // namespace TAVRO::Host::Models
