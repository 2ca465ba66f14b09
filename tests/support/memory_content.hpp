#pragma once
// Content held in memory, so a test states its files next to its checks.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/content.hpp"

namespace test_support {

class MemoryContent final : public engine::ContentSource {
  public:
    std::map<std::string, std::string, std::less<>> files;
    std::optional<std::string> read(std::string_view path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool exists(std::string_view path) const override { return files.find(path) != files.end(); }
};

}  // namespace test_support
