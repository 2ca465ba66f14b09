#pragma once
#include <stdexcept>
#include <string>

namespace engine::anim {

// A malformed controller, clip, rig or timeline file. The message reads
// "anim/hero.json: /layers/0/states/2/clip: unknown clip \"jump\"".
class FormatError : public std::runtime_error {
  public:
    FormatError(std::string file, std::string json_path, std::string reason);

    const std::string& file() const { return file_; }
    const std::string& json_path() const { return json_path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_;
    std::string json_path_;
    std::string reason_;
};

}  // namespace engine::anim
