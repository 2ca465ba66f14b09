#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// PNG, JPEG, BMP or TGA; nullopt (and `error` set) when the file cannot be read or decoded.
std::optional<Image> load_image(const std::string& path, std::string* error = nullptr);
// The same from a file's bytes.
std::optional<Image> decode_image(std::string_view bytes, std::string* error = nullptr);
bool save_png(const Image& image, const std::string& path);

}  // namespace engine
