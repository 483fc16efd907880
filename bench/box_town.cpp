// Generated box towns for the benchmarks: boxes of six quadrilaterals on a street grid.
#include "box_town.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The town's count of boxes rounds up, so a last box can be cut short: 1000 polygons give (1000 +
// 5) / 6 = 167 boxes, the first 166 with all six faces and the last with four, on a grid of
// ceil(sqrt(167)) = 13 boxes a side.
bf_world box_town(int polygons) {
    using namespace bf_layout;
    const int boxes = (polygons + 5) / 6;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    bf_world w;
    w.cords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    w.group_names.push_back("town");
    // Groups are numbered from 1 in the order pushed, so the town is group 1 and street s is group
    // s + 2; the first field is the position, counted from 1, of the group's name in group_names.
    w.groups.push_back({1, 0, 0});
    for (int street = 0; street < side; ++street) {
        w.group_names.push_back("street_" + std::to_string(street));
        w.groups.push_back({static_cast<uint32_t>(w.group_names.size()), 1, 0});
    }
    // Corners 0 to 3 lie on the ground and 4 to 7 above them; each face lists its corners
    // clockwise as seen from outside the box, which is why the top runs 4, 7, 6, 5.
    static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                        {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    // Stops on the polygon count as well as the box count, since the last box may need fewer than
    // six faces.
    for (int b = 0; b < boxes && static_cast<int>(w.polygons.size()) < polygons; ++b) {
        const int row = b / side, column = b % side;
        const float x = column * 400.0f, y = row * 400.0f;
        // Sizes vary by box without randomness, so every run builds the same town: box 3 is 100 +
        // 111 = 211 wide, 100 + 9 = 109 deep and 80 + 213 = 293 high; at most 249 wide or deep on
        // a 400 spacing, so boxes never touch.
        const float width = 100.0f + static_cast<float>((b * 37) % 150);
        const float depth = 100.0f + static_cast<float>((b * 53) % 150);
        const float height = 80.0f + static_cast<float>((b * 71) % 300);
        const auto red = static_cast<uint8_t>(60 + b % 150), green = static_cast<uint8_t>(80 + b % 120);
        // Index of the box's corner 0 among all points; the face table's indices are offset by it.
        const auto first = static_cast<uint32_t>(w.points.size());
        for (int corner = 0; corner < 8; ++corner) {
            const float cx = (corner == 1 || corner == 2 || corner == 5 || corner == 6) ? x + width : x;
            const float cy = (corner == 2 || corner == 3 || corner == 6 || corner == 7) ? y + depth : y;
            const float cz = corner < 4 ? 0.0f : height;
            w.points.push_back({cx, cy, cz, red, green, 90, 0, 0, 0});
        }
        for (const auto& face : faces) {
            // Ends the box part way through once the town has its `polygons` polygons, after its
            // eight corners were already added.
            if (static_cast<int>(w.polygons.size()) >= polygons) break;
            bf_polygon p;
            p.presence = has_group;
            p.kind_word = kind_four_points | kind_collisional;
            // A box's row picks its street, so row 0 is group 2, "street_0".
            p.group = static_cast<uint32_t>(row + 2);
            for (int k = 0; k < 4; ++k) {
                p.points.push_back(first + static_cast<uint32_t>(face[k]));
                // Corner k of every face takes cord k, so each face spans the whole unit square.
                p.cords.push_back(static_cast<uint32_t>(k));
            }
            w.polygons.push_back(std::move(p));
        }
    }
    return w;
}

namespace {

struct town_triangle {
    float corners[3][3];
    float cords[3][2];
    int side;  // 0..5, which also chooses the normal and the material
};

// Triangles of boxes on the same grid as box_town, in file units of a hundredth.
std::vector<town_triangle> town_triangles(int polygons) {
    static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                        {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    static constexpr float cords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each box gives twelve triangles, so the box count and the side differ from box_town's for
    // the same `polygons`: 1000 gives 84 boxes on a side of 10 here but 167 on a side of 13 there.
    const int boxes = (polygons + 11) / 12;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    std::vector<town_triangle> out;
    out.reserve(static_cast<size_t>(polygons));
    for (int b = 0; b < boxes; ++b) {
        const float x = (b % side) * 4.0f, y = (b / side) * 4.0f;
        const float width = 1.0f + static_cast<float>((b * 37) % 150) / 100;
        const float depth = 1.0f + static_cast<float>((b * 53) % 150) / 100;
        const float height = 0.8f + static_cast<float>((b * 71) % 300) / 100;
        float corner[8][3];
        for (int c = 0; c < 8; ++c) {
            corner[c][0] = (c == 1 || c == 2 || c == 5 || c == 6) ? x + width : x;
            corner[c][1] = (c == 2 || c == 3 || c == 6 || c == 7) ? y + depth : y;
            corner[c][2] = c < 4 ? 0.0f : height;
        }
        for (int f = 0; f < 6; ++f) {
            // Each quadrilateral splits along its 0 to 2 diagonal into two triangles.
            static constexpr int fans[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& fan : fans) {
                // Returns part way through a box or a side once `polygons` triangles are made.
                if (static_cast<int>(out.size()) >= polygons) return out;
                town_triangle t{};
                t.side = f;
                for (int k = 0; k < 3; ++k) {
                    for (int i = 0; i < 3; ++i) t.corners[k][i] = corner[faces[f][fan[k]]][i];
                    t.cords[k][0] = cords[fan[k]][0];
                    t.cords[k][1] = cords[fan[k]][1];
                }
                out.push_back(t);
            }
        }
    }
    return out;
}

// Formats one piece into a 160-byte buffer and appends the characters snprintf reports.
template <typename... A>
void append(std::string& text, const char* format, A... values) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, values...);
    text.append(line, static_cast<size_t>(n));
}

}  // namespace

// Every list ends its last item with ";" and the others with ","; each triangle has its own three
// vertices, so triangle t uses vertices 3t, 3t + 1 and 3t + 2.
std::string box_town_x(int polygons) {
    // One normal per side, in the order of the face table: bottom, top, then the sides facing -y,
    // +x, +y and -x.
    static constexpr float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const std::vector<town_triangle> triangles = town_triangles(polygons);
    const size_t n = triangles.size();
    std::string text = "xof 0303txt 0032\n\nMesh town {\n";
    append(text, " %zu;\n", 3 * n);
    for (size_t t = 0; t < n; ++t) {
        for (int k = 0; k < 3; ++k) {
            const float* c = triangles[t].corners[k];
            append(text, " %.6f;%.6f;%.6f;%s\n", c[0], c[1], c[2], t + 1 == n && k == 2 ? ";" : ",");
        }
    }
    append(text, " %zu;\n", n);
    for (size_t t = 0; t < n; ++t) append(text, " 3;%zu,%zu,%zu;%s\n", 3 * t, 3 * t + 1, 3 * t + 2, t + 1 == n ? ";" : ",");
    text += " MeshNormals {\n  6;\n";
    for (int s = 0; s < 6; ++s) append(text, "  %.6f;%.6f;%.6f;%s\n", normals[s][0], normals[s][1], normals[s][2], s == 5 ? ";" : ",");
    append(text, "  %zu;\n", n);
    for (size_t t = 0; t < n; ++t) {
        const int s = triangles[t].side;
        // All three corners of a triangle use its side's normal, so the side number is also the
        // normal's index.
        append(text, "  3;%d,%d,%d;%s\n", s, s, s, t + 1 == n ? ";" : ",");
    }
    text += " }\n MeshMaterialList {\n  4;\n";
    append(text, "  %zu;\n", n);
    // Material is side % 4: bottom and the -y side take m0, top and the -x side m1, the +x side m3
    // and the -y side m2.
    for (size_t t = 0; t < n; ++t) append(text, "  %d%s\n", triangles[t].side % 4, t + 1 == n ? ";" : ",");
    // Each entry gives face colour with alpha, power, specular and emissive colours; m1 and m3
    // also name a texture file.
    static const char* const materials[4] = {"0.8;0.3;0.2;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n",
                                             "0.5;0.5;0.5;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n"
                                             "   TextureFilename {\n    \"wall.bmp\";\n   }\n",
                                             "0.2;0.6;0.3;1.0;;\n   5.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n",
                                             "0.4;0.4;0.7;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n"
                                             "   TextureFilename {\n    \"roof.bmp\";\n   }\n"};
    for (int m = 0; m < 4; ++m) append(text, "  Material m%d {\n   %s  }\n", m, materials[m]);
    text += " }\n MeshTextureCoords {\n";
    append(text, "  %zu;\n", 3 * n);
    for (size_t t = 0; t < n; ++t) {
        for (int k = 0; k < 3; ++k)
            append(text, "  %.6f;%.6f;%s\n", triangles[t].cords[k][0], triangles[t].cords[k][1],
                   t + 1 == n && k == 2 ? ";" : ",");
    }
    text += " }\n}\n";
    return text;
}

// Nine coordinates per line, the triangle's three corners in order, with no normals, cords or
// materials.
std::string box_town_raw(int polygons) {
    std::string text;
    for (const town_triangle& t : town_triangles(polygons)) {
        const auto& c = t.corners;
        append(text, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", c[0][0], c[0][1], c[0][2], c[1][0], c[1][1],
               c[1][2], c[2][0], c[2][1], c[2][2]);
    }
    return text;
}
