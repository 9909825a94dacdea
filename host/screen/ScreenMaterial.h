#pragma once

#include <OgreMaterial.h>
#include <OgreMatrix4.h>

#include <string>

namespace TAVRO::Host {

// Makes the material `name` (resource group `group`) of a screen element: unlit, drawn over
// everything without depth test or depth writes, blended by its alpha. Its first texture unit
// shows `textureName` with `transform` as texture transform, clamped at the edges; when
// `opacityTextureName` is not empty, a second unit multiplies the alpha by that texture's alpha
// and keeps the colour. Null, with nothing made, when the name is in use or OGRE fails.
Ogre::MaterialPtr MakeScreenMaterial(const std::string& name, const std::string& group,
                                     const std::string& textureName,
                                     const std::string& opacityTextureName,
                                     const Ogre::Matrix4& transform);

// The 0xAARRGGBB pixel of an opacity texture: white with alpha `opacity` (0 to 1, rounded to
// 1/255). False for an opacity outside 0 to 1 or not a number.
bool OpacityPixel(double opacity, uint32_t& pixel);

} // namespace TAVRO::Host
