#pragma once

#include "support/RenderedPixels.h"

#include <Ogre.h>

#include <cstdint>
#include <vector>

namespace TAVRO::Test {

/// The pixels of mip level `level` of texture as red, green, blue, alpha bytes, row by row from
/// the top, read back from OGRE.
std::vector<Rgba> ReadTexturePixels(const Ogre::TexturePtr& texture, uint32_t level = 0);

/// width x height pixels (0xAARRGGBB) that differ from their neighbours in every channel, the
/// same in every run.
std::vector<uint32_t> NoisePixels(int32_t width, int32_t height);

} // namespace TAVRO::Test
