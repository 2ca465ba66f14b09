/*
 * Decodes images into RGBA pixels and writes them out as PNG, using stb code compiled privately
 * into this unit. load_image() and decode_image() differ only in their source: both pass the
 * decoder's raw buffer to take_decoded(), which copies and frees it or reports the failure.
 * save_png() checks the buffer's size before writing.
 */
#include "engine/render/image.hpp"

// The library headers trip our warning flags; they are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The decoder's RGBA pixels as an image (freed here), or the decoder's reason when there are none.
std::optional<Image> take_decoded(stbi_uc* data, int w, int h, const std::string& where, std::string* error) {
    if (!data) {
        if (error) *error = where + stbi_failure_reason();
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    // Widening to size_t first keeps the product from overflowing int. The factor 4 holds because
    // both callers ask stb for four channels.
    img.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace

std::optional<Image> load_image(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb convert to RGBA; `channels` only receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return take_decoded(data, w, h, path + ": ", error);
}

std::optional<Image> decode_image(std::string_view bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                          &w, &h, &channels, 4);
    return take_decoded(data, w, h, "", error);
}

bool save_png(const Image& image, const std::string& path) {
    // A 2 x 2 image must hold exactly 16 bytes; with fewer, the writer would read past the end of
    // the vector.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

}  // namespace engine
