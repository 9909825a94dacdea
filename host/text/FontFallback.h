#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace TAVRO::Host::Text {

// The system's fonts in fontconfig's order of preference for a sans-serif face of one weight and
// slant, opened with FreeType on demand. For each character the first font in that order that
// has it is chosen, so Latin text takes the preferred Latin face (DejaVu Sans, say) and Chinese
// text a CJK face (WenQuanYi Micro Hei, say) within one line.
class FontFallback {
public:
    // Null when FreeType or fontconfig cannot start or fontconfig knows no font at all.
    static std::unique_ptr<FontFallback> Create(bool bold, bool italic);
    ~FontFallback();
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    // The face to draw `codepoint` with: the first font that has it, or the first font of all
    // when none does (it draws its "missing glyph" box). Null only when no font can be opened.
    // The face belongs to this object.
    FT_Face FaceFor(uint32_t codepoint);

private:
    FontFallback() = default;
    FT_Face Open(int fontIndex);

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    FcFontSet* fonts_ = nullptr;
    // Opened faces by their place in fonts_; a null face marks a font that could not be opened.
    std::map<int, FT_Face> faces_;
};

} // namespace TAVRO::Host::Text
