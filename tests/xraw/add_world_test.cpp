// Adding .x, raw and MD2 files to a world through the interface: the answer is a group that holds
// exactly the added polygons, named after the file, and a file that adds nothing answers NULL.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "../common/bmp_writer.h"
#include "../common/box_texts.h"
#include "drovik.h"
#include "world_files.h"

namespace {

// Two named squares in the x = 0 and z = 0 planes: the world the files are added to.
const std::string live_world =
    "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n"
    "\tPOLYGON: wall\n\t\tCOLOR: 200 0 0\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
    "\t\t\t0 -10 -10 0 0 100\n\t\t\t0 -10 10 0 0 100\n\t\t\t0 10 10 0 0 100\n\t\t\t0 10 -10 0 0 100\n"
    "\tPOLYGON: ground\n\t\tCOLOR: 0 200 0\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
    "\t\t\t-10 -10 0 0 0 100\n\t\t\t10 -10 0 0 0 100\n\t\t\t10 10 0 0 0 100\n\t\t\t-10 10 0 0 0 100\n"
    "END_MODULE: MAIN\nEND_DESIGN:\n";

// A square of two triangles, one material.
const std::string two_faces_x =
    "xof 0303txt 0032\nMesh {\n 4;\n 0;0;1;,\n 1;0;1;,\n 1;1;1;,\n 0;1;1;;\n 2;\n 3;0,1,2;,\n 3;0,2,3;;\n"
    " MeshMaterialList {\n  1;\n  2;\n  0,\n  0;;\n  Material m {\n   0;0;1;1;;\n   0;\n   0;0;0;;\n   0;0;0;;\n"
    "  }\n }\n}\n";

// Each line is one triangle of three x y z corners, at z 30, 40 and 50, so the add is expected to
// make three polygons.
const std::string three_triangles_raw =
    "0 0 30 100 0 30 100 100 30\n0 0 40 100 0 40 100 100 40\n0 0 50 100 0 50 100 100 50\n";

// An MD2 model of one frame named "stand": four vertices (0, 0, 0), (20, 0, 0), (0, 20, 0),
// (0, 0, 20) and the triangles (0, 1, 2) and (0, 2, 3), written field by field from the format's
// header, triangle and frame tables.
std::string two_triangles_md2(const char* ident = "IDP2") {
    // The header is the 4-byte ident plus sixteen 32-bit fields, 4 + 64 = 68 bytes; a frame is 12
    // bytes of scale, 12 of translate and a 16-byte name, then 4 bytes per vertex, so 40 + 16 =
    // 56.
    const uint32_t header = 68, cords = 3, triangles = 2, vertices = 4, frame_size = 40 + 4 * vertices;
    // Tables follow the header back to back: cords at 68 (4 bytes each, so 12), triangles at 80
    // (12 bytes each, so 24), the frame at 104, ending at 160.
    const uint32_t cords_at = header, triangles_at = cords_at + 4 * cords, frames_at = triangles_at + 12 * triangles;
    const uint32_t end = frames_at + frame_size;
    le_bytes b;
    // After the ident: version 8, a 64 x 32 skin, the frame size, no skins, 4 vertices, 3 cords, 2
    // triangles, no GL commands and one frame.
    b.raw(ident).u32(8).u32(64).u32(32).u32(frame_size).u32(0).u32(vertices).u32(cords).u32(triangles).u32(0).u32(1);
    // With no skins the skin table starts and ends at the header; the GL command offset equals the
    // end, so that table is empty.
    b.u32(header).u32(cords_at).u32(triangles_at).u32(frames_at).u32(end).u32(end);
    // Three cords, (0, 0), (32, 0) and (32, 16), within the 64 x 32 skin.
    b.u16(0).u16(0).u16(32).u16(0).u16(32).u16(16);
    // A triangle is three vertex indices, then three cord indices.
    b.u16(0).u16(1).u16(2).u16(0).u16(1).u16(2);
    b.u16(0).u16(2).u16(3).u16(0).u16(1).u16(2);
    // Scale 1 and translate 0 keep each stored byte as the coordinate itself, so the corners below
    // are the model's points.
    for (float scale : {1.0f, 1.0f, 1.0f}) b.u32(std::bit_cast<uint32_t>(scale));
    for (float translate : {0.0f, 0.0f, 0.0f}) b.u32(std::bit_cast<uint32_t>(translate));
    // The frame name is a 16-byte field, padded with zeros.
    b.raw(std::string("stand").append(11, '\0'));
    const uint8_t corners[4][3] = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {0, 0, 20}};
    // Each vertex packs x, y, z, then a normal index of 0.
    for (const auto& v : corners) b.u8(v[0]).u8(v[1]).u8(v[2]).u8(0);
    return b.s;
}

// What one add is expected to give: the polygons it makes and the name of its group.
struct added_file {
    const char* name;
    std::string text;
    int polygons;
    const char* group;
};

// Built once, in declaration order; two_triangles_md2 runs here before any test.
const added_file added_files[] = {
    {"mesh.x", two_faces_x, 2, "mesh"},
    {"triangles.raw", three_triangles_raw, 3, "triangles"},
    {"walker.md2", two_triangles_md2(), 2, "walker"},
    {"empty.raw", "", 0, "empty"},
};

// Every polygon of the world: those of `g` and the others.
struct world_split {
    std::vector<DROVIK_HANDLE> in, out;
};

// Walks the whole world in its own order, so the tests can compare these vectors element by
// element; they take split_by(nullptr).in as every polygon of the world.
world_split split_by(DROVIK_HANDLE g) {
    world_split w;
    for (DROVIK_HANDLE p = Drovik_group_get_first_polygon(nullptr); p; p = Drovik_group_get_next_polygon(nullptr, p))
        (Drovik_polygon_is_in_group(p, g) == 1 ? w.in : w.out).push_back(p);
    return w;
}

// Walks the group list to count every group, named or not.
int count_groups() {
    int n = 0;
    for (DROVIK_HANDLE g = Drovik_group_get_first_group(); g; g = Drovik_group_get_next(g)) ++n;
    return n;
}

class AddWorld : public WorldFiles {
protected:
    // Clears the message box records so BoxTexts holds only the boxes raised by this test.
    void SetUp() override {
        WorldFiles::SetUp();
        plat_message_box_clear_records();
    }
    // The live world, loaded with `flags`: its polygons.
    std::vector<DROVIK_HANDLE> load_live(int flags) {
        // Rewrites and reloads the world on each call, so every loop case starts from the same two
        // polygons.
        write("live.wld", live_world);
        EXPECT_EQ(Drovik_engine_load_world("live.wld", folder_.c_str(), "", flags), 0) << engine_get_last_error();
        return split_by(nullptr).in;
    }
    // As a caller adds a world: once more whenever the answer is NULL, three times at most.
    DROVIK_HANDLE add_as_a_caller_does(const char* file) {
        const double at[3] = {0, 0, 0};
        DROVIK_HANDLE added = nullptr;
        // Tries again only while the answer is NULL; the first non-NULL answer ends the loop.
        for (int tries = 0; tries < 3 && !added; ++tries) added = Drovik_engine_add_world(file, folder_.c_str(), "", at);
        return added;
    }
};

TEST_F(AddWorld, EachFormatAnswersAGroupOfExactlyItsPolygonsNamedAfterTheFile) {
    for (const added_file& f : added_files) {
        SCOPED_TRACE(f.name);
        const std::vector<DROVIK_HANDLE> live = load_live(4);
        ASSERT_EQ(live.size(), 2u);
        write(f.name, f.text);
        DROVIK_HANDLE g = add_as_a_caller_does(f.name);
        // Counted before g is checked, so a retry that added the file's polygons a second time
        // shows up even when an answer was NULL.
        EXPECT_EQ(Drovik_group_get_number_of_polygons(nullptr), 2 + f.polygons) << "added once";
        ASSERT_NE(g, nullptr) << engine_get_last_error();
        EXPECT_STREQ(Drovik_group_get_name(g), f.group);
        const world_split w = split_by(g);
        EXPECT_EQ(w.in.size(), static_cast<size_t>(f.polygons));
        // Same handles in the same order: loading the new file neither moves nor drops the
        // polygons that were already there.
        EXPECT_EQ(w.out, live) << "the polygons that were there stay out of it";
    }
}

TEST_F(AddWorld, TheSameFileAddedTwiceAnswersTwoGroupsOfItsOwnPolygons) {
    load_live(4);
    write("mesh.x", two_faces_x);
    DROVIK_HANDLE first = add_as_a_caller_does("mesh.x");
    DROVIK_HANDLE second = add_as_a_caller_does("mesh.x");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(Drovik_group_get_name(first), "mesh");
    // The second group of the same name takes the suffix _2.
    EXPECT_STREQ(Drovik_group_get_name(second), "mesh_2");
    EXPECT_EQ(Drovik_group_get_number_of_polygons(first), 2);
    EXPECT_EQ(Drovik_group_get_number_of_polygons(second), 2);
    // Two live polygons plus two from each add: 2 + 2 + 2 = 6.
    EXPECT_EQ(Drovik_group_get_number_of_polygons(nullptr), 6);
}

TEST_F(AddWorld, WithoutAWorldTheFileMakesAnEditorWorldOfItsOwn) {
    for (const added_file& f : added_files) {
        SCOPED_TRACE(f.name);
        // Shuts the engine down so each add starts with no world loaded.
        if (engine_is_initialized()) engine_shutdown();
        write(f.name, f.text);
        DROVIK_HANDLE g = add_as_a_caller_does(f.name);
        ASSERT_NE(g, nullptr) << engine_get_last_error();
        EXPECT_EQ(Drovik_engine_is_editor_mode(), 1);
        EXPECT_STREQ(Drovik_group_get_name(g), f.group);
        EXPECT_EQ(split_by(g).in.size(), static_cast<size_t>(f.polygons));
        EXPECT_TRUE(split_by(g).out.empty());
    }
}

TEST_F(AddWorld, ViewerModeRefusesEveryFormatAndAddsNothing) {
    for (const added_file& f : added_files) {
        SCOPED_TRACE(f.name);
        const std::vector<DROVIK_HANDLE> live = load_live(0);
        write(f.name, f.text);
        const double at[3] = {0, 0, 0};
        plat_message_box_clear_records();
        // A world loaded with flags 0 is refused, with the one message box checked next.
        EXPECT_EQ(Drovik_engine_add_world(f.name, folder_.c_str(), "", at), nullptr);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Drovik_engine_add_world:\nWorks only in editor mode !!\n"});
        EXPECT_EQ(split_by(nullptr).in, live);
    }
}

TEST_F(AddWorld, AFileThatDoesNotLoadAnswersNullAndAddsNothing) {
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"mush.x", "xof 0303txt 0032\nMush {\n}\n"},
        {"words.raw", "cube\n0 0 0 1 0 0 1 1 0\n"},
        {"other.md2", two_triangles_md2("IDP3")},
        {"missing.x", ""},
        {"missing.raw", ""},
        {"missing.md2", ""},
    };
    for (const auto& f : refused) {
        SCOPED_TRACE(f.name);
        const std::vector<DROVIK_HANDLE> live = load_live(4);
        const int groups = count_groups();
        // Cases with empty text are never written, so their file does not exist.
        if (!f.text.empty()) write(f.name, f.text);
        const double at[3] = {0, 0, 0};
        EXPECT_EQ(Drovik_engine_add_world(f.name, folder_.c_str(), "", at), nullptr);
        EXPECT_EQ(split_by(nullptr).in, live);
        // A refused add must leave the number of groups unchanged, not just the polygons.
        EXPECT_EQ(count_groups(), groups) << "no group was made";
    }
}

}  // namespace
