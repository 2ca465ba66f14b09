#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Packs a content folder into a gzip-compressed bundle at out_file. Every file under the folder's
// subfolders (scenes/, templates/, anim/, timelines/, sprites/, sounds/ ...) goes in, hidden names
// excepted; files at the folder's root are not packed. The manifest lists the scenes in the order of
// the folder's build.json {"scenes": ["Level9", ...]} when it has one (each name must have its
// scenes/NAME.json; scene files it does not name are packed as plain files), otherwise every
// scenes/*.json in name order. Every .json file must parse. The output is the same bytes for the
// same folder, and is written atomically. Returns false with `error` set when anything is wrong.
bool pack_bundle(const std::filesystem::path& content_dir, const std::filesystem::path& out_file,
                 std::string* error = nullptr);

}  // namespace engine
