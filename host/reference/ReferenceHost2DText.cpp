#include "host/reference/ReferenceHost.h"

#include "host/materials/TextureFromPixels.h"
#include "host/text/TextRasterizer.h"

#include <OgreColourValue.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

// Text labels of the 2D drawing service, drawn into textures (see Text::TextRasterizer).

namespace TAVRO::Host {
namespace {

Text::Colour ColourOf(const Ogre::ColourValue& colour) {
    return Text::Colour{colour.r, colour.g, colour.b, colour.a};
}

// The drawn text as 0xAARRGGBB pixels, row by row from the top.
std::vector<uint32_t> PixelsOf(const Text::TextImage& image) {
    std::vector<uint32_t> pixels(image.rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) |
                    uint32_t(p[2]);
    }
    return pixels;
}

} // namespace

bool CReferenceHost::RenderTextTexture(const std::string& text, const Ogre::ColourValue& background,
                                       const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                       int32_t& pixelHeight, std::string& textureName,
                                       int32_t fontHeight, int32_t fontWidth, int32_t style) {
    if (scene_.sceneManager == nullptr || Ogre::TextureManager::getSingletonPtr() == nullptr) {
        return false;
    }
    if (!textRasterizer_) {
        textRasterizer_ = std::make_shared<Text::TextRasterizer>();
    }
    Text::TextRequest request;
    request.text = text;
    request.fontHeight = fontHeight;
    request.fontWidth = fontWidth;
    request.style = style;
    request.background = ColourOf(background);
    request.textColour = ColourOf(textColour);
    Text::TextImage image;
    if (!textRasterizer_->Render(request, image)) {
        return false;
    }
    const std::string group = drawingResourceGroups_.Current();
    const std::string name = NextScreenResourceName("Text");
    std::string error;
    if (group.empty() || !MakeTextureFromPixels(name, group, PixelsOf(image), image.width,
                                                image.height, TextureMipmaps::kNone, error)) {
        return false;
    }
    drawingResourceGroups_.Made(name);
    pixelWidth = image.width;
    pixelHeight = image.height;
    textureName = name;
    return true;
}

// Slot 52. The text drawn in sans-serif at the given pixel height (fontWidth: half the em
// width, 0 for the font's own proportions) over the background into a texture of the text's
// size, "AppHostScreenText_<n>"; the text colour keeps its alpha. Lines break at line breaks.
bool CReferenceHost::RenderTextTextureTranslucent(
    const std::string& text, const Ogre::ColourValue& background,
    const Ogre::ColourValue& textColour, int32_t& pixelWidth, int32_t& pixelHeight,
    std::string& textureName, bool, GUID, int32_t fontHeight, int32_t fontWidth, int32_t style) {
    return RenderTextTexture(text, background, textColour, pixelWidth, pixelHeight, textureName,
                             fontHeight, fontWidth, style);
}

// Slot 53. The style new text elements get: 0, regular upright text (bit 0 would ask for bold,
// bit 1 for italic).
int32_t CReferenceHost::GetTextStyle() {
    return 0;
}

// Slot 54. As slot 52 with the text colour made opaque.
bool CReferenceHost::RenderTextTextureOpaque(const std::string& text,
                                             const Ogre::ColourValue& background,
                                             const Ogre::ColourValue& textColour,
                                             int32_t& pixelWidth, int32_t& pixelHeight,
                                             std::string& textureName, bool, GUID,
                                             int32_t fontHeight, int32_t fontWidth, int32_t style) {
    Ogre::ColourValue opaque = textColour;
    opaque.a = 1.0f;
    return RenderTextTexture(text, background, opaque, pixelWidth, pixelHeight, textureName,
                             fontHeight, fontWidth, style);
}

} // namespace TAVRO::Host
