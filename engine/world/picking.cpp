// Screen picking: the point of a window turned into the polygon and the world point under it.
#include "world/picking.h"

#include "foundation/numbers.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/engine_state.h"

namespace {

// The ray is cast this far from its start.
constexpr double ray_length = 1e10;
// On a miss, the screen-plane point is scaled by this to give a far point in its direction.
constexpr double miss_scale = 1000000;

// v + 0.5 truncated into `out`; false when that leaves an int (a pixel far outside the window).
bool round_half_up(double v, int& out) {
    // The range is checked before the cast, so an out-of-range pixel gives false rather than an
    // invalid conversion. For example, 12.4 gives 12 and 12.5 gives 13.
    if (!number_truncates_into<int>(v + 0.5)) return false;
    out = static_cast<int>(v + 0.5);
    return true;
}

}  // namespace

int engine_2D_point_to_3D_point_on_plane(const camera* c, int x, int y, vec3& out, int window_width,
                                         int window_height) {
    out = {0, 0, 0};
    if (!c || window_width == 0 || window_height == 0) return -1;
    const bool parallel = !c->perspective;
    if (parallel && (c->parallel_scale_x == 0 || c->parallel_scale_y == 0)) return -1;
    int column = 0, row = 0;
    // Window coordinates are scaled to camera pixels, so with a camera width of 640 in a
    // 1280-pixel window, x = 101 becomes 50.5 and rounds to 51.
    if (!round_half_up(static_cast<double>(c->width) * x / window_width, column) ||
        !round_half_up(static_cast<double>(c->height) * y / window_height, row))
        return -1;
    const double px = static_cast<double>(column) - c->middle_x;
    // Rows grow downward, so the row is subtracted from middle_y to make up positive.
    const double py = static_cast<double>(c->middle_y) - row;
    // The first coordinate is the focal length, and a parallel camera divides the offsets by its
    // scales.
    out = parallel ? vec3{c->focal_length, px / c->parallel_scale_x, py / c->parallel_scale_y}
                   : vec3{c->focal_length, px, py};
    return 0;
}

int engine_2D_point_to_3D(int x, int y, vec3& out, polygon** out_polygon, dynamic_object** out_object,
                          int window_width, int window_height) {
    if (out_polygon) *out_polygon = nullptr;
    if (out_object) *out_object = nullptr;
    camera* c = get_current_camera();
    vec3 on_plane;
    // A NULL current camera is caught here, before c is read.
    if (engine_2D_point_to_3D_point_on_plane(c, x, y, on_plane, window_width, window_height) != 0) {
        out = on_plane;
        return -1;
    }
    vec3 from{0, 0, 0}, to;
    // A perspective ray starts at the camera and passes through the plane point. A parallel ray
    // keeps the point's offsets and runs along the first axis.
    if (c->perspective) {
        vec_scale(to, ray_length, on_plane);
    } else {
        from = on_plane;
        to = {-ray_length, on_plane.y, on_plane.z};
    }
    collision_hit hit;
    // A nonzero result means the movement is possible, so nothing was hit.
    if (is_movement_possible_camera_space(nullptr, from, to, hit) != 0) {
        vec_scale(out, miss_scale, on_plane);
        return -1;
    }
    out = hit.point;
    if (out_polygon) *out_polygon = hit.polygon_hit;
    if (out_object) *out_object = hit.object;
    return 0;
}

polygon* engine_mark_polygon_at_point(int x, int y, int window_width, int window_height) {
    vec3 at;
    polygon* p = nullptr;
    return engine_2D_point_to_3D(x, y, at, &p, nullptr, window_width, window_height) == 0 ? p : nullptr;
}
