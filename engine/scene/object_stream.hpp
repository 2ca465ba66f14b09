#pragma once
// Reads a scene or template file straight into object descriptions, one object record at a time,
// so the whole file never exists as one tree: only the record being read (without its children,
// which are read the same way) is held as JSON. The city scene's tree was several times the size
// of its text and the largest part of a load's memory.
//
// The reader knows only the happy path. On anything it does not expect (bad syntax, a key or value
// kind a scene does not have, nesting too deep, a record `read` refuses) it gives up and returns
// nothing, and the caller reads the file as a tree, which reports the first fault the way it always
// has. A file it accepts gives the same objects as the tree reader.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/blueprint.hpp"

namespace engine {

// Makes one object from its record (every key but "children") at its JSON path; throws LoadError
// on a bad record.
using ObjectRecordReader = std::function<ObjectDesc(nlohmann::json& record, const std::string& path)>;

// `scene`: the file is {"objects": [records]}; otherwise it is one record (a template).
std::optional<std::vector<ObjectDesc>> stream_objects(std::string_view text, bool scene, int max_depth,
                                                      const ObjectRecordReader& read);

}  // namespace engine
