/*
 * Loads a font file into memory and turns it into glyph atlases with stb_truetype. The constructor
 * checks the data once; after that each new pixel size packs the fixed codepoint ranges into a
 * bitmap, and later requests for that size get the stored atlas. Text code then looks up glyphs by
 * codepoint in the atlas, without going back to the font. The order of the baked ranges ties
 * packing and lookup together through offsets into one glyph array.
 */
#include "engine/render/font.hpp"

// The library headers trip our warning flags; they are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

struct CodepointRange {
    uint32_t first, count;
};

// Latin-1, typographic quotes and dashes, the bullet, ellipsis, euro and the replacement mark.
constexpr CodepointRange baked_ranges[] = {
    {0x20, 0x5f}, {0xa0, 0x60}, {0x2013, 2}, {0x2018, 8}, {0x2022, 1}, {0x2026, 1}, {0x20ac, 1}, {0xfffd, 1},
};

// Shared by all fonts, so atlases of two fonts differ too. The increment is not synchronised, so
// bake atlases from one thread at a time.
uint32_t next_generation = 1;

}  // namespace

// Lookup goes by the baked ranges. U+00E9 misses the first range (95 glyphs) and is 73 into the
// second, so it reads glyphs[95 + 73] = glyphs[168].
const GlyphInfo& FontAtlas::glyph(uint32_t codepoint) const {
    for (uint32_t cp : {codepoint, 0xfffdu, uint32_t('?')})
        for (const Range& r : ranges)
            if (cp >= r.first && cp < r.first + r.count) return glyphs[r.offset + (cp - r.first)];
    // Static because a reference is returned; it serves an atlas that has no glyphs yet.
    static const GlyphInfo empty{};
    return glyphs.empty() ? empty : glyphs.front();
}

// The font info keeps a pointer into `data`, so the bytes must stay unchanged for as long as the
// font is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open font file " + path);
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no header to read, so it takes the same error path as a bad one.
    const int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
        throw std::runtime_error("not a TrueType font: " + path);
}

Font::~Font() = default;

int Font::atlas_size_for(float pixel_size) {
    return std::clamp(int(std::lround(pixel_size)), 4, 200);
}

const FontAtlas& Font::atlas(float pixel_size) {
    const int size = atlas_size_for(pixel_size);
    // A reference into the map stays valid as other sizes are added, and the atlas behind it lives
    // on the heap, so callers may keep the result while the font lives.
    auto& slot = atlases_[size];
    if (slot) return *slot;

    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixel_size = size;
    atlas->generation = next_generation++;
    size_t glyph_count = 0;
    for (const CodepointRange& r : baked_ranges) glyph_count += r.count;
    // Sized once and not resized later, because every pack range below points into it.
    std::vector<stbtt_packedchar> packed(glyph_count);
    std::vector<stbtt_pack_range> ranges;
    size_t offset = 0;
    for (const CodepointRange& r : baked_ranges) {
        stbtt_pack_range pr{};
        pr.font_size = float(size);
        pr.first_unicode_codepoint_in_range = int(r.first);
        pr.num_chars = int(r.count);
        pr.chardata_for_range = packed.data() + offset;
        ranges.push_back(pr);
        // The same offset serves the packed data and the glyph lookup: 0 for the first range, 95
        // for the second, 191 for the third.
        atlas->ranges.push_back({r.first, r.count, offset});
        offset += r.count;
    }
    // Grow the bitmap until every glyph fits.
    for (int side = 128;; side *= 2) {
        atlas->width = atlas->height = side;
        // Starts from a blank bitmap each time, so nothing of a smaller attempt is left behind.
        atlas->coverage.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr))
            throw std::runtime_error("font atlas allocation failed");
        stbtt_PackSetSkipMissingCodepoints(&pc, 1);
        const int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&pc);
        // The side doubles from 128 and stops at 4096 whatever the packer reports, which bounds
        // the loop.
        if (ok || side >= 4096) break;
    }
    atlas->glyphs.resize(glyph_count);
    for (size_t i = 0; i < glyph_count; ++i) {
        const stbtt_packedchar& p = packed[i];
        GlyphInfo& g = atlas->glyphs[i];
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        // Fractions of the final bitmap: pixel 64 in a side of 256 gives 0.25.
        g.u0 = float(p.x0) / float(atlas->width);
        g.v0 = float(p.y0) / float(atlas->height);
        g.u1 = float(p.x1) / float(atlas->width);
        g.v1 = float(p.y1) / float(atlas->height);
        g.advance = p.xadvance;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // Converts font units to pixels so that ascent minus descent equals the pixel size.
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, float(size));
    atlas->ascent = float(ascent) * scale;
    atlas->descent = float(descent) * scale;
    atlas->line_gap = float(gap) * scale;
    slot = std::move(atlas);
    return *slot;
}

std::string find_default_font(std::string_view content_dir) {
    namespace fs = std::filesystem;
    // The error code overloads keep a missing or unreadable directory from throwing; the search
    // just moves on.
    std::error_code ec;
    if (!content_dir.empty()) {
        const fs::path dir = fs::path(content_dir) / "fonts";
        std::vector<fs::path> found;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".ttf") found.push_back(it->path());
        // Directory order is unspecified; sorting makes the choice the same on every run.
        std::sort(found.begin(), found.end());
        if (!found.empty()) return found.front().string();
    }
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
          "/system/fonts/Roboto-Regular.ttf"})
        if (fs::exists(p, ec)) return p;
    return {};
}

}  // namespace engine
