/*
 * Keeps built meshes on disk, one file per key, where the key is a hash of the builder version,
 * the geometry and the settings that shape the mesh. A request hashes its input and tries the
 * matching file; if that is absent or rejected, it builds the mesh and writes the file again.
 * Changed input therefore leads to another file name, and old files are left where they are. Cache
 * trouble is reported as text and does not stop a mesh from being returned.
 */
#include "engine/nav/nav_mesh_cache.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/nav/detail/fnv.hpp"
#include "engine/nav/nav_mesh_builder.hpp"

namespace engine {

namespace {

// Bumped whenever the builder changes what it makes from the same input.
constexpr std::uint32_t builder_version = 1;
constexpr char cache_magic[4] = {'H', 'C', 'N', 'C'};

// Copied to and from the file as raw bytes, so its layout and the machine's byte order are part of
// the format. The 4, 4 and 8 byte fields leave no padding.
struct CacheHeader {
    char magic[4];
    std::uint32_t builder;
    std::uint64_t key;
};

}  // namespace

// The order of the values is part of the key, and a new setting that affects the mesh must be
// added here or stale files will match. The thread count is left out because it does not change
// the result.
std::uint64_t nav_cache_key(const NavGeometry& geometry, const NavBuildSettings& s) {
    Fnv1a h;
    h.u32(builder_version);
    for (float f : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_max_climb,
                    s.max_slope_degrees, s.min_region_area, s.merge_region_area, s.max_edge_length,
                    s.max_edge_error, s.detail_sample_distance, s.detail_max_error})
        h.f32(f);
    h.i32(s.tile_size);
    // Counts first, so moving data between the lists cannot collide.
    h.u32(static_cast<std::uint32_t>(geometry.vertices().size()));
    h.u32(static_cast<std::uint32_t>(geometry.indices().size()));
    h.u32(static_cast<std::uint32_t>(geometry.obstacles().size()));
    for (const glm::vec3& v : geometry.vertices()) {
        h.f32(v.x);
        h.f32(v.y);
        h.f32(v.z);
    }
    for (std::uint32_t i : geometry.indices()) h.u32(i);
    for (const NavBox& b : geometry.obstacles()) {
        for (float f : {b.center.x, b.center.y, b.center.z, b.half_extents.x, b.half_extents.y,
                        b.half_extents.z, b.yaw_degrees})
            h.f32(f);
    }
    return h.value();
}

NavMeshCache::NavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

// The key is padded to 16 hex digits, so 255 gives 00000000000000ff.navmesh. That is 24
// characters, which fits the buffer.
std::filesystem::path NavMeshCache::file_for(std::uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return directory_ / name;
}

std::optional<NavMesh> NavMeshCache::load(std::uint64_t key, std::string* error) const {
    const auto path = file_for(key);
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as an ordinary miss and leaves error untouched; the
    // rejections below do fill it.
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto reject = [&](const std::string& why) -> std::optional<NavMesh> {
        if (error) *error = path.string() + ": " + why;
        return std::nullopt;
    };
    CacheHeader h;
    // Must come before the copy, which would otherwise read past the end of a short file.
    if (bytes.size() < sizeof h) return reject("shorter than its header");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, cache_magic, 4) != 0) return reject("not a navigation cache file");
    if (h.builder != builder_version) return reject("made by another builder version");
    // Catches a file that was renamed or copied to another key's name.
    if (h.key != key) return reject("holds the mesh of another key");
    std::string why;
    auto mesh = NavMesh::deserialize(std::span(bytes).subspan(sizeof h), &why);
    if (!mesh) return reject(why);
    return mesh;
}

// Writes to a temporary name beside the target and then renames it, so an interrupted write does
// not leave a partial file under the name that load opens.
bool NavMeshCache::store(std::uint64_t key, const NavMesh& mesh, std::string* error) const {
    const auto path = file_for(key);
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return fail("cannot create the cache directory: " + ec.message());

    CacheHeader h{};
    std::memcpy(h.magic, cache_magic, 4);
    h.builder = builder_version;
    h.key = key;
    const std::vector<std::uint8_t> body = mesh.serialize();
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        // Pushes buffered bytes out, so that a full disk shows up in the check below and not in
        // the destructor, where it would go unnoticed.
        out.flush();
        if (!out) {
            // Some platforms refuse to delete a file that is still open.
            out.close();
            std::filesystem::remove(temp, ec);
            return fail("write failed");
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot move the new file into place");
    }
    return true;
}

// Exceptions from the builder pass through, and nothing is stored in that case.
NavMeshCache::Result NavMeshCache::obtain(const NavGeometry& geometry, const NavMeshBuilder& builder) const {
    const std::uint64_t key = nav_cache_key(geometry, builder.settings());
    Result result;
    if (auto cached = load(key, &result.note)) {
        result.mesh = std::move(*cached);
        result.from_cache = true;
        return result;
    }
    result.mesh = builder.build(geometry);
    std::string store_error;
    // A failed store only adds to the note, after any reason load gave for rejecting the old file;
    // the new mesh is returned all the same.
    if (!store(key, result.mesh, &store_error)) {
        if (!result.note.empty()) result.note += "; ";
        result.note += store_error;
    }
    return result;
}

}  // namespace engine
