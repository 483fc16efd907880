// BSP nodes: creation and release of a tree (the tree builder works on these records).
#include "world/bsp_node.h"

#include <algorithm>
#include <iterator>

#include "foundation/errors.h"
#include "foundation/registry.h"
#include "world/object_module.h"
#include "world/polygon.h"

namespace {
// Minimum above maximum: nothing inside. A node has no box until the boxes of its tree are
// computed, and the renderer counts a node without one as seen.
constexpr double empty_box[6] = {1e100, 1e100, 1e100, -1e100, -1e100, -1e100};

// Unlinks each dynamic object from the node without freeing it. The list head ends up null.
void detach_dynamic_list(dynamic_object*& list) {
    while (list) {
        dynamic_object* next = list->next_in_node;
        list->next_in_node = nullptr;
        list->node = nullptr;
        list = next;
    }
}
}  // namespace

bsp_node* init_bsp_node() {
    bsp_node* node = record_new<bsp_node>(kind_internal);
    if (!node) {
        report_error(1, "init_bsp_node: failed to alloc mem\n");
        return nullptr;
    }
    // The default plane's normal points along z, with d at the largest finite float value.
    node->plane[2] = 1;
    node->plane[3] = 3.4028234663852886e38;
    for (int k = 0; k < 6; ++k) node->box[k] = node->second_box[k] = empty_box[k];
    return node;
}

// Children are destroyed first. Polygons and objects are freed, while dynamic objects are only
// detached.
void bsp_tree_destroy(bsp_node* node) {
    if (!node) return;
    bsp_tree_destroy(node->back);
    bsp_tree_destroy(node->front);
    polygon_list_free(&node->polygons);
    object_list_free(&node->objects);
    detach_dynamic_list(node->dynamic_objects);
    detach_dynamic_list(node->dynamic_objects_behind);
    record_destroy(node);
}

namespace {
constexpr int max_nesting = 1000;

// Child nodes keep the same depth; only entering a placed module adds one. A placed module's box
// is recomputed each time one of its objects is met.
void compute_boxes(bsp_node* node, int depth) {
    if (!node || depth > max_nesting) return;
    double box[6];
    std::copy(std::begin(empty_box), std::end(empty_box), box);
    for (bsp_node* child : {node->back, node->front}) {
        if (!child) continue;
        compute_boxes(child, depth);
        box_extend(box, child->box);
    }
    int polygons = 0;
    for (polygon* p = node->polygons; p; p = p->next, ++polygons) {
        polygon_calculate_bounding_box(p, 1);
        box_extend(box, p->box);
    }
    for (object* o = node->objects; o; o = o->next) {
        if (!o->placed || !o->placed->root) continue;
        compute_boxes(o->placed->root, depth + 1);
        double placed[6];
        for (int k = 0; k < 6; ++k) placed[k] = o->placed->root->box[k];
        // A minimum x above the maximum marks an empty box, which is then left out of the node's
        // box.
        if (placed[0] > placed[3]) continue;  // an empty module
        box_transform(placed, o->matrix);
        box_extend(box, placed);
        // The object keeps its placed box: minimum corner, then maximum.
        for (int k = 0; k < 3; ++k) {
            o->vector_a[k] = placed[k];
            o->vector_b[k] = placed[k + 3];
        }
    }
    for (int k = 0; k < 6; ++k) node->box[k] = node->second_box[k] = box[k];
    const bool leaf = !node->front && !node->back;
    // A leaf without objects and with fewer than 10 polygons is not worth anything. For example, 9
    // polygons give 0, and 10 polygons give 1.
    node->worth = leaf && !node->objects && polygons < 10 ? 0 : 1;
}
}  // namespace

void bsp_compute_bounding_boxes(bsp_node* root) { compute_boxes(root, 0); }

int bsp_tree_count_polygons(const bsp_node* node) {
    if (!node) return 0;
    return polygon_list_count(node->polygons) + bsp_tree_count_polygons(node->front) +
           bsp_tree_count_polygons(node->back);
}

int bsp_tree_count_nodes(const bsp_node* node) {
    if (!node) return 0;
    return 1 + bsp_tree_count_nodes(node->front) + bsp_tree_count_nodes(node->back);
}
