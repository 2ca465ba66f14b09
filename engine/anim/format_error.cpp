/*
 * Builds the message once and keeps its three parts for callers.
 */
#include "engine/anim/format_error.hpp"

namespace engine::anim {

// The base is initialized first, so the message copies the strings before they are moved.
FormatError::FormatError(std::string file, std::string json_path, std::string reason)
    : std::runtime_error(file + ": " + (json_path.empty() ? std::string("/") : json_path) + ": " + reason),
      file_(std::move(file)),
      json_path_(std::move(json_path)),
      reason_(std::move(reason)) {}

}  // namespace engine::anim
