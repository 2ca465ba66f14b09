/*
 * Builds web addresses for store pages as plain strings. The two public builders differ only in
 * the path they pass to store_page, which joins scheme, host, path and an encoded id.
 */
#include "game/menu/store_links.hpp"

namespace game {

std::string url_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The unsigned copy matters where char is signed: a UTF-8 byte such as 0xC3 would be
        // negative, and its shifted value would index before the hex table.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            // High half first, then low: a space (0x20) becomes %20, and the two bytes of é become
            // %C3%A9.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace {
std::string store_page(std::string_view host, std::string_view path, std::string_view id) {
    std::string url = "https://";
    url += host;
    url += path;
    url += "?id=";
    url += url_encode(id);
    return url;
}
}  // namespace

std::string developer_page_url(std::string_view host, std::string_view developer) {
    return store_page(host, "/store/apps/developer", developer);
}

std::string app_page_url(std::string_view host, std::string_view package) {
    return store_page(host, "/store/apps/details", package);
}

}  // namespace game
