#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where one glyph sits: its quad relative to the pen on the baseline (y down), its atlas
// coordinates and how far it moves the pen, all in pixels at the atlas's size.
struct GlyphInfo {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// Every glyph of the font's Latin range (with common punctuation) rendered at one pixel size into
// a single-channel coverage bitmap.
struct FontAtlas {
    int pixel_size = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;                // width * height, row 0 at the top
    float ascent = 0, descent = 0, line_gap = 0;  // descent is negative
    uint32_t generation = 0;  // unique per atlas, so a texture cache can tell atlases apart

    // The glyph for a codepoint, falling back to U+FFFD then '?' when the font lacks it.
    const GlyphInfo& glyph(uint32_t codepoint) const;
    float line_height() const { return ascent - descent + line_gap; }

    struct Range {
        uint32_t first;
        uint32_t count;
        size_t offset;  // into glyphs
    };
    std::vector<Range> ranges;
    std::vector<GlyphInfo> glyphs;
};

// A TrueType font; an atlas is baked once per pixel size, on first use.
class Font {
  public:
    // Throws std::runtime_error when the file is missing or is not a font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Sizes are rounded and clamped to 4..200 pixels.
    const FontAtlas& atlas(float pixel_size);
    static int atlas_size_for(float pixel_size);
    size_t atlas_count() const { return atlases_.size(); }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// The game's font: the first .ttf under <content_dir>/fonts, else DejaVu Sans from the usual
// system locations. Empty when none is found.
std::string find_default_font(std::string_view content_dir);

}  // namespace engine
