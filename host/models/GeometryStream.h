#pragma once

// The bytes the model reader writes to the host: either a model's geometry or the reason the
// file could not be read. The host reads them as untrusted: every count is checked against the
// bytes that follow before anything is allocated for it.

#include "host/models/ModelGeometry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TAVRO::Host::Models {

std::vector<unsigned char> WriteGeometryReply(const ModelGeometry& geometry);
std::vector<unsigned char> WriteFailureReply(const std::string& reason);

enum class ReplyKind { Geometry, Failure, Malformed };

// Reads a reply. Geometry: `geometry` holds it, each index within its part's vertices, each
// material and texture number within its list, every position finite, no texture larger than
// its bytes, and at most `maxTexturePixels` pixels of texture in all. Failure: `reason` holds the
// reader's text. Malformed: bytes that are neither (`reason` says what is wrong).
ReplyKind ReadReply(const std::vector<unsigned char>& bytes, std::uint64_t maxTexturePixels,
                    ModelGeometry& geometry, std::string& reason);

} // namespace TAVRO::Host::Models
