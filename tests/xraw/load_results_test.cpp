// Generated .x and raw towns load into exactly the polygons, points, cords and colours they always
// gave: a digest of the loaded world against the figures of a known good load.
#include <cstdint>
#include <cstdio>
#include <string>

#include "drovik.h"
#include "world_files.h"

namespace {

// A small generator of repeatable numbers.
struct sequence {
    uint32_t state = 7;
    int next(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>(state >> 16 & 0x7FFF) % n;
    }
    // A number with up to six decimals between `low` and `high`.
    double between(double low, double high) { return low + (high - low) * next(1000001) / 1e6; }
};

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Materials in the forms other tools write: plain colours, textures, a power.
const char* const town_materials[] = {
    "Material red {\n 1.0;0.0;0.0;1.0;;\n 0.0;\n 0;0;0;;\n 0;0;0;;\n}\n",
    "Material brick {\n 0.8;0.4;0.2;1.0;;\n 25.0;\n 0;0;0;;\n 0;0;0;;\n TextureFilename {\n  \"brick.bmp\";\n }\n}\n",
    "Material grey {\n 0.3;0.6;0.9;1.0;;\n 5.5;\n 1;1;1;;\n 0;0;0;;\n}\n",
    "Material roof {\n 0.2;0.2;0.2;1.0;;\n 0.0;\n 0;0;0;;\n 0;0;0;;\n TextureFilename {\n  \"roof.bmp\";\n }\n}\n",
};

// A town of boxes whose four corners a side carry their own cords, some below zero; every third
// box has triangle sides. With `by_name` the materials stand before the mesh and the list refers
// to them.
std::string x_town(int boxes, bool by_name) {
    sequence s;
    std::string vertices, faces, indices, cords;
    int faces_count = 0;
    for (int b = 0; b < boxes; ++b) {
        const double x = (b % 20) * 4.0 + s.between(0, 0.5), y = (b / 20) * 4.0, h = s.between(0.5, 3);
        const double corner[8][3] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0},
                                     {x, y, h}, {x + 1, y, h}, {x + 1, y + 1, h}, {x, y + 1, h}};
        const int sides[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
        for (int side = 0; side < 6; ++side) {
            const int first = b * 24 + side * 4;
            for (int k = 0; k < 4; ++k) {
                const double* c = corner[sides[side][k]];
                vertices += " " + number(c[0]) + ";" + number(c[1]) + ";" + number(c[2]) + ";,\n";
                // Drawn in turn, y first: the order the figures below were made in.
                const double cord_y = s.between(-0.5, 1.5);
                const double cord_x = s.between(-1.5, 2.5);
                cords += " " + number(cord_x) + ";" + number(cord_y) + ";,\n";
            }
            const int material = s.next(4);
            auto face = [&](const std::string& text) {
                faces += text;
                indices += " " + std::to_string(material) + ",\n";
                ++faces_count;
            };
            const std::string a = std::to_string(first), b1 = std::to_string(first + 1),
                              c2 = std::to_string(first + 2), d3 = std::to_string(first + 3);
            if (b % 3 == 2) {
                face(" 3;" + a + "," + b1 + "," + c2 + ";,\n");
                face(" 3;" + a + "," + c2 + "," + d3 + ";,\n");
            } else {
                face(" 4;" + a + "," + b1 + "," + c2 + "," + d3 + ";,\n");
            }
        }
    }
    std::string materials;
    for (const char* m : town_materials) materials += m;
    std::string list = " MeshMaterialList {\n 4;\n " + std::to_string(faces_count) + ";\n" + indices;
    list += by_name ? " {red}\n {brick}\n { grey }\n {roof}\n }\n" : materials + " }\n";
    return "xof 0303txt 0032\n// a generated town\n" + std::string(by_name ? materials : "") + "Mesh town {\n " +
           std::to_string(boxes * 24) + ";\n" + vertices + " " + std::to_string(faces_count) + ";\n" + faces + list +
           " MeshTextureCoords {\n " + std::to_string(boxes * 24) + ";\n" + cords + " }\n}\n";
}

// Triangles of nine numbers a line in varied spacing, one of them spanning no plane.
std::string raw_town(int triangles) {
    sequence s;
    std::string text;
    for (int t = 0; t < triangles; ++t) {
        const double x = (t % 50) * 3.0, y = (t / 50) * 3.0, z = s.between(-2, 2);
        const double corners[9] = {x, y, z, x + s.between(0.5, 2), y, z + s.between(-1, 1), x, y + s.between(0.5, 2), z};
        for (int i = 0; i < 9; ++i) text += number(corners[i]) + (i % 3 == 2 ? (t % 2 ? "\t" : "    ") : " ");
        text += t % 7 == 0 ? "\r\n" : "\n";
    }
    return text + "1 1 1 1 1 1 1 1 1\n";
}

// 64-bit FNV-1a over the text of every polygon and point of the world.
struct digest {
    uint64_t hash = 14695981039346656037ull;
    int polygons = 0;
    int points = 0;
    void add(const std::string& text) {
        for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    }
};

digest world_digest() {
    digest d;
    char line[400];
    for (const polygon* p : world_polygons()) {
        ++d.polygons;
        std::snprintf(line, sizeof line, "%d %d %d %s %.17g %.17g %.17g %.17g\n", p->red, p->green, p->blue,
                      p->bitmap_name ? p->bitmap_name : "-", p->plane[0], p->plane[1], p->plane[2], p->plane[3]);
        d.add(line);
        for (const point* pt = p->points; pt; pt = pt->next) {
            ++d.points;
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g %.17g %.17g %d %d %d\n", pt->x, pt->y, pt->z,
                          pt->bitmap_x, pt->bitmap_y, pt->brightness, pt->red, pt->green, pt->blue);
            d.add(line);
        }
    }
    return d;
}

class LoadResults : public WorldFiles {};

TEST_F(LoadResults, GeneratedTownsLoadAsTheyAlwaysDid) {
    struct town {
        const char* file;
        std::string text;
        int polygons;
        int points;
        uint64_t hash;
    };
    const town towns[] = {
        {"inline.x", x_town(120, false), 960, 3360, 0x49d605a3db411833ull},
        {"saved.x", "", 960, 3360, 0x31ab37770bbc148aull},
        {"by_name.x", x_town(120, true), 960, 3360, 0x49d605a3db411833ull},
        {"saved.raw", "", 1440, 4320, 0xe67f7f6a88adc445ull},
        {"town.raw", raw_town(1500), 1500, 4500, 0xcebccdf24c6279a1ull},
    };
    for (const town& t : towns) {
        // An empty text: the file the engine wrote of the world before.
        if (t.text.empty()) ASSERT_EQ(Drovik_engine_save(t.file, nullptr, 0), 0) << t.file << engine_get_last_error();
        else write(t.file, t.text);
        ASSERT_EQ(Drovik_engine_load_world(t.file, folder_.c_str(), "", 4), 0) << t.file << engine_get_last_error();
        const digest d = world_digest();
        EXPECT_EQ(d.polygons, t.polygons) << t.file;
        EXPECT_EQ(d.points, t.points) << t.file;
        EXPECT_EQ(d.hash, t.hash) << t.file;
    }
}

}  // namespace
