/*
 * Turns a content folder into a gzip-compressed tar bundle in memory, then saves it. pack_bundle
 * drives one Packer through three steps that depend on this order: collect fills a sorted map from
 * relative names to bytes, scene_order checks build.json against that map, and write puts a
 * manifest and then the mapped files into an archive. Each step reports trouble through fail,
 * which keeps the reason in the shared error field, so the && chain stops at the first problem.
 * The finished bytes are reopened as a bundle before anything is written to the output path.
 */
#include "engine/net/bundle_pack.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/json_text.hpp"
#include "engine/net/atomic_file.hpp"
#include "engine/net/bundle.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Lets unique_ptr free the libarchive writer on the early error returns of write as well as on
// success.
struct WriterCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};

// libarchive's write callback. The returned count tells the library how much was taken, so
// returning the full size means nothing is offered again.
la_ssize_t append_to_string(archive*, void* out, const void* data, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

// Sets out only on success. An empty file also succeeds: streaming nothing sets the fail bit on s,
// not on in, so the check of in.bad() still passes.
bool read_whole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    out = s.str();
    return true;
}

// Expects a path relative to the content folder, so a dotted folder above the root does not count.
// In sprites/.work/a.png the part .work makes the whole path hidden.
bool hidden(const fs::path& relative) {
    for (const auto& part : relative) {
        if (part.string().starts_with(".")) return true;
    }
    return false;
}

struct Packer {
    fs::path root;
    fs::path skip;  // the output file, should it sit inside the folder
    // Keyed by the path relative to root, with forward slashes. The map's sorting fixes the order
    // of manifest and archive, whatever order the file system lists things in.
    std::map<std::string, std::string> files;
    std::string error;

    bool collect() {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return fail("content folder " + root.string() + " does not exist");
        // Only folders are gathered here, which is what keeps files lying directly in the root,
        // build.json among them, out of the bundle.
        std::vector<fs::path> tops;
        for (const auto& item : fs::directory_iterator(root, ec)) {
            if (item.is_directory() && !hidden(item.path().filename())) tops.push_back(item.path());
        }
        if (ec) return fail("cannot list " + root.string() + ": " + ec.message());
        for (const auto& top : tops) {
            for (auto it = fs::recursive_directory_iterator(top, ec);
                 it != fs::recursive_directory_iterator(); it.increment(ec)) {
                fs::path rel = it->path().lexically_relative(root);
                if (hidden(rel)) {
                    if (it->is_directory()) it.disable_recursion_pending();
                    continue;
                }
                if (!it->is_regular_file()) continue;
                std::error_code same_ec;
                // equivalent compares the files themselves rather than their spelling, so an
                // output path written another way is still recognised. It needs both files to
                // exist, hence skip stays empty for a new output.
                if (!skip.empty() && fs::equivalent(it->path(), skip, same_ec)) continue;
                std::string name = rel.generic_string();
                std::string why;
                if (!is_safe_bundle_path(name, &why)) return fail("cannot pack " + name + ": " + why);
                std::string data;
                if (!read_whole(it->path(), data)) return fail("cannot read " + it->path().string());
                if (name.ends_with(".json")) {
                    try {
                        // Parsed only to prove that it parses; the bytes are packed exactly as
                        // read.
                        [[maybe_unused]] nlohmann::json parsed = parse_json_text(data);
                    } catch (const JsonTextError& e) {
                        return fail(it->path().string() + " is " + e.what());
                    }
                }
                files.emplace(std::move(name), std::move(data));
            }
            if (ec) return fail("cannot list " + top.string() + ": " + ec.message());
        }
        return true;
    }

    bool scene_order(std::vector<std::string>& scenes) {
        fs::path build = root / "build.json";
        std::error_code ec;
        if (!fs::exists(build, ec)) {
            for (const auto& [name, data] : files) {
                fs::path p(name);
                // Only direct children of scenes/ count: scenes/Level1.json is listed, while
                // scenes/old/Level1.json has the parent scenes/old and is packed as a plain file.
                if (p.parent_path() == "scenes" && p.extension() == ".json") scenes.push_back(name);
            }
            return true;
        }
        std::string text;
        if (!read_whole(build, text)) return fail("cannot read " + build.string());
        nlohmann::json j;
        try {
            j = parse_json_text(text);
        } catch (const JsonTextError& e) {
            return fail(build.string() + " is " + e.what());
        }
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            return fail(build.string() + ": \"scenes\" must be a list of scene names");
        std::set<std::string> seen;
        for (const auto& s : j["scenes"]) {
            if (!s.is_string()) return fail(build.string() + ": \"scenes\" holds a non-string " + s.dump());
            // "Level9" becomes scenes/Level9.json, which must be a key that collect has already
            // stored.
            std::string path = "scenes/" + s.get<std::string>() + ".json";
            if (!files.contains(path))
                return fail(build.string() + " names scene \"" + s.get<std::string>() +
                            "\" but there is no " + path);
            if (!seen.insert(path).second)
                return fail(build.string() + " names scene \"" + s.get<std::string>() + "\" twice");
            scenes.push_back(path);
        }
        return true;
    }

    bool write(const std::vector<std::string>& scenes, std::string& out) {
        nlohmann::json names = nlohmann::json::array();
        for (const auto& [name, data] : files) names.push_back(name);
        nlohmann::json manifest = {
            {"format", "herocity-bundle"}, {"version", 1}, {"scenes", scenes}, {"files", std::move(names)}};
        std::string manifest_text = manifest.dump(2) + "\n";

        std::unique_ptr<archive, WriterCloser> a(archive_write_new());
        if (archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
            archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK)
            return fail(std::string("cannot set up the archive: ") + archive_error_string(a.get()));
        // No time stamp in the gzip header, so the same folder packs to the same bytes.
        archive_write_set_filter_option(a.get(), "gzip", "timestamp", nullptr);
        // A last block size of 1 keeps libarchive from padding the end of the output.
        archive_write_set_bytes_in_last_block(a.get(), 1);
        if (archive_write_open(a.get(), &out, nullptr, append_to_string, nullptr) != ARCHIVE_OK)
            return fail(std::string("cannot start the archive: ") + archive_error_string(a.get()));

        // Fixed permissions and a zero modification time keep the machine's own file attributes
        // out of the bytes. The size must be set before the header is written, because a tar
        // header carries it.
        auto add = [&](const std::string& name, const std::string& data) {
            archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, name.c_str());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
            archive_entry_set_mtime(e, 0, 0);
            bool ok = archive_write_header(a.get(), e) == ARCHIVE_OK &&
                      (data.empty() || archive_write_data(a.get(), data.data(), data.size()) ==
                                           static_cast<la_ssize_t>(data.size()));
            archive_entry_free(e);
            return ok || fail("cannot add " + name + ": " + archive_error_string(a.get()));
        };
        // Cannot clash with a packed file, since every collected name starts with a subfolder.
        if (!add("manifest.json", manifest_text)) return false;
        for (const auto& [name, data] : files) {
            if (!add(name, data)) return false;
        }
        // Closing flushes the remaining compressed data into out, so the bytes are complete only
        // after this succeeds.
        if (archive_write_close(a.get()) != ARCHIVE_OK)
            return fail(std::string("cannot finish the archive: ") + archive_error_string(a.get()));
        return true;
    }

    // Returns false so that a caller can record the reason and leave in one statement.
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

}  // namespace

bool pack_bundle(const fs::path& content_dir, const fs::path& out_file, std::string* error) {
    Packer p{content_dir, {}, {}, {}};
    std::error_code ec;
    if (fs::exists(out_file, ec)) p.skip = out_file;
    std::vector<std::string> scenes;
    std::string bytes;
    bool ok = p.collect() && p.scene_order(scenes) && p.write(scenes, bytes);
    if (ok) {
        // What we write must open as a bundle; say so here rather than on the player's device.
        BundleResult check = Bundle::open_memory(bytes);
        if (!check.ok()) ok = p.fail("packed bundle does not open: " + check.error);
    }
    if (ok) {
        std::string why;
        if (!write_file_atomically(out_file, bytes, &why)) ok = p.fail(why);
    }
    // The caller's string is touched only on failure.
    if (!ok && error) *error = p.error;
    return ok;
}

}  // namespace engine
