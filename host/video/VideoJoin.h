#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Host {

// Joins videos made apart with the same settings (the pieces of one flythrough, in order) into
// one at `target`, copying their packets without encoding them again; the frame times of each
// piece follow on from the one before. The target appears whole or not at all, as a written
// video does. `frames` (when not null) receives the number of frames joined. False, with the
// reason in `error`, when there is no piece, a piece cannot be read or has no video, the pieces
// differ in codec, size or codec set-up, or the target cannot be written.
bool JoinVideoPieces(const std::vector<std::string>& pieces, const std::string& target,
                     std::string& error, uint64_t* frames = nullptr);

} // namespace TAVRO::Host
