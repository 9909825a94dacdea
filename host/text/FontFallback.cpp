/*
 * Chooses a font face for each character from a list that fontconfig sorts once, in Create.
 * FaceFor walks the list in order and has Open load a face at its first request; faces_ keeps the
 * outcome. The object owns the FreeType library, the configuration, the font set and the faces.
 */
#include "host/text/FontFallback.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace TAVRO::Host::Text {

std::unique_ptr<FontFallback> FontFallback::Create(bool bold, bool italic) {
    // The early returns below leave the releasing to the destructor, which skips members that are
    // still null.
    std::unique_ptr<FontFallback> fonts(new FontFallback);
    if (FT_Init_FreeType(&fonts->library_) != 0) {
        fonts->library_ = nullptr;
        return nullptr;
    }
    fonts->config_ = FcInitLoadConfigAndFonts();
    if (fonts->config_ == nullptr) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return nullptr;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to come before the sort: they apply the configuration's rules and
    // fill in what the pattern leaves open.
    FcConfigSubstitute(fonts->config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no characters to those before them, which shortens the list
    // FaceFor walks.
    fonts->fonts_ = FcFontSort(fonts->config_, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (fonts->fonts_ == nullptr || fonts->fonts_->nfont == 0) {
        return nullptr;
    }
    return fonts;
}

FontFallback::~FontFallback() {
    // Faces go before the library, because FT_Done_FreeType releases its remaining faces itself
    // and would leave these pointers dangling.
    for (const auto& face : faces_) {
        if (face.second != nullptr) {
            FT_Done_Face(face.second);
        }
    }
    if (fonts_ != nullptr) {
        FcFontSetDestroy(fonts_);
    }
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

FT_Face FontFallback::Open(int fontIndex) {
    const auto known = faces_.find(fontIndex);
    if (known != faces_.end()) {
        return known->second;
    }
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPattern* font = fonts_->fonts[fontIndex];
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        // One file can hold several faces; index stays 0 when the pattern names none.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) != 0 ||
            !FT_IS_SCALABLE(face)) {
            // A face that opened but is not scalable still has to be closed.
            if (face != nullptr) {
                FT_Done_Face(face);
            }
            face = nullptr;
        }
    }
    // Null is stored too, so a font that failed is not tried again for each character.
    faces_[fontIndex] = face;
    return face;
}

FT_Face FontFallback::FaceFor(uint32_t codepoint) {
    for (int i = 0; i < fonts_->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(fonts_->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, codepoint)) {
            continue;
        }
        // A font that lists the character but cannot be opened is passed over for the next.
        if (FT_Face face = Open(i)) {
            return face;
        }
    }
    for (int i = 0; i < fonts_->nfont; ++i) {
        if (FT_Face face = Open(i)) {
            return face;
        }
    }
    return nullptr;
}

} // namespace TAVRO::Host::Text
