/*
 * Turns triangles and obstacle boxes into a tiled Detour mesh by way of Recast's voxel steps. The
 * build first converts settings to cell units and lays a tile grid over the bounds, then flattens
 * the geometry into one triangle soup and lists, per tile, the triangles and boxes that reach it.
 * Worker threads take tile numbers from a shared counter, read the common input and write only to
 * their own result slot. Once they have all finished, a single thread adds the tiles to the mesh
 * in grid order, or frees them and throws if a tile failed.
 */
#include "engine/nav/nav_mesh_builder.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/nav/detail/nav_mesh_impl.hpp"
#include "engine/nav/nav_error.hpp"

namespace engine {

namespace {

// One worker per core this process may run on (more than that cannot run at once; the machine's
// count is not the process's when it is pinned to some cores), at most eight. Each worker holds a
// tile's heightfield, about 1.6 MB for the city: fifteen of them were 24 MB of a window's peak.
int default_build_threads() {
    constexpr int most = 8;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call can fail, and control then drops to the machine's count below.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::clamp(CPU_COUNT(&set), 1, most);
#endif
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // worker.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, most);
}

// Keeps Recast's error lines so a failed tile can say why.
class BuildContext : public rcContext {
  public:
    // The base constructor's false turns off both logging and timers; only logging is switched
    // back on.
    BuildContext() : rcContext(false) { enableLog(true); }
    std::string errors;

  protected:
    // Recast calls this during a build step. Lines are joined with "; ", and build_tile appends
    // the result to the name of the step that failed.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(len));
    }
};

// Triangles ready for Recast: positions, indices and an area per triangle.
struct Soup {
    // Three floats per vertex and three vertex indices per triangle. Surface triangles come first,
    // in the geometry's order, followed by exactly twelve per obstacle; build relies on that order
    // to work out a box number from a triangle number.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Two entries per triangle: t * 2 holds x and t * 2 + 1 holds z.
    std::vector<float> min_xz, max_xz;  // per triangle, for sorting triangles into tiles

    int triangle_count() const { return static_cast<int>(areas.size()); }
};

Soup make_soup(const NavGeometry& geometry, float max_slope_degrees) {
    Soup soup;
    const auto& vs = geometry.vertices();
    const auto& is = geometry.indices();
    // A box adds eight corners of three floats, hence 24.
    soup.verts.reserve(vs.size() * 3 + geometry.obstacles().size() * 24);
    for (const glm::vec3& v : vs) soup.verts.insert(soup.verts.end(), {v.x, v.y, v.z});
    soup.tris.assign(is.begin(), is.end());

    // Walkable by slope alone, whichever side faces up: scene meshes do not agree on winding.
    const float min_up = std::cos(max_slope_degrees * 3.14159265358979f / 180.0f);
    for (std::size_t t = 0; t < is.size(); t += 3) {
        const glm::vec3 a = vs[is[t]], b = vs[is[t + 1]], c = vs[is[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The length test comes first, so a triangle with no area is marked unwalkable and never
        // divides by zero. With a 45 degree limit min_up is about 0.707: a normal of (0, -1, 0)
        // gives 1 and passes, while an upward share of 0.6 fails.
        const bool walkable = len > 1e-12f && std::abs(n.y) / len >= min_up;
        soup.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }

    // Obstacle sides go in as unwalkable triangles, which mark every cell their outline touches;
    // their inside is filled with solid spans per tile (fill_obstacle).
    static constexpr int box_tris[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    glm::vec3 corners[8];
    for (const NavBox& box : geometry.obstacles()) {
        nav_box_corners(box, corners);
        // Corner numbers in box_tris are relative to the box, so they are shifted past the
        // vertices already stored.
        const int base = static_cast<int>(soup.verts.size() / 3);
        for (const glm::vec3& c : corners) soup.verts.insert(soup.verts.end(), {c.x, c.y, c.z});
        for (const auto& tri : box_tris) {
            soup.tris.insert(soup.tris.end(), {base + tri[0], base + tri[1], base + tri[2]});
            soup.areas.push_back(RC_NULL_AREA);
        }
    }

    const int count = soup.triangle_count();
    soup.min_xz.resize(count * 2);
    soup.max_xz.resize(count * 2);
    // Records each triangle's extent on the ground plane once, so build can find its tiles without
    // going back to the vertices.
    for (int t = 0; t < count; ++t) {
        for (int axis = 0; axis < 2; ++axis) {
            const int k = axis == 0 ? 0 : 2;
            float lo = INFINITY, hi = -INFINITY;
            for (int v = 0; v < 3; ++v) {
                const float x = soup.verts[soup.tris[t * 3 + v] * 3 + k];
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            soup.min_xz[t * 2 + axis] = lo;
            soup.max_xz[t * 2 + axis] = hi;
        }
    }
    return soup;
}

// Outcome of one tile. Data set means a finished tile, an error means a failed step, and neither
// means there was nothing walkable to store. The buffer is a plain pointer without a destructor,
// so whoever receives this must hand it to Detour or call dtFree.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    std::string error;
};

// Input of one tile. The pointers are borrowed from locals of build and from the caller's
// geometry, which outlive the workers, and are only read.
struct TileJob {
    const Soup* soup;
    const rcConfig* base;
    float world_min[3];
    int tx, tz;
    const std::vector<int>* triangles;
    const std::vector<int>* obstacles;
    const std::vector<NavBox>* boxes;
    const NavBuildSettings* settings;
};

// Makes a Recast free function part of the deleter's type, so the handles below release their
// objects on every early return of build_tile.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Fills an obstacle's volume with unwalkable spans in every cell whose centre lies in its footprint.
// Surfaces alone would leave a box hollow, with the floor inside it walkable. Coming after every
// surface, a solid span taller than a step swallows the floor beneath and stays unwalkable.
void fill_obstacle(rcContext& ctx, rcHeightfield& hf, const NavBox& box, int merge_threshold) {
    const float yaw = box.yaw_degrees * 3.14159265358979f / 180.0f;
    const float s = std::sin(yaw), c = std::cos(yaw);
    // Half sizes of the upright rectangle that encloses the turned footprint. Half extents of 2 by
    // 1 at 90 degrees give a reach of 1 in x and 2 in z. The cell ranges made from it are cut to
    // the heightfield, and a box wholly beside the field leaves an empty loop.
    const float reach_x = std::abs(c) * box.half_extents.x + std::abs(s) * box.half_extents.z;
    const float reach_z = std::abs(s) * box.half_extents.x + std::abs(c) * box.half_extents.z;
    const int x0 = std::max(0, static_cast<int>(std::floor((box.center.x - reach_x - hf.bmin[0]) / hf.cs)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((box.center.x + reach_x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.center.z - reach_z - hf.bmin[2]) / hf.cs)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((box.center.z + reach_z - hf.bmin[2]) / hf.cs)));
    const float bottom = (box.center.y - box.half_extents.y - hf.bmin[1]) / hf.ch;
    const float top = (box.center.y + box.half_extents.y - hf.bmin[1]) / hf.ch;
    // Heights are rounded outwards to whole cells and kept at least one cell thick. With cells of
    // 0.2, a box from 0.5 to 1.1 above the field's floor gives 2.5 and 5.5, so the span runs from
    // 2 to 6.
    const int smin = std::clamp(static_cast<int>(std::floor(bottom)), 0, RC_SPAN_MAX_HEIGHT - 1);
    const int smax = std::clamp(static_cast<int>(std::ceil(top)), smin + 1, RC_SPAN_MAX_HEIGHT);
    // A box entirely below the field must be dropped here, since the clamps above have already
    // turned it into a span from 0 to 1 that would block the lowest cell.
    if (top < 0.0f) return;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = hf.bmin[0] + (x + 0.5f) * hf.cs - box.center.x;
            const float dz = hf.bmin[2] + (z + 0.5f) * hf.cs - box.center.z;
            // Turns the cell centre's offset back by the yaw, so the test against the half extents
            // is made in the box's own axes. The rectangle of cells alone would also fill the
            // corners outside a turned box.
            const float local_x = dx * c - dz * s;
            const float local_z = dx * s + dz * c;
            if (std::abs(local_x) > box.half_extents.x || std::abs(local_z) > box.half_extents.z) continue;
            rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                      RC_NULL_AREA, merge_threshold);
        }
    }
}

// Runs the whole Recast chain for one tile and packs the result for Detour. It touches no shared
// state that changes, which lets several threads run it at once. Failures are returned as text
// instead of thrown, because an exception leaving a worker thread would end the process.
TileData build_tile(const TileJob& job) {
    TileData out;
    if (job.triangles->empty()) return out;  // obstacles alone carve nothing worth a tile
    BuildContext ctx;
    rcConfig cfg = *job.base;
    const float tile_world = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    // The field covers the tile plus its border on each side. With 64 cells of 0.25, a border of 5
    // cells and a world starting at 0, tile 1 spans 16 to 32 and its field 14.75 to 33.25, which
    // is the 74 cells of cfg.width.
    cfg.bmin[0] = job.world_min[0] + job.tx * tile_world - border;
    cfg.bmin[2] = job.world_min[2] + job.tz * tile_world - border;
    cfg.bmax[0] = job.world_min[0] + (job.tx + 1) * tile_world + border;
    cfg.bmax[2] = job.world_min[2] + (job.tz + 1) * tile_world + border;

    auto failed = [&](const char* step) {
        out.error = "navigation tile (" + std::to_string(job.tx) + ", " + std::to_string(job.tz) +
                    "): " + step + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return out;
    };

    Heightfield solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("heightfield");
    const Soup& soup = *job.soup;
    for (int t : *job.triangles) {
        const int* tri = &soup.tris[t * 3];
        if (!rcRasterizeTriangle(&ctx, &soup.verts[tri[0] * 3], &soup.verts[tri[1] * 3],
                                 &soup.verts[tri[2] * 3], soup.areas[t], *solid, cfg.walkableClimb))
            return failed("rasterising");
    }
    for (int o : *job.obstacles) fill_obstacle(ctx, *solid, (*job.boxes)[o], cfg.walkableClimb);
    // Obstacles come after every surface in the soup: a walkable span merged after a solid one
    // would otherwise lend its walkable flag to the solid's top.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // This filter and the next take walkability away, at drops and under low ceilings. They follow
    // the low-hanging filter because that one grants walkability and could otherwise undo the
    // ledge result.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compact heightfield");
    // The compact field has its own copy of the spans, so the larger one is released now to keep
    // each worker's peak memory down.
    solid.reset();
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return failed("erosion");
    // Region building reads these distances, so this must come after erosion has settled the
    // walkable area and before rcBuildRegions.
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("regions");

    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                                      RC_CONTOUR_TESS_WALL_EDGES))
        return failed("contours");
    // No contours means no walkable ground is left. The empty result is not an error, and build
    // skips the tile.
    if (contours->nconts == 0) return out;

    PolyMesh poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return failed("polygons");
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failed("height detail");
    if (poly->npolys == 0) return out;
    // Detour's vertex indices are 16 bits wide and it refuses such a tile anyway; checking here
    // gives a message that names the remedy.
    if (poly->nverts >= 0xffff) return failed("too many vertices in one tile; lower tile_size");

    std::vector<unsigned short> flags(poly->npolys);
    // Detour's standard filter needs a shared flag bit, so a polygon given 0 is passed over by
    // queries that use it.
    for (int i = 0; i < poly->npolys; ++i) flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? nav_walk_flag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = flags.data();
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = job.settings->agent_height;
    params.walkableRadius = job.settings->agent_radius;
    params.walkableClimb = job.settings->agent_max_climb;
    params.tileX = job.tx;
    params.tileY = job.tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour allocates the buffer, and ownership leaves with the returned TileData.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return failed("tile data");
    return out;
}

// Bits needed to number v things: 1 gives 0, 5 gives 3 and 16384 gives 14.
int ilog2_ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

NavMeshBuilder::NavMeshBuilder(NavBuildSettings settings) : settings_(settings) {
    validate(settings_);
}

NavMesh NavMeshBuilder::build(const NavGeometry& geometry) const {
    const NavBuildSettings& s = settings_;
    NavMesh mesh;
    NavMesh::Impl& impl = mesh.impl();
    // Set before the early return, so even an empty mesh records its agent.
    impl.shape = {s.agent_radius, s.agent_height, s.agent_max_climb};
    if (geometry.triangle_count() == 0) return mesh;

    const NavBounds bounds = geometry.bounds();
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope_degrees;
    // Height and radius round up and climb rounds down, so whole cells never allow more than the
    // settings do. With cells 0.2 high, a height of 1.7 becomes 9 cells (1.8) and a climb of 0.5
    // becomes 2 (0.4).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / s.cell_size);
    cfg.maxSimplificationError = s.max_edge_error;
    const float cell_area = s.cell_size * s.cell_size;
    // Areas go from world units to cell counts: 2 square units with cells of 0.25 make 32 cells.
    cfg.minRegionArea = static_cast<int>(s.min_region_area / cell_area);
    cfg.mergeRegionArea = static_cast<int>(s.merge_region_area / cell_area);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tile_size;
    // The border lets erosion and region building at a tile's edge see the neighbouring ground;
    // without it the agent radius would be shaved off at every seam.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : s.cell_size * s.detail_sample_distance;
    cfg.detailSampleMaxError = s.cell_height * s.detail_max_error;
    // The vertical range is shared by every tile so heights agree across tile seams.
    cfg.bmin[1] = bounds.min.y - s.cell_height;
    cfg.bmax[1] = bounds.max.y + s.agent_height;

    int grid_w = 0, grid_h = 0;
    const float bmin[3] = {bounds.min.x, cfg.bmin[1], bounds.min.z};
    const float bmax[3] = {bounds.max.x, cfg.bmax[1], bounds.max.z};
    rcCalcGridSize(bmin, bmax, s.cell_size, &grid_w, &grid_h);
    // Rounds up to whole tiles: 130 cells in tiles of 64 make 3. The minimum of one covers
    // geometry with no extent along an axis.
    const int tiles_x = std::max(1, (grid_w + s.tile_size - 1) / s.tile_size);
    const int tiles_z = std::max(1, (grid_h + s.tile_size - 1) / s.tile_size);
    const int tile_count = tiles_x * tiles_z;
    // 32-bit polygon references: tile and polygon bits share 22 bits, the salt keeps 10.
    const int tile_bits = ilog2_ceil(static_cast<unsigned>(tile_count));
    if (tile_bits > 14)
        throw NavBuildError("navigation mesh: " + std::to_string(tiles_x) + " x " + std::to_string(tiles_z) +
                            " tiles is too many; raise tile_size or cell_size");
    const int poly_bits = 22 - tile_bits;

    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = s.tile_size * s.cell_size;
    params.maxTiles = tile_count;
    params.maxPolys = 1 << poly_bits;
    if (!impl.init(params)) throw NavBuildError("navigation mesh: Detour rejected the tile parameters");

    const Soup soup = make_soup(geometry, s.max_slope_degrees);

    // Sort triangles into the tiles (with their borders) that they overlap.
    const float tile_world = s.tile_size * s.cell_size;
    const float border = cfg.borderSize * s.cell_size;
    std::vector<std::vector<int>> tile_tris(tile_count);
    for (int t = 0; t < soup.triangle_count(); ++t) {
        // Widening by the border puts a triangle near a seam into both tiles. With tiles of 10, a
        // border of 1 and an origin of 0, a triangle from 10.5 to 12 gives 0.95 and 1.3, so it
        // goes to tiles 0 and 1.
        auto tile_range = [&](int axis, float origin, int tiles, int& lo, int& hi) {
            lo = static_cast<int>(std::floor((soup.min_xz[t * 2 + axis] - border - origin) / tile_world));
            hi = static_cast<int>(std::floor((soup.max_xz[t * 2 + axis] + border - origin) / tile_world));
            lo = std::max(lo, 0);
            hi = std::min(hi, tiles - 1);
        };
        int x0, x1, z0, z1;
        tile_range(0, bmin[0], tiles_x, x0, x1);
        tile_range(1, bmin[2], tiles_z, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) tile_tris[z * tiles_x + x].push_back(t);
    }
    // An obstacle fills the tiles its triangles reach.
    const int surface_tris = static_cast<int>(geometry.triangle_count());
    std::vector<std::vector<int>> tile_boxes(tile_count);
    for (int i = 0; i < tile_count; ++i) {
        int last = -1;
        for (int t : tile_tris[i]) {
            if (t < surface_tris) continue;
            // Triangle numbers were pushed in rising order, so those of one box sit together and
            // comparing with the last box is enough to list it once. With 100 surface triangles,
            // numbers 112 to 123 belong to box 1.
            const int box = (t - surface_tris) / 12;
            if (box != last) tile_boxes[i].push_back(box);
            last = box;
        }
    }

    // Sized before the workers start and never resized while they run, so each can write its own
    // element without a lock.
    std::vector<TileData> results(tile_count);
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter gives each tile to exactly one worker. The number is row-major: with
        // 3 tiles in x, number 7 is tile (1, 2).
        for (int i = next++; i < tile_count; i = next++) {
            TileJob job{&soup,         &cfg,           {bmin[0], bmin[1], bmin[2]}, i % tiles_x, i / tiles_x,
                        &tile_tris[i], &tile_boxes[i], &geometry.obstacles(),       &s};
            results[i] = build_tile(job);
        }
    };
    const int threads = std::min(tile_count, s.threads > 0 ? s.threads : default_build_threads());
    if (threads <= 1) {
        work();
    } else {
        // Leaving this scope joins the threads, so every result is complete before the loop below
        // reads it.
        std::vector<std::jthread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
    }

    // Tiles join the mesh in grid order, so references are the same on every build.
    std::string error;
    // The loop goes on after a failure because the remaining buffers still have to be freed. The
    // error kept is the first in grid order, whichever thread finished first.
    for (TileData& tile : results) {
        if (!tile.error.empty() && error.empty()) error = tile.error;
        if (!tile.data) continue;
        // On success DT_TILE_FREE_DATA makes the mesh the owner of the buffer. If the tile is
        // refused, or an earlier error means it is not offered, it is still ours to free.
        if (!error.empty() ||
            dtStatusFailed(impl.mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            if (error.empty()) error = "navigation mesh: Detour rejected a tile (too many polygons?)";
            dtFree(tile.data);
        }
        tile.data = nullptr;
    }
    if (!error.empty()) throw NavBuildError(error);
    return mesh;
}

}  // namespace engine
