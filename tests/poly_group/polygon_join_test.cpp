// Joining a group's polygons: the joins made, their order and the polygons left, pinned on
// generated groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "poly_group_fixture.h"

namespace {

using PolygonJoin = PolyGroupTest;

// A height field over a grid: terraces with slopes between, so that some neighbours join.
double terrace(int i, int j) { return (i + 2 * j) / 5 * 3.0; }

// The grid's cells as triangles with alternating diagonals, every fifth cell a square, put on the
// MAIN list in a scrambled order; every seventh polygon belongs to another group, and one cell
// is there twice.
void add_grid(int side, DROVIK_HANDLE g, DROVIK_HANDLE other) {
    std::vector<std::vector<corner>> cells;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const corner a{double(i), double(j), terrace(i, j)}, b{i + 1.0, double(j), terrace(i + 1, j)};
            const corner c{i + 1.0, j + 1.0, terrace(i + 1, j + 1)}, d{double(i), j + 1.0, terrace(i, j + 1)};
            if ((i * side + j) % 5 == 0) {
                cells.push_back({a, d, c, b});
            } else if ((i + j) % 2) {
                cells.push_back({a, d, c});
                cells.push_back({a, c, b});
            } else {
                cells.push_back({a, d, b});
                cells.push_back({b, d, c});
            }
        }
    }
    cells.push_back(cells[cells.size() / 2]);
    uint32_t state = 12345;
    for (size_t k = cells.size(); k > 1; --k) {
        state = state * 1103515245u + 12345u;
        std::swap(cells[k - 1], cells[(state >> 8) % k]);
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        DROVIK_HANDLE p = Drovik_polygon_create();
        for (const corner& c : cells[k]) {
            const double record[6] = {c.x, c.y, c.z, c.x * 3, c.y * 5, 100};
            Drovik_polygon_add_point(p, record);
        }
        Drovik_polygon_is_valid(p);
        Drovik_polygon_set_group(p, k % 7 == 3 ? other : g);
        polygon_list_add(&engine_state.main_module->root->polygons, static_cast<polygon*>(p));
    }
}

TEST_F(PolygonJoin, GeneratedGroupsJoinAsPinned) {
    struct pinned {
        int side;
        int joins;
        digest group, world;
    };
    const pinned cases[] = {
        {4, 10, {15, 52, 842574293170640565ull}, {19, 64, 10888329617581351909ull}},
        {12, 107, {116, 409, 7491611811479085935ull}, {153, 525, 5422393511241276831ull}},
        {20, 285, {333, 1172, 16620785118946791861ull}, {436, 1489, 4473885227000886543ull}},
    };
    for (const pinned& c : cases) {
        SCOPED_TRACE(c.side);
        DROVIK_HANDLE g = Drovik_group_create("joined");
        DROVIK_HANDLE other = Drovik_group_create("kept");
        add_grid(c.side, g, other);
        const digest kept = digest_of(other);
        const int joins = Drovik_group_reduce_polygons_count(g, 0.001);
        const digest group = digest_of(g), world = digest_of(nullptr);
        EXPECT_EQ(joins, c.joins);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(world, c.world);
        EXPECT_EQ(digest_of(other), kept) << "other groups' polygons stay as they were";
        polygon_list_free(&main_->root->polygons);
        group_delete(&engine_state.groups, nullptr);
    }
}

}  // namespace
