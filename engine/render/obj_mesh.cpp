/*
 * Reads OBJ text into an indexed triangle mesh, one line at a time. Positions, normals and texture
 * coordinates gather in lists; each face line then resolves its corners against what has been read
 * so far, turns them into vertices and is cut into triangles. Corners that name the same three
 * indices share a vertex, except those without a normal, which get a flat one from their face. The
 * first malformed line ends the parse with its number in the error.
 */
#include "engine/render/obj_mesh.hpp"

#include <charconv>
#include <map>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Takes the next word off the front of `line`, so repeated calls walk along it; an empty result
// means the line is used up. Counting '\r' as a blank lets files with Windows line endings parse
// the same way.
std::string_view next_token(std::string_view& line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = line.find_first_of(" \t\r");
    const std::string_view token = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return token;
}

bool to_float(std::string_view s, float& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole token must be consumed: "1.5x" is refused rather than read as 1.5. An empty token
    // fails as well, which is how missing numbers are caught.
    return ec == std::errc() && end == s.data() + s.size();
}

bool to_int(std::string_view s, long& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A 1-based (or negative, counted from the end) OBJ index into a list of `count`; -1 when absent.
bool resolve_index(std::string_view s, size_t count, long& out) {
    if (s.empty()) {
        out = -1;
        return true;
    }
    long i = 0;
    if (!to_int(s, i) || i == 0) return false;
    // With 4 entries, "1" gives 0 and "-1" gives 3, while "5" and "-5" fall outside and fail.
    // Negative indices count back from the entries read so far, not from the end of the file.
    out = i > 0 ? i - 1 : long(count) + i;
    return out >= 0 && out < long(count);
}

}  // namespace

std::optional<MeshData> parse_obj(std::string_view text, std::string* error) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    MeshData mesh;
    std::map<std::tuple<long, long, long>, uint32_t> corners;
    std::vector<uint32_t> face;
    std::vector<bool> face_needs_normal;
    int line_number = 0;
    auto fail = [&](const std::string& why) -> std::optional<MeshData> {
        if (error) *error = "line " + std::to_string(line_number) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++line_number;
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack a newline; then all remaining text is removed and the loop ends.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Cuts comments anywhere in a line. A line left blank yields an empty `kind`, which
        // matches nothing below.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::string_view kind = next_token(line);
        if (kind == "v" || kind == "vn" || kind == "vt") {
            float f[3] = {0, 0, 0};
            const int need = kind == "vt" ? 2 : 3;
            // Further values on the line, such as a fourth coordinate, are ignored.
            for (int k = 0; k < need; ++k)
                if (!to_float(next_token(line), f[k]))
                    return fail("expected " + std::to_string(need) + " numbers");
            if (kind == "v") positions.emplace_back(f[0], f[1], f[2]);
            if (kind == "vn") normals.push_back(glm::normalize(Vec3(f[0], f[1], f[2])));
            if (kind == "vt") uvs.emplace_back(f[0], 1.0f - f[1]);  // OBJ's v runs up; ours runs down
        } else if (kind == "f") {
            face.clear();
            bool has_normals = true;
            for (std::string_view corner = next_token(line); !corner.empty(); corner = next_token(line)) {
                // A corner is "p", "p/t", "p//n" or "p/t/n". For "3/4/5" the slashes are at 1 and
                // 3; for "3//5" the middle part is empty, so t stays -1 and the default
                // coordinates are used.
                const size_t s1 = corner.find('/');
                const size_t s2 = s1 == std::string_view::npos ? s1 : corner.find('/', s1 + 1);
                long p = -1, t = -1, n = -1;
                // resolve_index() accepts an empty part as absent, but a position is required, so
                // "/2" is refused here.
                if (!resolve_index(corner.substr(0, s1), positions.size(), p) || p < 0)
                    return fail("bad position index \"" + std::string(corner) + "\"");
                if (s1 != std::string_view::npos &&
                    !resolve_index(corner.substr(s1 + 1, s2 == std::string_view::npos ? s2 : s2 - s1 - 1),
                                   uvs.size(), t))
                    return fail("bad texture index \"" + std::string(corner) + "\"");
                if (s2 != std::string_view::npos && !resolve_index(corner.substr(s2 + 1), normals.size(), n))
                    return fail("bad normal index \"" + std::string(corner) + "\"");
                if (n < 0) has_normals = false;
                const auto key = std::make_tuple(p, t, n);
                auto [it, added] = corners.emplace(key, uint32_t(mesh.vertices.size()));
                // A corner without a normal gets a fresh vertex each time, even when its key is
                // known: the flat normal written below would otherwise also change the faces that
                // used the earlier vertex.
                if (added || n < 0) {
                    if (!added) it->second = uint32_t(mesh.vertices.size());
                    mesh.vertices.push_back({positions[size_t(p)],
                                             n >= 0 ? normals[size_t(n)] : Vec3(0, 1, 0),
                                             t >= 0 ? uvs[size_t(t)] : Vec2(0.0f)});
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            if (!has_normals) {
                // Flat shading: these corners were given their own vertices above.
                const Vec3 a = mesh.vertices[face[0]].position;
                Vec3 n = glm::cross(mesh.vertices[face[1]].position - a, mesh.vertices[face[2]].position - a);
                // The first three corners decide the flat normal. If they lie on one line the
                // cross product is zero and can't be normalised, so +Y stands in.
                n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
                for (uint32_t v : face) mesh.vertices[v].normal = n;
            }
            // Cuts the face into a fan from its first corner: a quad 0 1 2 3 becomes (0, 1, 2) and
            // (0, 2, 3). The file's winding is kept. A fan covers a convex face exactly.
            for (size_t k = 1; k + 1 < face.size(); ++k)
                mesh.indices.insert(mesh.indices.end(), {face[0], face[k], face[k + 1]});
        }
        // Groups, objects, materials and smoothing lines do not change the shape.
    }
    // Also catches empty text and files that hold only points; the error then names the last line
    // read.
    if (mesh.indices.empty()) return fail("no faces");
    return mesh;
}

}  // namespace engine
