// Drawing one world polygon: back-face test, translucent passes, patches, texture animation,
// rotated polygons, frustum clipping, camera space and projection, then the back-end.
#pragma once
#include <vector>

#include "render/software/world_traversal.h"
#include "world/poly_clip.h"
#include "world/records.h"

void draw_polygon_timed(polygon* p, camera* c);
void draw_polygon(polygon* p, camera* c);
void draw_polygon_patches(polygon* p, camera* c);
// A polygon of the static world, seen from its front, set up in `w` and drawn now (reporting what
// its set-up reports).
void draw_world_polygon(polygon* p, camera* c, polygon_workspace& w);
// Sets up a polygon of the static world seen from its front in `w` on any thread: clipping, camera
// space and projection. The point count, 0 when nothing is to be filled, -1 when the set-up has an
// error to report (nothing is reported; draw_world_polygon draws it).
int set_up_world_polygon(polygon* p, camera* c, polygon_workspace& w);
// A polygon of the static world seen from its front.
bool world_polygon_faces_camera(const polygon* p, const camera* c);
// Not disabled, and in the group being rendered.
bool polygon_drawable(const polygon* p);
// Calls draw(q) for the polygon and for its patches in the walk's order: back to front the polygon
// first, front to back its patches from the last. `chain` is work space.
template <class F>
void for_polygon_and_patches(polygon* p, bool back_to_front, std::vector<polygon*>& chain, F&& draw) {
    if (!p->next_patch) {
        draw(p);
        return;
    }
    if (back_to_front) {
        draw(p);
        for (polygon* patch = p->next_patch; patch; patch = patch->next_patch) draw(patch);
        return;
    }
    chain.clear();
    for (polygon* patch = p->next_patch; patch; patch = patch->next_patch) chain.push_back(patch);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) draw(*it);
    draw(p);
}
// Whether a polygon's texture is animated as it is drawn.
bool polygon_animated(const polygon* p);
// The profiler chunk of the polygon set-up.
int draw_polygon_chunk();
// Turns the points about the vertical axis through the polygon's centre to face the eye and sets
// the polygon's plane to match; -1 when eye and centre stand on one vertical line.
int calc_rotated_object_points(polygon* p, std::vector<clip_point>& points, const vec3& eye);
// A frame copy of a dynamic object's polygon: points carried through the matrix, plane
// recomputed; the copy takes over the marked-polygon role.
void polygon_copy_transformed(polygon& copy, std::vector<clip_point>& points, polygon* p, const mat4& matrix);
// Hands an animated copy's texture state and the marked-polygon role back to the polygon.
void polygon_copy_back(polygon* p, const polygon& copy);

namespace draw_polygon_texts {
inline constexpr const char* no_inverse = "draw_polygon: failed inverting mat";
inline constexpr const char* no_rotation_normal = "calc_rotated_object_points: couldnt calculate rotated object normal";
inline constexpr const char* failed = "poly %s failed\n";
}  // namespace draw_polygon_texts
