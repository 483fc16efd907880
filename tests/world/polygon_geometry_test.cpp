// Polygon geometry: inside tests, splitting, joining, redundant points, cords matching and axes.
#include "world_fixture.h"

namespace {

using PolygonGeometry = WorldTest;

TEST_F(PolygonGeometry, PointsOnAnEdgeAreInsideAndJustOutsideAreNot) {
    polygon* p = make({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(is_point_inside_polygon({0.5, 0.5, 0}, p), 1);
    // The point lies exactly on the edge x = 1 and still counts as inside.
    EXPECT_EQ(is_point_inside_polygon({1, 0.5, 0}, p), 1);
    // A point 0.002 past an edge is already outside, on either side, so any tolerance the test
    // allows is smaller than that.
    EXPECT_EQ(is_point_inside_polygon({1.002, 0.5, 0}, p), 0);
    EXPECT_EQ(is_point_inside_polygon({0.5, -0.002, 0}, p), 0);
    // A null polygon gives -1, which is kept apart from the 0 of a point that lies outside.
    EXPECT_EQ(is_point_inside_polygon({0, 0, 0}, nullptr), -1);
    vec3 hit;
    // A vertical segment from z = 1 to z = -1 through (0.25, 0.75) crosses the square's plane at z
    // = 0, and hit must report that point.
    EXPECT_EQ(does_segment_intersect_polygon({0.25, 0.75, 1}, {0.25, 0.75, -1}, p, hit), 1);
    EXPECT_NEAR(hit.z, 0, 1e-12);
    EXPECT_EQ(does_segment_intersect_polygon({2, 2, 1}, {2, 2, -1}, p, hit), 0);
    free_polygon(p);
}

TEST_F(PolygonGeometry, TheConcaveTestFollowsTheNotch) {
    // An L shape: the notch at the upper right is outside.
    polygon* l = make({{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    // The L has a reflex corner at (1, 1), so it is not convex, and the concave test must get the
    // notch right.
    EXPECT_EQ(is_poly_convex(l), 0);
    EXPECT_EQ(is_point_inside_polygon_concave({0.5, 1.5, 0}, l), 1);
    EXPECT_EQ(is_point_inside_polygon_concave({1.5, 0.5, 0}, l), 1);
    // (1.5, 1.5) lies in the missing upper-right square: inside the L's bounding box yet outside
    // the shape.
    EXPECT_EQ(is_point_inside_polygon_concave({1.5, 1.5, 0}, l), 0);
    EXPECT_EQ(is_point_inside_polygon_concave({3, 3, 0}, l), 0);
    free_polygon(l);
}

TEST_F(PolygonGeometry, SplittingASquareByItsDiagonalGivesTwoTrianglesOfOneFamily) {
    polygon* square = make({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // The plane x = y, standing upright.
    const plane diagonal{std::sqrt(0.5), -std::sqrt(0.5), 0, 0};
    polygon *front = nullptr, *back = nullptr;
    // The plane's value is sqrt(0.5) * (x - y). Corner (1, 0) gives about 0.707 and goes to the
    // front, and (0, 1) gives -0.707 and goes to the back. Corners (0, 0) and (1, 1) lie on the
    // plane and belong to both triangles.
    ASSERT_EQ(split_polygon(square, diagonal, &front, &back), 0);
    EXPECT_EQ(front->point_count, 3);
    EXPECT_EQ(back->point_count, 3);
    EXPECT_NEAR(area(front), 0.5, 1e-12);
    EXPECT_NEAR(area(back), 0.5, 1e-12);
    for (polygon* piece : {front, back}) {
        EXPECT_TRUE(has_point(piece, {0, 0, 0}));
        EXPECT_TRUE(has_point(piece, {1, 1, 0}));
        // Both pieces name the front piece as the head of the new family.
        EXPECT_EQ(piece->family_head, front);
    }
    EXPECT_TRUE(has_point(front, {1, 0, 0}));
    EXPECT_TRUE(has_point(back, {0, 1, 0}));
    EXPECT_EQ(front->family_next, back);
    EXPECT_EQ(square->family_head, nullptr) << "the source leaves the family";
    free_polygon(square);
    free_polygon(front);
    free_polygon(back);
}

TEST_F(PolygonGeometry, SplittingInterpolatesTheCrossingPoints) {
    // Cords follow bitmap_x = 10x and bitmap_y = 10y, so each interpolated crossing can be checked
    // against its position.
    polygon* p = make({{0, 0, 0, 0, 0}, {0, 1, 0, 0, 10}, {2, 1, 0, 20, 10}, {2, 0, 0, 20, 0}});
    // The plane x - 0.5 = 0 cuts the 2 x 1 rectangle into a front part where x > 0.5 (area 1.5)
    // and a back part (area 0.5).
    const plane middle{1, 0, 0, -0.5};
    polygon *front = nullptr, *back = nullptr;
    ASSERT_EQ(split_polygon(p, middle, &front, &back), 0);
    EXPECT_NEAR(area(front), 1.5, 1e-12);
    EXPECT_NEAR(area(back), 0.5, 1e-12);
    EXPECT_TRUE(has_point(front, {0.5, 0, 0}) && has_point(front, {0.5, 1, 0}));
    // A crossing at x = 0.5 lies a quarter of the way along an edge whose cords run from 0 to 20,
    // so it must carry 5.
    for (const point* q = back->points; q; q = q->next) EXPECT_NEAR(q->bitmap_x, 10 * q->x, 1e-9);
    // Splitting a piece again keeps the family together and takes the piece out.
    polygon *front2 = nullptr, *back2 = nullptr;
    ASSERT_EQ(split_polygon(front, {0, 1, 0, -0.5}, &front2, &back2), 0);
    int members = 0;
    for (polygon* m = back->family_head; m; m = m->family_next) {
        EXPECT_EQ(m->family_head, back->family_head);
        EXPECT_NE(m, front);
        members++;
    }
    // The three members are back, front2 and back2. front left the family when it was cut.
    EXPECT_EQ(members, 3);
    for (polygon* x : {p, front, back, front2, back2}) free_polygon(x);
}

// Corners nearly a whole double's range apart: their differences overflow, so the crossings of the
// plane come out as NaN (infinity over infinity, and zero times infinity). No piece gets such a point.
TEST_F(PolygonGeometry, SplittingAcrossEndsTooFarApartForADoubleMakesNoPointOfNaN) {
    // Corner 0 lies at -1.7e308 - 1.7e308 from the plane, which overflows to -infinity. Corners 1
    // and 2 lie at +9e306, so two edges cross the plane.
    polygon* p = make({{-1.7e308, 0, 0}, {1.79e308, 1, 0}, {1.79e308, 0, 1}});
    const plane far_out{1, 0, 0, -1.7e308};
    polygon *front = nullptr, *back = nullptr;
    ASSERT_EQ(split_polygon(p, far_out, &front, &back), 0);
    for (const polygon* piece : {front, back}) {
        for (const point* q = piece->points; q; q = q->next) {
            EXPECT_TRUE(std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z))
                << q->x << " " << q->y << " " << q->z;
        }
    }
    EXPECT_EQ(front->point_count + back->point_count, 3) << "the three corners and no crossing";
    for (polygon* x : {p, front, back}) free_polygon(x);
}

// Pieces of a strip 8 long cut across: the family keeps its pieces in the order they were made,
// whether the cut piece led the family, stood inside it or ended it.
TEST_F(PolygonGeometry, SplitFamiliesKeepTheOrderOfTheirPieces) {
    // Each cut is the plane x = c, and its front side is x > c, so front holds the right part of
    // the cut piece.
    polygon* strip = make({{0, 0, 0}, {0, 1, 0}, {8, 1, 0}, {8, 0, 0}});
    std::vector<polygon*> made = {strip};
    // Each cut records both pieces for freeing and checks that the cut polygon no longer belongs
    // to any family.
    auto cut = [&](polygon* p, double x) {
        polygon *front = nullptr, *back = nullptr;
        EXPECT_EQ(split_polygon(p, {1, 0, 0, -x}, &front, &back), 0);
        made.push_back(front);
        made.push_back(back);
        EXPECT_EQ(p->family_head, nullptr);
        EXPECT_EQ(p->family_next, nullptr);
        return std::pair{front, back};
    };
    auto [right, left] = cut(strip, 4);              // the whole strip
    auto [mid_left, far_left] = cut(left, 2);        // the last piece
    auto [far_right, mid_right] = cut(right, 6);     // the first piece
    auto [inner, outer] = cut(far_left, 1);          // a piece inside
    (void)mid_left, (void)far_right, (void)mid_right, (void)inner, (void)outer;
    std::vector<double> starts;
    // made.back() is outer, the last piece made; its head reaches the whole family.
    polygon* head = made.back()->family_head;
    for (polygon* m = head; m; m = m->family_next) {
        EXPECT_EQ(m->family_head, head);
        polygon_calculate_bounding_box(m, 0);
        // Here box[0] equals each piece's smallest x, so it identifies the piece by where it
        // starts.
        starts.push_back(m->box[0]);
    }
    // Each cut drops the cut piece and appends its front, then its back. The list grows as [4, 0],
    // then [4, 2, 0], then [2, 0, 6, 4], then [2, 6, 4, 1, 0].
    EXPECT_EQ(starts, (std::vector<double>{2, 6, 4, 1, 0}));
    // A piece cut after the others keeps joining the end.
    auto [last_right, last_left] = cut(head, 3);
    starts.clear();
    for (polygon* m = last_right->family_head; m; m = m->family_next) {
        polygon_calculate_bounding_box(m, 0);
        starts.push_back(m->box[0]);
    }
    EXPECT_EQ(starts, (std::vector<double>{6, 4, 1, 0, 3, 2}));
    (void)last_left;
    for (polygon* p : made) free_polygon(p);
}

// A family as a file gives it, linked forward only and with stray heads, is linked back: its
// first piece leads every member, a piece of no chain with another head leaves, and cutting a
// member then keeps the order.
TEST_F(PolygonGeometry, FamiliesLinkedForwardAreLinkedBack) {
    std::vector<polygon*> pieces;
    for (int i = 0; i < 5; ++i) {
        pieces.push_back(make({{double(i), 0, 0}, {double(i), 1, 0}, {i + 1.0, 1, 0}, {i + 1.0, 0, 0}}));
    }
    // Only forward links from 0 to 2 are set. The heads disagree with them: 0 and 2 name other
    // pieces, 3 names 0 without being chained, and 4 names itself.
    pieces[0]->family_next = pieces[1];
    pieces[1]->family_next = pieces[2];
    pieces[0]->family_head = pieces[2];
    pieces[2]->family_head = pieces[4];
    pieces[3]->family_head = pieces[0];
    pieces[4]->family_head = pieces[4];
    polygon_family_link_back(pieces);
    for (int i : {0, 1, 2}) EXPECT_EQ(pieces[size_t(i)]->family_head, pieces[0]);
    EXPECT_EQ(pieces[3]->family_head, nullptr);
    EXPECT_EQ(pieces[4]->family_head, pieces[4]) << "a piece alone leads its own family";
    polygon *front = nullptr, *back = nullptr;
    // pieces[1] spans x from 1 to 2. Cutting it at 1.5 takes it out of the middle of the chain and
    // appends its front and back after pieces[2].
    ASSERT_EQ(split_polygon(pieces[1], {1, 0, 0, -1.5}, &front, &back), 0);
    std::vector<polygon*> order;
    for (polygon* m = pieces[0]; m; m = m->family_next) order.push_back(m);
    EXPECT_EQ(order, (std::vector<polygon*>{pieces[0], pieces[2], front, back}));
    for (polygon* p : pieces) free_polygon(p);
    free_polygon(front);
    free_polygon(back);
}

TEST_F(PolygonGeometry, RedundantPointsAreRemovedDownToATriangle) {
    // Points (0, 1) and (1, 0) each sit on a straight run between their neighbours, so they are
    // the two redundant points. The 2 x 2 square keeps its four corners.
    polygon* p = make({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {1, 0, 0}});
    int count = 0;
    EXPECT_EQ(does_poly_has_redandent_points(p, 1e-10, &count), 1);
    EXPECT_EQ(count, 2);
    // The removal returns the number of points dropped, matching the count the check reported.
    EXPECT_EQ(remove_polys_redandent_points(p, 1e-10), 2);
    EXPECT_EQ(p->point_count, 4);
    EXPECT_FALSE(has_point(p, {0, 1, 0}));
    // Every point of this triangle lies on a straight run, yet the test expects -1000 and all
    // three points kept.
    polygon* line = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(remove_polys_redandent_points(line, 1e-10), -1000);
    EXPECT_EQ(line->point_count, 3);
    free_polygon(p);
    free_polygon(line);
}

TEST_F(PolygonGeometry, JoiningSquaresThatShareAnEdgeGivesOneRectangle) {
    // a's cords equal its x and y, so the joined cords can be checked against positions. b has no
    // cords of its own.
    polygon* a = make({{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}});
    polygon* b = make({{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    polygon* joined = join_polygons(a, b, 1e-6);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->point_count, 4);
    EXPECT_NEAR(area(joined), 2, 1e-12);
    for (const vec3& corner : std::vector<vec3>{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}})
        EXPECT_TRUE(has_point(joined, corner));
    for (const point* q = joined->points; q; q = q->next) EXPECT_NEAR(q->bitmap_x, q->x, 1e-9) << "cords extend a's";
    polygon* far = make({{5, 5, 0}, {5, 6, 0}, {6, 6, 0}});
    EXPECT_EQ(join_polygons(a, far, 1e-6), nullptr);
    polygon* facing_down = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    // facing_down has b's corners in reverse order, so its plane faces -z; the join is refused
    // even though the edge is shared.
    EXPECT_EQ(join_polygons(a, facing_down, 1e-6), nullptr);
    for (polygon* x : {a, b, joined, far, facing_down}) free_polygon(x);
}

TEST_F(PolygonGeometry, OptimizingAListJoinsWhatItCanAndFreesTheSources) {
    add_square(0, 0);
    add_square(1, 0);
    add_square(2, 0);
    add_square(5, 5);
    // Two joins merge the row into one 3 x 1 polygon. The square at (5, 5) stays alone, leaving
    // two polygons with total area 3 + 1 = 4.
    EXPECT_EQ(optimize_polygon_list(&main_->root->polygons, nullptr, 1e-6), 2);
    EXPECT_EQ(polygon_list_count(main_->root->polygons), 2);
    double total = 0;
    // Teardown compares engine memory with its starting value, so a joined source left unfreed
    // would fail there.
    for (polygon* p = main_->root->polygons; p; p = p->next) total += area(p);
    EXPECT_NEAR(total, 4, 1e-12);
}

TEST_F(PolygonGeometry, IntersectingPolygonsMeetAtAnEdgeCrossing) {
    polygon* floor = make({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    // The wall stands in x = 0 from z = -1 to 1, so its vertical edges pass through the floor's
    // square at z = 0.
    polygon* wall = make({{0, -0.5, -1}, {0, -0.5, 1}, {0, 0.5, 1}, {0, 0.5, -1}});
    vec3 hit;
    EXPECT_EQ(do_polygons_intersect(wall, floor, 1e-6, hit), 1);
    EXPECT_NEAR(hit.z, 0, 1e-12);
    polygon* high = make({{0, -0.5, 2}, {0, -0.5, 3}, {0, 0.5, 3}, {0, 0.5, 2}});
    EXPECT_EQ(do_polygons_intersect(high, floor, 1e-6, hit), 0);
    for (polygon* x : {floor, wall, high}) free_polygon(x);
}

TEST_F(PolygonGeometry, TransformsMoveRotateAndKeepCamerFacingPolygonsUpright) {
    polygon* p = make({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // A rotation by pi/2 about x sends (x, y, z) to (x, -z, y), so the square ends up in the plane
    // y = 0, with z running from 0 to 1.
    polygon_rotate_x(p, M_PI / 2, {0, 0, 0});
    EXPECT_NEAR(p->plane[1], -1, 1e-12) << "the upward normal turns to -y";
    polygon_move(p, {0, 0, 3});
    // After the move, z runs from 3 to 4, and the test expects box[2] to hold the lower bound.
    EXPECT_NEAR(p->box[2], 3, 1e-12);
    polygon* r = make({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    r->rotated = 1;
    mat4 turn;
    matrix_rotation_x(turn, M_PI / 2);
    polygon_transform(r, {0, 0, 0}, turn);
    EXPECT_NEAR(r->plane[2], 1, 1e-12) << "rotated polygons only scale and move";
    free_polygon(p);
    free_polygon(r);
}

TEST_F(PolygonGeometry, MatchingCordsExtendsTheReferenceMapping) {
    // ref maps (x, y) to cords (4x, 4y). t is the same triangle moved 1 to the left and has no
    // cords.
    polygon* ref = make({{0, 0, 0, 0, 0}, {0, 1, 0, 0, 4}, {1, 1, 0, 4, 4}});
    polygon* t = make({{-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}});
    // Extending ref's mapping gives t the cords (-4, 0), (-4, 4) and (0, 4). Adding 4 to u gives
    // the 0, 4 and 4 checked below, and v needs no shift.
    ASSERT_EQ(match_bitmap_cords(ref, t), 0);
    EXPECT_NEAR(polygon_get_point(t, 0)->bitmap_x, 0, 1e-9) << "shifted by floor(-4)";
    EXPECT_NEAR(polygon_get_point(t, 2)->bitmap_x, 4, 1e-9);
    EXPECT_NEAR(polygon_get_point(t, 1)->bitmap_y, 4, 1e-9);
    free_polygon(ref);
    free_polygon(t);
}

}  // namespace
