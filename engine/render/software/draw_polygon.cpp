// Drawing one world polygon: back-face test, translucent passes, patches, texture animation,
// rotated polygons, frustum clipping, camera space and projection, then the back-end.
#include "render/software/draw_polygon.h"

#include <cmath>

#include "foundation/errors.h"
#include "foundation/profiler.h"
#include "render/render_backend.h"
#include "render/render_hooks.h"
#include "render/software/raster_iface.h"
#include "render/software/world_traversal.h"
#include "world/engine_state.h"
#include "world/group.h"

namespace {

// The perspective test needs the eye's plane value to exceed this, so an eye lying in the plane or
// a hair in front of it counts as seeing the back.
constexpr double back_face_tolerance = 0.00001;

vec3 camera_eye(const camera* c) { return {c->location[0], c->location[1], c->location[2]}; }
// This is the first row of the camera matrix. faces_from compares it with the plane normal only
// for a parallel camera.
vec3 camera_back_axis(const camera* c) { return {c->matrix.m[0][0], c->matrix.m[0][1], c->matrix.m[0][2]}; }

// Seen from its front: the eye in front of the plane, or for a parallel camera a plane turned
// toward the viewing direction.
bool faces_from(const polygon* p, const camera* c, const vec3& eye, const vec3& back) {
    // Perspective cameras use the eye's signed plane value. Parallel cameras use the sign of
    // normal · axis, so a plane seen exactly edge-on still counts as facing.
    const plane pl{p->plane[0], p->plane[1], p->plane[2], p->plane[3]};
    if (c->perspective) return plane_value(pl, eye) > back_face_tolerance;
    return pl.a * back.x + pl.b * back.y + pl.c * back.z >= 0;
}

// A nested polygon is tested in its own space.
bool faces_camera(const polygon* p, const camera* c) {
    vec3 eye = camera_eye(c);
    vec3 back = camera_back_axis(c);
    const traversal_state& t = traversal();
    // Inside a nested object, the eye and axis are carried into the object's space by the inverse
    // of the traversal matrix, so the polygon's own plane can be tested unchanged. A matrix with
    // no inverse is reported and the polygon is treated as not facing.
    if (t.depth > 0) {
        mat4 inverse;
        if (matrix_inverse(inverse, t.matrix) != 0) {
            report_error(1, draw_polygon_texts::no_inverse);
            return false;
        }
        mul_vec_mat3(eye, eye, inverse);
        // The axis is a direction, so it gets only the rotation part, while the eye point above
        // gets the full transform.
        vec_mul_rotation(back, back, inverse);
    }
    return faces_from(p, c, eye, back);
}

void copy_points(const polygon* p, std::vector<clip_point>& out) {
    // The output is cleared first, then gets one entry per point in list order, with the 8-bit
    // colours widened to double.
    out.clear();
    for (const point* q = p->points; q; q = q->next) {
        out.push_back({q->x, q->y, q->z, q->bitmap_x, q->bitmap_y, q->brightness, static_cast<double>(q->red),
                       static_cast<double>(q->green), static_cast<double>(q->blue)});
    }
}

void animate(polygon* p, const camera* c) {
    if (!polygon_animated(p)) return;
    // A polygon in a family is skipped once its family_stamp equals the count of rendered frames.
    if (p->family_head && p->family_stamp == engine_state.rendered_frames) return;
    render_hooks_state().animate_polygon(p, c);
}

// Clipping, camera space and projection of the points in w.points: the point count, or 0 when
// nothing is to be filled. `quiet`: -1 instead of projecting a point behind the eye, which reports.
int clip_and_project(const polygon* p, camera* c, polygon_workspace& w, bool quiet) {
    // Fewer than three points cannot enclose an area, so nothing is drawn.
    if (w.points.size() < 3) return 0;
    double far_distance = p->fade_distance;
    // The far clipping distance is the polygon's fade distance, or the camera's own culling depth
    // when that is nearer. For example, fade 5000 and culling 3000 clip at 3000.
    if (c->own_culling_depth && c->culling_depth < far_distance) far_distance = c->culling_depth;
    // A return of 1 means the frustum removed the whole polygon.
    if (clip_poly_to_frustum(w.points, w.scratch, c, far_distance) == 1) return 0;
    const int count = static_cast<int>(w.points.size());
    w.camera_points.resize(count);
    w.projected.resize(count);
    for (int i = 0; i < count; ++i) {
        const clip_point& at_world = w.points[i];
        vec3 at;
        // Points go into camera space through the inverse camera matrix. Bitmap coordinates,
        // brightness and colour are carried along unchanged.
        mul_vec_mat3(at, {at_world.x, at_world.y, at_world.z}, c->inverse_matrix);
        w.camera_points[i] = {at.x,       at.y,          at.z,         at_world.bitmap_x, at_world.bitmap_y,
                              at_world.brightness, at_world.red, at_world.green, at_world.blue};
        // In quiet mode a point behind a perspective eye returns -1 before projecting.
        // set_up_world_polygon relies on this so it reports nothing and leaves the report to the
        // drawing path.
        if (quiet && c->perspective && point_behind_eye(w.camera_points[i], c)) return -1;
    }
    const int check = raster_frame_state().check_spans;
    const int projected = c->perspective ? project_poly(w.camera_points.data(), count, w.projected.data(), c, check)
                                         : project_poly_parallel(w.camera_points.data(), count, w.projected.data(), c, check);
    // The count is returned only when the projection returned 0 and at least three points remain;
    // any other projection result means nothing is filled.
    return projected == 0 && count >= 3 ? count : 0;
}

// The texture animation, then clipping, projection and the back-end, on points already in
// w.points when `ready`.
void project_and_draw(polygon* p, camera* c, polygon_workspace& w, bool ready) {
    // The animation runs before the points are copied, on every path through here.
    animate(p, c);
    if (!ready) copy_points(p, w.points);
    // Rotated polygons are turned toward the eye here. When the turn fails, it has already been
    // reported and the polygon is dropped.
    if (p->rotated && calc_rotated_object_points(p, w.points, camera_eye(c)) != 0) return;
    const int count = clip_and_project(p, c, w, false);
    if (count <= 0) return;
    // A back-end failure is logged with the bitmap name, or an empty name when there is none.
    if (render_backend_current().projected_polygon(c, p, w.points.data(), count, w.camera_points.data(),
                                                   w.projected.data()) != 0) {
        engine_log_printf(draw_polygon_texts::failed, p->bitmap_name ? p->bitmap_name : "");
    }
}

void draw_points(polygon* p, camera* c, bool ready) {
    static profiler_site site{"draw_polygon_patches (fully seen)"};
    const profiler_timer timer(site);
    // This path always uses the traversal's shared workspace, unlike draw_world_polygon, which
    // takes one from its caller.
    project_and_draw(p, c, traversal().work, ready);
}

profiler_site& draw_polygon_site() {
    static profiler_site site{"draw_polygon"};
    return site;
}

void draw_with_patches(polygon* p, camera* c) {
    traversal_state& t = traversal();
    // Each polygon and patch goes through draw_polygon, so each gets its own back-face, pass and
    // depth handling. t.patches is only scratch space for reversing the patch list.
    for_polygon_and_patches(p, t.back_to_front != 0, t.patches, [c](polygon* q) { draw_polygon(q, c); });
}

}  // namespace

void draw_polygon_timed(polygon* p, camera* c) {
    const traversal_state& t = traversal();
    // Once the budget is exceeded, only the translucent pass still draws.
    if (!p || (t.budget_exceeded && t.pass != pass_translucent)) return;
    const profiler_timer timer(draw_polygon_site());
    draw_with_patches(p, c);
}

void draw_polygon(polygon* p, camera* c) {
    if (!p || !c || !polygon_drawable(p)) return;
    traversal_state& t = traversal();
    // Rotated polygons skip the back-face test because calc_rotated_object_points later turns them
    // to face the eye.
    if (!p->rotated && !faces_camera(p, c)) return;
    // The collect pass only records blended polygons together with the current object. At most
    // translucent_capacity are kept, but translucent_seen counts all of them.
    if (t.pass == pass_collect && p->blending_on) {
        if (t.translucent_seen < translucent_capacity) t.translucent.push_back({p, t.object});
        ++t.translucent_seen;
        return;
    }
    if (t.pass == pass_translucent && !p->blending_on) return;
    // At depth 0 the polygon's points are already in world space and are used directly.
    if (t.depth == 0) {
        draw_polygon_patches(p, c);
        return;
    }
    // Nested objects are drawn from a stack copy with transformed points. Any animation state the
    // draw changed on the copy is then handed back to the real polygon.
    polygon copy;
    polygon_copy_transformed(copy, t.work.points, p, t.matrix);
    draw_points(&copy, c, true);
    polygon_copy_back(p, copy);
}

void draw_polygon_patches(polygon* p, camera* c) { draw_points(p, c, false); }

// Unlike draw_polygon, this skips the drawable, back-face and pass checks, so callers must check
// facing first.
void draw_world_polygon(polygon* p, camera* c, polygon_workspace& w) { project_and_draw(p, c, w, false); }

int set_up_world_polygon(polygon* p, camera* c, polygon_workspace& w) {
    // Unlike draw_world_polygon, this neither animates nor turns rotated polygons.
    copy_points(p, w.points);
    return clip_and_project(p, c, w, true);
}

bool world_polygon_faces_camera(const polygon* p, const camera* c) {
    // Tests in world space with no traversal matrix, as a static-world polygon needs.
    return faces_from(p, c, camera_eye(c), camera_back_axis(c));
}

bool polygon_drawable(const polygon* p) {
    return !p->disabled && group_is_included(p->owner_group, engine_state.group_to_render);
}

bool polygon_animated(const polygon* p) {
    // Requires the animation hook to be installed as well as an animated bitmap.
    return p->bitmap_is_animation && p->anim && render_hooks_state().animate_polygon;
}

int draw_polygon_chunk() { return profiler_site_chunk(draw_polygon_site()); }

int calc_rotated_object_points(polygon* p, std::vector<clip_point>& points, const vec3& eye) {
    // The turn is about the vertical axis through the centre, using only x and y; z stays as it
    // was.
    const double cx = p->centre[0];
    const double cy = p->centre[1];
    const double tx = eye.x - cx;
    const double ty = eye.y - cy;
    const double to_eye = std::hypot(tx, ty);
    const double facing = std::hypot(p->plane[0], p->plane[1]);
    // Fails when the eye stands above or below the centre, or when the plane's normal has no
    // horizontal part.
    if (to_eye < zero_tolerance || facing < zero_tolerance) {
        report_error(1, draw_polygon_texts::no_rotation_normal);
        return -1;
    }
    // The turn that takes the plane's horizontal normal onto the direction to the eye.
    const double nx = p->plane[0] / facing, ny = p->plane[1] / facing;
    const double ex = tx / to_eye, ey = ty / to_eye;
    // cosine and sine come from the dot and cross products of the unit normal and the unit eye
    // direction. Example: normal (1,0) and eye direction (0,1) give cosine 0 and sine 1, so a
    // point at offset (1,0) moves to (0,1), a quarter turn.
    const double cosine = nx * ex + ny * ey;
    const double sine = nx * ey - ny * ex;
    for (clip_point& q : points) {
        const double dx = q.x - cx, dy = q.y - cy;
        q.x = cx + dx * cosine - dy * sine;
        q.y = cy + dx * sine + dy * cosine;
    }
    // The horizontal normal now points at the eye, with its length and the z part kept. d is
    // recomputed so the plane passes through the centre.
    p->plane[0] = ex * facing;
    p->plane[1] = ey * facing;
    p->plane[3] = -(p->plane[0] * cx + p->plane[1] * cy + p->plane[2] * p->centre[2]);
    return 0;
}

void polygon_copy_transformed(polygon& copy, std::vector<clip_point>& points, polygon* p, const mat4& matrix) {
    // The whole record is copied first, then the points, plane and centre are overwritten with
    // world-space values.
    copy = *p;
    copy_points(p, points);
    for (clip_point& q : points) {
        vec3 at;
        mul_vec_mat3(at, {q.x, q.y, q.z}, matrix);
        q.x = at.x;
        q.y = at.y;
        q.z = at.z;
    }
    plane moved;
    // If the plane cannot be transformed, the copy keeps the untransformed plane.
    if (transform_plane(moved, {p->plane[0], p->plane[1], p->plane[2], p->plane[3]}, matrix) == 0) {
        copy.plane[0] = moved.a;
        copy.plane[1] = moved.b;
        copy.plane[2] = moved.c;
        copy.plane[3] = moved.d;
    }
    vec3 centre{p->centre[0], p->centre[1], p->centre[2]};
    mul_vec_mat3(centre, centre, matrix);
    copy.centre[0] = centre.x;
    copy.centre[1] = centre.y;
    copy.centre[2] = centre.z;
    raster_frame& frame = raster_frame_state();
    // The marked role moves to the copy, so the rasteriser's test raster_frame_state().marked == p
    // matches the polygon actually being filled.
    if (frame.marked == p) frame.marked = &copy;
}

void polygon_copy_back(polygon* p, const polygon& copy) {
    raster_frame& frame = raster_frame_state();
    // The marked role is returned before the early exit, so it is restored for every polygon,
    // animated or not.
    if (frame.marked == &copy) frame.marked = p;
    if (!p->bitmap_is_animation) return;
    p->texture = copy.texture;
    p->bitmap_mirrored = copy.bitmap_mirrored;
    p->animation_frame = copy.animation_frame;
    p->animation_last_tick = copy.animation_last_tick;
    p->animation_running = copy.animation_running;
    p->drawer_index = copy.drawer_index;
}
