#pragma once

namespace TAVRO::Host::Models {

// Starts, once per process, the part of OGRE the reader needs without a render system: the
// resource managers, buffers in system memory and the image codecs. Later calls do nothing.
void StartOgreForReading();

} // namespace TAVRO::Host::Models
