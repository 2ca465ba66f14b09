/*
 * Wraps a Detour mesh and its query object to snap points to walkable polygons, plan paths, and
 * save or restore the mesh as bytes. A path is made in three stages: both ends are snapped within
 * the search extents, the query finds a corridor of polygons, and the corridor is pulled into
 * straight corners whose distances are summed. Path searches share the scratch buffers and the
 * query's search nodes in Impl, so calls on one mesh must not overlap. serialize() and
 * deserialize() mirror each other, and a format change must be made in both.
 */
#include "engine/nav/nav_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/detail/fnv.hpp"
#include "engine/nav/detail/nav_mesh_impl.hpp"

namespace engine {

NavMesh::Impl::Impl() : path_scratch(nav_max_path_polys), corner_scratch((nav_max_path_polys + 2) * 3) {
    filter.setIncludeFlags(nav_walk_flag);
    filter.setExcludeFlags(0);
    // One vacant tile slot is enough to give a new NavMesh a working query, so lookups find
    // nothing instead of meeting null pointers.
    dtNavMeshParams empty{};
    empty.tileWidth = empty.tileHeight = 1.0f;
    empty.maxTiles = 1;
    empty.maxPolys = 1;
    init(empty);
}

NavMesh::Impl::~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// The query points into the mesh, so it is freed first and rebuilt last. It is nulled before the
// early return because the destructor frees it again. After a failure the object cannot answer
// queries and should be discarded.
bool NavMesh::Impl::init(const dtNavMeshParams& params) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
    query = dtAllocNavMeshQuery();
    return query && dtStatusSucceed(query->init(mesh, nav_query_nodes));
}

// Detour reports success with ref left at 0 when the search box holds no polygon, so callers test
// the result for 0 and use out_point only when it is not.
dtPolyRef NavMesh::Impl::nearest(const float* point, const float* half_extents, float* out_point) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(point, half_extents, &filter, &ref, out_point))) return 0;
    return ref;
}

int NavMesh::Impl::straight_path(const float* from, const float* to, const dtPolyRef* polys, int npolys,
                                 std::vector<float>& corners) const {
    // Room for both ends plus a turn at each crossing between polygons: 3 polygons get 5 points,
    // or 15 floats. The buffer only grows, so entries past the returned count are stale.
    const int capacity = npolys + 2;
    if (static_cast<int>(corners.size()) < capacity * 3) corners.resize(capacity * 3);
    int count = 0;
    query->findStraightPath(from, to, polys, npolys, corners.data(), nullptr, nullptr, &count, capacity);
    return count;
}

// These are defined here because destroying the owned Impl needs its complete type. A moved-from
// mesh has no Impl and may only be destroyed or assigned to.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

int NavMesh::tile_count() const {
    const dtNavMesh& m = *impl_->mesh;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header) ++count;
    }
    return count;
}

int NavMesh::polygon_count() const {
    const dtNavMesh& m = *impl_->mesh;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header) count += t->header->polyCount;
    }
    return count;
}

NavBounds NavMesh::bounds() const {
    const dtNavMesh& m = *impl_->mesh;
    bool any = false;
    NavBounds b;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        const glm::vec3 lo = to_vec3(t->header->bmin), hi = to_vec3(t->header->bmax);
        // The first tile replaces the zeros in b; merging with them would stretch a mesh spanning
        // 10 to 20 down to 0.
        b.min = any ? glm::min(b.min, lo) : lo;
        b.max = any ? glm::max(b.max, hi) : hi;
        any = true;
    }
    return b;
}

const NavAgentShape& NavMesh::agent_shape() const {
    return impl_->shape;
}

glm::vec3 NavMesh::search_extents() const {
    return to_vec3(impl_->search);
}

// Applies to both ends of later find_path calls and to nearest_point without extents, and is saved
// by serialize().
void NavMesh::set_search_extents(glm::vec3 half_extents) {
    impl_->search[0] = half_extents.x;
    impl_->search[1] = half_extents.y;
    impl_->search[2] = half_extents.z;
}

std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 point) const {
    return nearest_point(point, search_extents());
}

std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 point, glm::vec3 half_extents) const {
    float found[3];
    if (!impl_->nearest(as_floats(point), as_floats(half_extents), found)) return std::nullopt;
    return to_vec3(found);
}

NavPath NavMesh::find_path(glm::vec3 from, glm::vec3 to) const {
    Impl& m = *impl_;
    NavPath path;
    float start[3], end[3];
    const dtPolyRef start_ref = m.nearest(as_floats(from), m.search, start);
    const dtPolyRef end_ref = m.nearest(as_floats(to), m.search, end);
    if (!start_ref || !end_ref) return path;

    int npolys = 0;
    const dtStatus status = m.query->findPath(start_ref, end_ref, start, end, &m.filter,
                                              m.path_scratch.data(), &npolys, nav_max_path_polys);
    if (dtStatusFailed(status) || npolys == 0) return path;
    // When the goal cannot be reached, or the corridor would exceed nav_max_path_polys, the
    // corridor ends at another polygon. The end point is then moved onto that polygon so the
    // corners stop there.
    const bool reached = m.path_scratch[npolys - 1] == end_ref;
    if (!reached) m.query->closestPointOnPoly(m.path_scratch[npolys - 1], end, end, nullptr);

    const int ncorners = m.straight_path(start, end, m.path_scratch.data(), npolys, m.corner_scratch);
    path.status = reached && !dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavPathStatus::complete
                                                                        : NavPathStatus::partial;
    path.corners.reserve(ncorners);
    for (int i = 0; i < ncorners; ++i) {
        path.corners.push_back(to_vec3(&m.corner_scratch[i * 3]));
        // Corners (0,0,0), (3,0,4) and (3,0,10) add 5 and then 6, giving 11.
        if (i > 0) path.length += dtVdist(&m.corner_scratch[(i - 1) * 3], &m.corner_scratch[i * 3]);
    }
    return path;
}

std::optional<float> NavMesh::path_length(glm::vec3 from, glm::vec3 to) const {
    NavPath path = find_path(from, to);
    if (!path.found()) return std::nullopt;
    return path.length;
}

namespace {

constexpr char file_magic[4] = {'H', 'C', 'N', 'V'};
constexpr std::uint32_t file_version = 1;

// Copied to and from bytes as it lies in memory, so field order, sizes and padding are part of the
// format; changing them calls for a new file_version.
struct FileHeader {
    char magic[4];
    std::uint32_t version;
    std::uint64_t checksum;  // of everything after this header
    std::uint32_t body_size;
    std::uint32_t tile_count;
    float orig[3];
    float tile_width, tile_height;
    std::int32_t max_tiles, max_polys;
    float agent_radius, agent_height, agent_climb;
    float search[3];
};

template <class T>
void put(std::vector<std::uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

std::vector<std::uint8_t> NavMesh::serialize() const {
    const dtNavMesh& m = *impl_->mesh;
    const dtNavMeshParams& params = *m.getParams();
    FileHeader h{};
    std::memcpy(h.magic, file_magic, 4);
    h.version = file_version;
    std::memcpy(h.orig, params.orig, sizeof h.orig);
    h.tile_width = params.tileWidth;
    h.tile_height = params.tileHeight;
    h.max_tiles = params.maxTiles;
    h.max_polys = params.maxPolys;
    h.agent_radius = impl_->shape.radius;
    h.agent_height = impl_->shape.height;
    h.agent_climb = impl_->shape.max_climb;
    std::memcpy(h.search, impl_->search, sizeof h.search);

    // Leaves room for the header, which is written last because its tile count, body size and
    // checksum depend on the tiles. Each tile is a 4-byte size and then its data: tiles of 100 and
    // 200 bytes make a body of 308.
    std::vector<std::uint8_t> out(sizeof(FileHeader));
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        put(out, static_cast<std::uint32_t>(t->dataSize));
        out.insert(out.end(), t->data, t->data + t->dataSize);
        ++h.tile_count;
    }
    h.body_size = static_cast<std::uint32_t>(out.size() - sizeof(FileHeader));
    Fnv1a sum;
    sum.bytes(out.data() + sizeof(FileHeader), h.body_size);
    h.checksum = sum.value();
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

std::optional<NavMesh> NavMesh::deserialize(std::span<const std::uint8_t> bytes, std::string* error) {
    auto reject = [error](const char* why) -> std::optional<NavMesh> {
        if (error) *error = why;
        return std::nullopt;
    };
    FileHeader h;
    if (bytes.size() < sizeof h) return reject("navigation mesh data is shorter than its header");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, file_magic, 4) != 0) return reject("not navigation mesh data (bad magic)");
    if (h.version != file_version) return reject("navigation mesh data of another version");
    const auto body = bytes.subspan(sizeof h);
    if (body.size() != h.body_size) return reject("navigation mesh data is truncated");
    Fnv1a sum;
    sum.bytes(body.data(), body.size());
    if (sum.value() != h.checksum) return reject("navigation mesh data is damaged (checksum)");

    NavMesh result;
    Impl& m = *result.impl_;
    dtNavMeshParams params{};
    std::memcpy(params.orig, h.orig, sizeof params.orig);
    params.tileWidth = h.tile_width;
    params.tileHeight = h.tile_height;
    params.maxTiles = h.max_tiles;
    params.maxPolys = h.max_polys;
    // Detour sizes its tables from these counts, so zero and negative values are turned away
    // before init.
    if (h.max_tiles <= 0 || h.max_polys <= 0 || !m.init(params))
        return reject("navigation mesh data has bad tile parameters");
    m.shape = {h.agent_radius, h.agent_height, h.agent_climb};
    std::memcpy(m.search, h.search, sizeof m.search);

    std::size_t at = 0;
    for (std::uint32_t i = 0; i < h.tile_count; ++i) {
        std::uint32_t size = 0;
        if (body.size() - at < sizeof size) return reject("navigation tile list is truncated");
        std::memcpy(&size, body.data() + at, sizeof size);
        at += sizeof size;
        // addTile starts by reading a dtMeshHeader, so a tile must hold at least that much. The
        // checks keep at within body.size(), so the unsigned subtraction cannot wrap.
        if (size < sizeof(dtMeshHeader) || body.size() - at < size)
            return reject("navigation tile is truncated");
        // DT_TILE_FREE_DATA has the mesh release this block with dtFree, so it has to come from
        // dtAlloc.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return reject("out of memory loading navigation tiles");
        std::memcpy(data, body.data() + at, size);
        at += size;
        // Ownership passes only on success, so a refused block is freed here; tiles added earlier
        // go with result.
        if (dtStatusFailed(m.mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return reject("navigation tile rejected (bad header or duplicate position)");
        }
    }
    if (at != body.size()) return reject("navigation mesh data has trailing bytes");
    return result;
}

}  // namespace engine
