#pragma once

namespace engine {

// How a navigation mesh is voxelised and which agent it is cut for. The defaults suit a city
// measured in metres walked by people half a metre wide and two metres tall.
struct NavBuildSettings {
    float cell_size = 0.2f;           // horizontal voxel size (m)
    float cell_height = 0.1f;         // vertical voxel size (m)
    float agent_radius = 0.5f;        // walls and obstacles keep this clearance (m)
    float agent_height = 2.0f;        // lower ceilings are not walkable (m)
    float agent_max_climb = 0.4f;     // steps up to this height are walked over (m)
    float max_slope_degrees = 45.0f;  // steeper surfaces are not walkable
    // Cells along a tile side. Tile edges cut every street crossing them, so larger tiles leave
    // fewer polygons for an agent to pull its corners over each step.
    int tile_size = 256;
    float min_region_area = 2.0f;     // isolated walkable patches smaller than this are dropped (m^2)
    float merge_region_area = 16.0f;  // patches smaller than this merge into neighbours (m^2)
    // Longest polygon edge along a wall (m); 0: no limit. Unsplit edges leave a street a few long
    // polygons, so an agent pulls its corners over fewer portals each step.
    float max_edge_length = 0.0f;
    float max_edge_error = 1.3f;          // how far a simplified outline may stray (cells)
    float detail_sample_distance = 6.0f;  // height detail sampling step (cells)
    float detail_max_error = 1.0f;        // how far the height detail may stray (cell heights)
    // Worker threads for building tiles; 0 uses every core. Does not change the result.
    int threads = 0;
};

// Throws NavBuildError naming the first setting that cannot build a mesh.
void validate(const NavBuildSettings& settings);

}  // namespace engine
