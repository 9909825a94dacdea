#pragma once

#include "host/models/ReaderLimits.h"

#include <string>
#include <vector>

namespace TAVRO::Host::Models {

// The model reader program (tavro-model-reader): the one TAVRO_MODEL_READER names, else the one
// beside the running program, in the "bin" folder beside its folder or in "libexec/tavro" there.
// Empty when there is none.
std::string ModelReaderProgram();

// Runs the model reader on the file at `path` within `limits`. True with its reply in `reply`
// when it ran to its end; false with `why` when it could not be started, crashed, ran past the
// time or memory limit, or replied with more than any model within the limits needs.
bool RunModelReader(const std::string& path, const ReaderLimits& limits,
                    std::vector<unsigned char>& reply, std::string& why);

} // namespace TAVRO::Host::Models
