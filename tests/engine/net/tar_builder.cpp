/*
 * Builds tar archives in memory, including malformed ones for tests. make_bundle_tar() derives the
 * manifest from the file map, puts it first and passes the entries to make_tar(), which writes a
 * header, the data and padding for each.
 */
#include "tar_builder.hpp"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace net_test {

namespace {

// Cuts text longer than the field; unused bytes stay zero.
void put(std::string& block, std::size_t at, std::size_t width, const std::string& s) {
    std::memcpy(block.data() + at, s.data(), std::min(width, s.size()));
}

// Writes width - 1 digits and leaves a zero byte: 0644 in width 8 becomes 0000644.
void put_octal(std::string& block, std::size_t at, std::size_t width, std::uint64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llo", static_cast<int>(width - 1),
                  static_cast<unsigned long long>(value));
    put(block, at, width - 1, buf);
}

}  // namespace

std::string make_tar(const std::vector<TarEntry>& entries) {
    std::string out;
    for (const TarEntry& e : entries) {
        std::string h(512, '\0');
        put(h, 0, 100, e.name);
        put_octal(h, 100, 8, e.type == '5' ? 0755 : 0644);
        put_octal(h, 108, 8, 0);
        put_octal(h, 116, 8, 0);
        // A declared size lets the header disagree with the data that follows.
        put_octal(h, 124, 12, e.declared_size.value_or(e.data.size()));
        put_octal(h, 136, 12, 0);
        h[156] = e.type;
        put(h, 157, 100, e.link);
        put(h, 257, 6, std::string("ustar\0", 6));
        put(h, 263, 2, "00");
        // The checksum counts its own field as spaces, so it must come after the other fields are
        // set.
        std::memset(h.data() + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        char chk[8];
        std::snprintf(chk, sizeof chk, "%06o", sum);
        std::memcpy(h.data() + 148, chk, 7);
        out += h;
        out += e.data;
        // 3000 bytes get 72 of padding; exact multiples of 512 get none.
        out.append((512 - e.data.size() % 512) % 512, '\0');
    }
    out.append(1024, '\0');
    return out;
}

std::string manifest_json(const std::vector<std::string>& scenes, const std::vector<std::string>& files) {
    nlohmann::json m = {{"format", "herocity-bundle"}, {"version", 1}, {"scenes", scenes}, {"files", files}};
    return m.dump();
}

std::string make_bundle_tar(const std::vector<std::string>& scenes,
                            const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, data] : files) names.push_back(name);
    std::vector<TarEntry> entries{{"manifest.json", manifest_json(scenes, names)}};
    for (const auto& [name, data] : files) entries.push_back({name, data});
    return make_tar(entries);
}

}  // namespace net_test
