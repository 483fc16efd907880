// World traversal: the frame's BSP walks front to back (software, card z-buffer pass) or back to
// front, dynamic objects and attached modules under their placement matrices, the time budget,
// and the card's translucent passes.
#include "render/software/world_traversal.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/prefetch.h"
#include "platform/clock.h"
#include "render/render_backend.h"
#include "render/render_hooks.h"
#include "render/software/draw_buffer.h"
#include "render/software/draw_polygon.h"
#include "render/software/frame_buffers.h"
#include "render/software/raster_bands.h"
#include "render/software/raster_iface.h"
#include "world/camera.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"

namespace {

constexpr int nodes_between_clock_reads = 20;

// The eye position the visibility, distance and side tests measure from is the camera's location.
vec3 eye_of(const camera* c) { return {c->location[0], c->location[1], c->location[2]}; }

bool camera_in_front(const bsp_node* node) {
    const traversal_state& t = traversal();
    // The node's plane is moved by the placement matrix only when depth > 0, that is, inside an
    // object or attached module; at depth 0 the matrix is identity, so passing nullptr skips the
    // transform.
    return camera_in_front_of(node, t.cam, t.depth > 0 ? &t.matrix : nullptr);
}

// Budget check every 20th node; the translucent second pass is never cut short.
bool budget_spent() {
    // The node counter and the exceeded flag are reset only by start_walk. Once the budget is
    // spent, every later call returns true at once, and no clock read is needed.
    traversal_state& t = traversal();
    if (t.pass == pass_translucent) return false;
    if (t.budget_exceeded) return true;
    // Pre-increment means the clock is first read on the 20th call, then on the 40th, and so on;
    // the nodes between rely on the last answer.
    if (++t.node_counter % nodes_between_clock_reads == 0 && render_time_spent(t.start_tick)) t.budget_exceeded = 1;
    return t.budget_exceeded != 0;
}

// The walk of the frame: the polygons of the top levels of the static world's tree, and the
// subtrees below them, may go to the threads that set up polygons.
struct frame_walk {
    // Depth below the node the walk began at; the child walker gets level + 1 so the hand-over
    // knows how deep the subtree sits.
    int level;
    bool enter(bsp_node* node) {
        if (budget_spent()) return false;
        // The mark is stored on the node because the translucent pass's is_bsp_node_visible
        // returns it instead of testing again, so it must be written by the collect walk.
        node->visible = static_cast<uint8_t>(is_bsp_node_visible(node));
        return node->visible != 0;
    }
    bool in_front(const bsp_node* node) { return camera_in_front(node); }
    void child(bsp_node* node) {
        // Only static-world subtrees (depth 0) may go to the set-up threads, since nested ones
        // depend on the shared placement matrix. When the hand-over accepts the node, this walk
        // must not also draw it.
        if (node && traversal().depth == 0 && raster_walk_hand_over_subtree(node, level + 1)) return;
        frame_walk below{level + 1};
        walk_bsp_node_front_to_back(node, below);
    }
    void objects(dynamic_object* list) { draw_dynamic_object_list(list, &dynamic_object::next_in_node); }
    void attached(object* list) { draw_attached_modules(list); }
    void polygons(polygon* list) {
        // As with subtrees, only depth-0 polygons are offered; if they are refused they are drawn
        // here on this thread.
        if (traversal().depth == 0 && raster_walk_hand_over_polygons(list)) return;
        draw_node_polygons(list);
    }
};

// Nested modules and objects are walked in the same order as the enclosing walk, chosen by the
// back_to_front flag set in start_walk.
void walk(bsp_node* root) {
    if (traversal().back_to_front) {
        draw_bsp_node_back_to_front(root);
    } else {
        draw_bsp_node(root);
    }
}

// Runs `draw` with the placement multiplied in front of the current matrix, then restores it.
template <class F>
void with_placement(const mat4& placement, F&& draw) {
    traversal_state& t = traversal();
    const mat4 saved = t.matrix;
    // The current matrix is copied first because it is both an input and the result. Raising depth
    // afterwards makes the visibility and side tests use the new matrix.
    matrix_multiply(t.matrix, placement, saved);
    ++t.depth;
    draw();
    --t.depth;
    // The restore lets sibling objects and modules start again from the enclosing placement,
    // because all of them share one traversal state.
    t.matrix = saved;
}

void draw_object(dynamic_object* d) {
    // Objects with no module or no tree are silently skipped.
    if (!d->own_module || !d->own_module->root) return;
    traversal_state& t = traversal();
    dynamic_object* saved = t.object;
    // t.object names the object whose polygons are being drawn, and is restored afterwards so
    // nested draws do not leave it pointing at an inner object.
    t.object = d;
    with_placement(d->total_matrix, [&] {
        if (render_hooks_state().light_object) render_hooks_state().light_object(d, t.cam);
        walk(d->own_module->root);
    });
    t.object = saved;
}

bool objects_skipped() {
    const traversal_state& t = traversal();
    // With zbuffer_state 1, node-held objects are not drawn in the software walk or in
    // back-to-front walks. draw_world_dynamic_objects sets state 2 temporarily so its list is
    // still drawn.
    return engine_state.zbuffer_state == 1 && (t.software_walk || t.back_to_front);
}

void start_walk(camera* c, int back_to_front, int pass) {
    traversal_state& t = traversal();
    t.cam = c;
    t.object = nullptr;
    t.depth = 0;
    matrix_identity(t.matrix);
    t.back_to_front = back_to_front;
    t.pass = pass;
    // Marks the start tick that render_time_spent measures the budget from, and clears the budget
    // counters.
    t.start_tick = plat_tick_ms();
    t.node_counter = 0;
    t.budget_exceeded = 0;
}

double first_point_distance(const polygon* p, const camera* c) {
    // A polygon with no points gets distance 0, so the farthest-first sort draws it last.
    if (!p->points) return 0;
    return vec_square_distance({p->points->x, p->points->y, p->points->z}, eye_of(c));
}

void draw_translucent(const translucent_polygon& item, camera* c) {
    traversal_state& t = traversal();
    t.object = item.object;
    // Depth 1 for object polygons makes the later tests use the object's total matrix;
    // static-world polygons run at identity.
    t.depth = item.object ? 1 : 0;
    if (item.object) {
        t.matrix = item.object->total_matrix;
    } else {
        matrix_identity(t.matrix);
    }
    draw_polygon_timed(item.p, c);
}

// Editor mode: farthest first by the distance to the first point; past the store's capacity
// the world root's blended polygons are sorted instead.
void draw_translucent_sorted(module* root, camera* c) {
    traversal_state& t = traversal();
    std::vector<translucent_polygon> order;
    // More than the store's capacity means the collected list is incomplete. Only the root's own
    // polygon list is then drawn, and without objects.
    if (t.translucent_seen > translucent_capacity) {
        for (polygon* p = root->root->polygons; p; p = p->next) {
            if (p->blending_on) order.push_back({p, nullptr});
        }
    } else {
        order = t.translucent;
    }
    // stable_sort keeps collection order among equal distances. Distances are recomputed on every
    // comparison, not cached.
    std::stable_sort(order.begin(), order.end(), [c](const translucent_polygon& a, const translucent_polygon& b) {
        return first_point_distance(a.p, c) > first_point_distance(b.p, c);
    });
    for (const translucent_polygon& item : order) draw_translucent(item, c);
}

void run_events() {
    if (render_hooks_state().run_dynamic_events) render_hooks_state().run_dynamic_events();
}

// The coverage mask and the z-buffer the frame starts from zero.
struct frame_blocks {
    // The first block is the coverage mask, and the second is the z-buffer when there is one; with
    // zbuffer_state 0 the count stays 1.
    raster_block blocks[2];
    int count = 0;
    void add(const draw_buffer& b) {
        // Block length in bytes, for example 640×480 cells at 4 bytes gives 1,228,800.
        blocks[count++] = {b.cells, static_cast<size_t>(b.cell_count) * b.bytes_per_cell};
    }
};

// Sizes the coverage mask and the z-buffer, points the rasteriser at them and lists them to be
// cleared.
bool prepare_frame_buffers(draw_buffer* buffer, camera* c, frame_blocks& cleared) {
    draw_buffer& mask = coverage_mask_buffer();
    draw_buffer& zbuffer = zbuffer_buffer();
    // The buffers are reinitialised when their cell sizes are not 1 byte for the mask and 4 for
    // the z-buffer.
    if (mask.bytes_per_cell != 1 || zbuffer.bytes_per_cell != 4) init_frame_buffers();
    const int64_t buffer_bytes = static_cast<int64_t>(get_buffer_width(buffer)) * get_buffer_length(buffer) * 2;
    // One mask byte covers 16 bytes of the doubled buffer size, rounded up to a multiple of 32.
    // For example, 100×10×2 = 2000, which gives 125 and then 128.
    const int64_t mask_bytes = ((buffer_bytes + 15) / 16 + 31) / 32 * 32;
    if (set_buffer_dimentions(&mask, static_cast<int>(mask_bytes), 1) != 0 || !mask.cells) {
        report_error(1, traversal_texts::no_mask);
        return false;
    }
    cleared.add(mask);
    raster_frame& frame = raster_frame_state();
    frame.coverage = static_cast<uint32_t*>(mask.cells);
    frame.zbuffer = nullptr;
    frame.zbuffer_cells = 0;
    if (engine_state.zbuffer_state == 0) return true;
    // A sizing failure is only reported here; the frame is refused by the next check, which fails
    // if the cells are missing or smaller than the camera.
    if (set_buffer_dimentions(&zbuffer, c->width, c->height) != 0) report_error(1, traversal_texts::zbuffer_size);
    if (!zbuffer.cells || get_picture_width(&zbuffer) < c->width || get_picture_length(&zbuffer) < c->height) {
        report_error(1, traversal_texts::zbuffer_small);
        return false;
    }
    cleared.add(zbuffer);
    frame.zbuffer = static_cast<uint32_t*>(zbuffer.cells);
    frame.zbuffer_cells = static_cast<int64_t>(c->width) * c->height;
    return true;
}

}  // namespace

// A single state shared by every walk, zero-initialised on the first call.
traversal_state& traversal() {
    static traversal_state state{};
    return state;
}

int draw_world(draw_buffer* buffer, module* root, camera* c, dynamic_object* objects) {
    return render_backend_current().world(buffer, root, c, objects);
}

int draw_world_software(draw_buffer* buffer, module* root, camera* c, dynamic_object* objects) {
    traversal_state& t = traversal();
    // These are reset before the argument checks, so a refused frame still leaves the pass and
    // object cleared.
    t.pass = pass_everything;
    t.object = nullptr;
    if (!buffer || !buffer->cells || !c) {
        report_error(1, traversal_texts::no_buffer);
        return -1;
    }
    // The picture's top-left corner plus the camera's width and height must stay inside the
    // buffer.
    if (get_picture_top_left_x(buffer) + c->width > get_buffer_width(buffer) ||
        get_picture_top_left_y(buffer) + c->height > get_buffer_length(buffer)) {
        report_error(1, traversal_texts::does_not_fit);
        return -1;
    }
    frame_blocks cleared;
    if (!prepare_frame_buffers(buffer, c, cleared)) return -1;
    if (!c->matrices_valid) camera_mark_rebuilt(c);
    c->buffer_pitch = get_buffer_width(buffer);
    c->frame_destination = get_picture_first_cell(buffer);
    start_walk(c, 0, pass_everything);
    // Set only for the duration of the walk, so objects_skipped applies to this renderer's walk.
    // raster_bands_begin gets the blocks to clear before anything is drawn, and raster_bands_end
    // comes after the world's objects.
    t.software_walk = 1;
    raster_bands_begin(c, cleared.blocks, cleared.count);
    if (root && root->root) draw_bsp_node(root->root);
    draw_world_dynamic_objects(objects);
    raster_bands_end();
    t.software_walk = 0;
    run_events();
    return 0;
}

int draw_world_card3d(module* root, camera* c, dynamic_object* /*objects*/) {
    traversal_state& t = traversal();
    if (!c) return -1;
    if (!c->matrices_valid) camera_mark_rebuilt(c);
    // The collected translucent list is per frame, so it is emptied before the collect pass.
    t.translucent.clear();
    t.translucent_seen = 0;
    bsp_node* tree = root ? root->root : nullptr;
    if (engine_state.zbuffer_state != 0) {
        start_walk(c, 0, pass_collect);
        draw_bsp_node(tree);
        if (t.translucent_seen > 0) {
            t.pass = pass_translucent;
            if (engine_state.editor_mode && tree) {
                draw_translucent_sorted(root, c);
            } else if (t.translucent_seen >= translucent_capacity) {
                start_walk(c, 1, pass_translucent);
                draw_bsp_node_back_to_front(tree);
            } else {
                // Polygons were collected front to back, so drawing them in reverse gives
                // back-to-front blending.
                for (auto it = t.translucent.rbegin(); it != t.translucent.rend(); ++it) draw_translucent(*it, c);
            }
        }
    } else {
        // Without a z-buffer, everything is drawn in one back-to-front painter's pass.
        start_walk(c, 1, pass_everything);
        draw_bsp_node_back_to_front(tree);
    }
    // The state is left at the static world's defaults for whatever draws next.
    t.pass = pass_everything;
    t.object = nullptr;
    t.depth = 0;
    matrix_identity(t.matrix);
    run_events();
    return 0;
}

void draw_bsp_node(bsp_node* node) {
    frame_walk top{0};
    walk_bsp_node_front_to_back(node, top);
}

void draw_bsp_node_back_to_front(bsp_node* node) {
    if (!node) return;
    node->visible = static_cast<uint8_t>(is_bsp_node_visible(node));
    if (!node->visible) return;
    // The child on the camera's far side is drawn first and the near child last. Unlike the
    // front-to-back walk, polygons come before attached modules here.
    if (camera_in_front(node)) {
        draw_bsp_node_back_to_front(node->back);
        draw_dynamic_object_list(node->dynamic_objects_behind, &dynamic_object::next_in_node);
        draw_node_polygons(node->polygons);
        draw_attached_modules(node->objects);
        draw_dynamic_object_list(node->dynamic_objects, &dynamic_object::next_in_node);
        draw_bsp_node_back_to_front(node->front);
    } else {
        draw_bsp_node_back_to_front(node->front);
        draw_dynamic_object_list(node->dynamic_objects, &dynamic_object::next_in_node);
        draw_node_polygons(node->polygons);
        draw_attached_modules(node->objects);
        draw_dynamic_object_list(node->dynamic_objects_behind, &dynamic_object::next_in_node);
        draw_bsp_node_back_to_front(node->back);
    }
}

int is_bsp_node_visible(bsp_node* node) {
    const traversal_state& t = traversal();
    if (t.pass == pass_translucent) return node->visible;
    return bsp_node_box_visible(node, t.cam, t.depth > 0 ? &t.matrix : nullptr) ? 1 : 0;
}

bool bsp_node_box_visible(const bsp_node* node, const camera* c, const mat4* nested) {
    // A box whose min x exceeds its max x is treated as unset and always visible.
    if (node->box[0] > node->box[3]) return true;
    vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick max or min for x, y and z; for example, i = 5 gives (max x,
        // min y, max z).
        corners[i] = {node->box[(i & 1) ? 3 : 0], node->box[(i & 2) ? 4 : 1], node->box[(i & 4) ? 5 : 2]};
        if (nested) mul_vec_mat3(corners[i], corners[i], *nested);
    }
    auto all_behind = [&](const plane& pl, bool on_counts) {
        for (const vec3& corner : corners) {
            const double v = plane_value(pl, corner);
            // When on_counts is true, a corner exactly on the plane counts as behind; when it is
            // false, such a corner keeps the box.
            if (on_counts ? v > 0 : v >= 0) return false;
        }
        return true;
    };
    for (const plane& side : c->frustum_world) {
        // The box is culled when all eight corners lie on the non-positive side of any frustum
        // plane.
        if (all_behind(side, true)) return false;
    }
    const vec3 back{c->matrix.m[0][0], c->matrix.m[0][1], c->matrix.m[0][2]};
    // A corner's value is back·(corner − eye) + visibility_distance. The box is culled only when
    // every corner's value is strictly negative.
    const plane far_plane{back.x, back.y, back.z, node->visibility_distance - vec_dot(back, eye_of(c))};
    return !all_behind(far_plane, false);
}

bool camera_in_front_of(const bsp_node* node, const camera* c, const mat4* nested) {
    plane pl{node->plane[0], node->plane[1], node->plane[2], node->plane[3]};
    if (nested) transform_plane(pl, pl, *nested);
    // A camera lying exactly on the plane counts as being in front.
    return plane_value(pl, eye_of(c)) >= 0;
}

bool render_time_spent(uint32_t start_tick) {
    // Unsigned subtraction survives tick wrap-around; for example, a start of 0xFFFFFFF0 and a
    // current tick of 0x10 give 32 ms.
    const uint32_t elapsed = plat_tick_ms() - start_tick;
    return static_cast<int64_t>(elapsed) > engine_state.maximum_render_time;
}

// Each polygon's record is fetched while the one before it is drawn.
void draw_node_polygons(polygon* list) {
    camera* c = traversal().cam;
    for (polygon* p = list; p; p = p->next) {
        if (p->next) prefetch_record(p->next);
        draw_polygon_timed(p, c);
    }
}

void draw_attached_modules(object* list) {
    for (object* o = list; o; o = o->next) {
        // Objects with no placed module or tree are skipped.
        if (!o->placed || !o->placed->root) continue;
        with_placement(o->matrix, [&] { walk(o->placed->root); });
    }
}

void draw_dynamic_object_list(dynamic_object* list, dynamic_object* dynamic_object::*link) {
    if (!list || objects_skipped()) return;
    // A single-element list skips the sort, though a disabled object is still excluded.
    if (!(list->*link)) {
        if (!list->disabled) draw_object(list);
        return;
    }
    // Nearest first; of equally near objects the earlier one in the list.
    const vec3 eye = eye_of(traversal().cam);
    std::vector<std::pair<double, dynamic_object*>> shown;
    for (dynamic_object* d = list; d; d = d->*link) {
        // Disabled objects never enter the sort; the rest are ordered by squared distance, which
        // keeps the same order as true distance.
        if (!d->disabled) shown.push_back({vec_square_distance(dynamic_get_location(d), eye), d});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& item : shown) draw_object(item.second);
}

void draw_world_dynamic_objects(dynamic_object* list) {
    // Without a z-buffer, the world's own list is not drawn at all. State 2 keeps objects_skipped
    // false for this list, and the old value is restored after.
    if (engine_state.zbuffer_state == 0 || !list) return;
    traversal_state& t = traversal();
    const int saved = engine_state.zbuffer_state;
    engine_state.zbuffer_state = 2;
    t.depth = 0;
    matrix_identity(t.matrix);
    draw_dynamic_object_list(list, &dynamic_object::next);
    engine_state.zbuffer_state = saved;
}
