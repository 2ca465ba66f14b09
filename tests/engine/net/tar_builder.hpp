#pragma once
// Writes ustar archives byte by byte, so tests can build the hostile archives a real packer never
// would: traversal paths, links, devices, lying sizes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace net_test {

struct TarEntry {
    TarEntry(std::string name, std::string data = {}, char type = '0', std::string link = {},
             std::optional<std::uint64_t> declared_size = std::nullopt)
        : name(std::move(name)),
          data(std::move(data)),
          type(type),
          link(std::move(link)),
          declared_size(declared_size) {}

    std::string name;
    std::string data;
    char type = '0';  // '0' file, '1' hard link, '2' symbolic link, '3' char device, '5' folder, '6' fifo
    std::string link;
    std::optional<std::uint64_t> declared_size;  // header size when it should differ from data.size()
};

std::string make_tar(const std::vector<TarEntry>& entries);

// A well-formed bundle: manifest first (listing `scenes` and every file), then the files.
std::string make_bundle_tar(const std::vector<std::string>& scenes,
                            const std::map<std::string, std::string>& files);

std::string manifest_json(const std::vector<std::string>& scenes, const std::vector<std::string>& files);

}  // namespace net_test
