// Connecting static objects to the modules they place and flattening the module hierarchy into
// the MAIN module (immersion).
#include "world/bsp_immerse.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/errors.h"
#include "foundation/strings.h"
#include "world/bsp_node.h"
#include "world/bsp_tree.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/object_module.h"
#include "world/polygon.h"

namespace {

// Errors go to report_error only while bsp_report_errors() is on; otherwise they are dropped
// silently.
void report(const char* text) {
    if (bsp_report_errors()) report_error(1, text);
}

constexpr int max_nesting = 1000;
// Copies one immersion may make: a module placed twice in each of many nested levels doubles per level.
constexpr long max_immersed_objects = 100000;

// Returns the first module in the list whose name matches under jstrcmp. A null name, or a module
// without a name, never matches.
struct module* find_exact(module* list, const char* name) {
    if (!name) return nullptr;
    for (; list; list = list->next) {
        if (list->name && jstrcmp(list->name, name) == 0) return list;
    }
    return nullptr;
}

// Longest chain of placements below the module; -1 when it exceeds the limit or loops.
int nesting_depth(module* m, std::unordered_map<module*, int>& known, int depth) {
    if (!m || !m->root) return 0;
    if (depth > max_nesting) return -1;
    auto found = known.find(m);
    if (found != known.end()) return found->second;
    known[m] = -1;  // in progress: meeting it again is a loop
    int deepest = 0;
    for (object* o = m->root->objects; o; o = o->next) {
        const int below = nesting_depth(o->placed, known, depth + 1);
        // A loop or an over-deep chain below ends the walk at once. It leaves this module marked
        // -1 in `known`, so later queries fail too.
        if (below < 0) return -1;
        if (below + 1 > deepest) deepest = below + 1;
    }
    if (deepest > max_nesting) return -1;
    known[m] = deepest;
    return deepest;
}

// In play, copies are grouped under the group made for their dynamic object (made by
// make_dynamic_group). In the editor, they are grouped under the placing object's own group.
group* father_for(const object* o) {
    if (!engine_state.editor_mode) return o->dynamic ? o->dynamic->made_group : nullptr;
    return o->owner_group;
}

// What immersing MAIN will do with each module: how many placements of it are still to come, and
// whether it stays after the immersion (MAIN, dynamic modules and what they place). The last
// placement of a module that goes takes its polygons rather than copy them.
struct immersion_plan {
    // Each placing object adds one entry to its placer's count, so counts multiply down the
    // levels. If MAIN places B twice and B places C three times, B has 2 and C has 6.
    std::unordered_map<const module*, long> placements_left;
    std::unordered_set<const module*> kept;
};

// Placements to come, counted as far as the immersion bound: more never reach their last.
constexpr long many_placements = max_immersed_objects + 1;

long placements_of(const module* m, const module* main,
                   const std::unordered_map<const module*, std::vector<const module*>>& placers,
                   std::unordered_map<const module*, long>& known, int depth) {
    // MAIN is immersed once, which seeds every count.
    if (m == main) return 1;
    auto found = known.find(m);
    if (found != known.end()) return found->second;
    if (depth > max_nesting) return many_placements;
    known[m] = many_placements;  // in progress: a loop counts as many
    long total = 0;
    auto by = placers.find(m);
    if (by != placers.end()) {
        for (const module* placer : by->second) {
            // The sum is capped at each step, so it cannot overflow however many placers there
            // are.
            total = std::min(many_placements, total + placements_of(placer, main, placers, known, depth + 1));
        }
    }
    known[m] = total;
    return total;
}

// Adds the module and everything its trees place, through every node. When insert fails the module
// was already kept, which stops loops and repeats.
void keep_placed(const module* m, std::unordered_set<const module*>& kept, int depth) {
    if (!m || depth > max_nesting || !kept.insert(m).second) return;
    for_each_node(m->root, [&kept, depth](bsp_node* node) {
        for (const object* o = node->objects; o; o = o->next) keep_placed(o->placed, kept, depth + 1);
    });
}

// Recurses over sons only. Each dynamic object's own module is kept together with everything it
// places.
void keep_dynamic_modules(const dynamic_object* list, std::unordered_set<const module*>& kept, int depth) {
    if (depth > max_nesting) return;
    for (const dynamic_object* d = list; d; d = d->next) {
        keep_placed(d->own_module, kept, 0);
        keep_dynamic_modules(d->first_son, kept, depth + 1);
    }
}

// Placers are gathered from each module's root-node objects only. Dynamic modules, MAIN and what
// dynamic objects place are all kept.
immersion_plan plan_immersion(const module* main, const dynamic_object* objects) {
    immersion_plan plan;
    std::unordered_map<const module*, std::vector<const module*>> placers;
    for (const module* m = engine_state.modules; m; m = m->next) {
        if (m->dynamic) plan.kept.insert(m);
        if (!m->root) continue;
        for (const object* o = m->root->objects; o; o = o->next) {
            if (o->placed) placers[o->placed].push_back(m);
        }
    }
    plan.kept.insert(main);
    keep_dynamic_modules(objects, plan.kept, 0);
    // Fills placements_left for every placed module. The memo spares repeated placers.
    for (const auto& [m, by] : placers) placements_of(m, main, placers, plan.placements_left, 0);
    return plan;
}

// Whether this placement of `source` is its last and the module goes after the immersion, with
// polygons that may be taken as they are.
bool takes_polygons(const module* source, immersion_plan* plan) {
    // Without a plan (immerse_a_module), or for a kept module, polygons are always copied.
    if (!plan || plan->kept.count(source)) return false;
    auto left = plan->placements_left.find(source);
    // Each call uses up one placement. Only the call that brings the count to exactly zero may
    // take the polygons. A module that was never counted never gives them up.
    if (left == plan->placements_left.end() || --left->second != 0) return false;
    // A single polygon that does not stand alone forces the copy path for the whole module.
    for (const polygon* p = source->root->polygons; p; p = p->next) {
        if (!polygon_stands_alone(p)) return false;
    }
    return true;
}

// The copied objects are pushed onto the same list immerse_objects is draining, so deeper
// placements are expanded in later turns. The group is made before the source check, so an object
// whose module has no tree still gets a group.
void immerse_one(module* m, object* o, bool make_groups, immersion_plan* plan) {
    group* g = nullptr;
    if (make_groups && o->module_name) {
        g = group_create_using_object(&engine_state.groups, o);
        if (g) group_set_father_group(g, father_for(o));
    }
    module* source = o->placed;
    if (!source || !source->root) return;
    for (const object* q = source->root->objects; q; q = q->next) {
        object* copy = duplicate_object(q, o->matrix);
        if (!copy) continue;
        // Copies join the new group when one was made. Otherwise they keep the placing object's
        // group.
        copy->owner_group = g ? g : o->owner_group;
        if (o->dynamic) copy->dynamic = o->dynamic;
        object_list_push(&m->root->objects, copy);
    }
    // The source list is emptied before the move, so the module no longer reaches the polygons
    // that MAIN now owns.
    if (takes_polygons(source, plan)) {
        polygon* p = source->root->polygons;
        source->root->polygons = nullptr;
        while (p) {
            // `next` is read first because polygon_list_add relinks p.
            polygon* next = p->next;
            polygon_place_in_turn(p, o->matrix);
            if (make_groups) p->owner_group = g;
            polygon_list_add(&m->root->polygons, p);
            p = next;
        }
        return;
    }
    for (const polygon* p = source->root->polygons; p; p = p->next) {
        polygon* copy = duplicate_polygon_mat(p, o->matrix);
        if (!copy) continue;
        if (make_groups) copy->owner_group = g;
        polygon_list_add(&m->root->polygons, copy);
    }
}

// A temporary object stands in for the dynamic object only to create its group, and is destroyed
// right after. Objects of its own module are tagged with it so that father_for and immerse_one can
// pass it on to copies. Polygons that already have a group keep it.
void make_dynamic_group(dynamic_object* d, group* father) {
    object* stand_in = init_object_using_dynamic_object(d);
    if (!stand_in) return;
    if (d->module_name) {
        d->made_group = group_create_using_object(&engine_state.groups, stand_in);
        if (d->made_group) group_set_father_group(d->made_group, father);
    }
    object_destroy(stand_in);
    if (d->own_module && d->own_module->root) {
        for (object* o = d->own_module->root->objects; o; o = o->next) o->dynamic = d;
        for (polygon* p = d->own_module->root->polygons; p; p = p->next) {
            if (!p->owner_group) p->owner_group = d->made_group;
        }
    }
    // Sons get their groups under this one's group, which may be null when the name or the
    // creation failed.
    for (dynamic_object* son = d->first_son; son; son = son->next) make_dynamic_group(son, d->made_group);
}

// Each son gets its father's combined matrix, so the installed objects carry the whole chain of
// transforms.
void install_tree(module* target, dynamic_object* d, const mat4& father) {
    object* o = init_object_using_dynamic_object(d);
    if (!o) return;
    matrix_multiply(o->matrix, d->total_matrix, father);
    object_list_push(&target->root->objects, o);
    for (dynamic_object* son = d->first_son; son; son = son->next) install_tree(target, son, o->matrix);
}

}  // namespace

// A module without a tree, or with a tree already split into front and back, stops the whole pass
// at once. Unmatched names are all reported before -1 is returned.
int connect_modules_to_objects(module* modules) {
    int result = 0;
    for (module* m = modules; m; m = m->next) {
        if (!m->root) {
            report("connect_modules_to_objects: mdl->tree==NULL !\n");
            return -1;
        }
        if (m->root->front || m->root->back) {
            report("connect_modules_to_objects: bsp tree was already built !!!!\n");
            return -1;
        }
        for (object* o = m->root->objects; o; o = o->next) {
            o->placed = find_exact(modules, o->module_name);
            if (o->placed) continue;
            report("connect_modules_to_objects: couldnt match object ");
            engine_log_printf("%s\n", o->module_name ? o->module_name : "(null)");
            result = -1;
        }
        // Both dynamic lists of the root node are matched by name alike.
        for (dynamic_object** list : {&m->root->dynamic_objects, &m->root->dynamic_objects_behind}) {
            for (dynamic_object* d = *list; d; d = d->next_in_node) {
                d->own_module = find_exact(modules, d->module_name);
                if (d->own_module) continue;
                report("connect_modules_to_objects: couldnt match object ");
                engine_log_printf("%s\n", d->module_name ? d->module_name : "(null)");
                result = -1;
            }
        }
    }
    // The nesting check runs only once every name has matched, since unmatched placements count as
    // leaves.
    if (result != 0) return result;
    // Shared by all modules, so each module's depth is computed only once.
    std::unordered_map<module*, int> known;
    for (module* m = modules; m; m = m->next) {
        if (nesting_depth(m, known, 0) < 0) {
            report("connect_modules_to_objects: World file tree structure is too deep\n\tprobably a circular "
                   "defination (i.e module A includes an object B that uses module A ...\n");
            return -1;
        }
    }
    return 0;
}

namespace {

// Pops the head object until none remain. Copies pushed by immerse_one are popped in turn, which
// flattens every level into m.
int immerse_objects(module* m, int make_groups, immersion_plan* plan) {
    if (!m) {
        report("immerse_a_module: got a NULL module\n");
        return -1;
    }
    if (!m->root) return 0;
    long immersed = 0;
    int result = 0;
    while (m->root->objects) {
        object* o = m->root->objects;
        if (object_list_remove(&m->root->objects, o) != 0) {
            report("immerse_a_module: extract_object failed\n");
            return -1;
        }
        // Copies count too, bounding the doubling growth. Objects over the limit are still removed
        // and destroyed, but not expanded, and the error is reported only once.
        if (++immersed > max_immersed_objects) {
            if (result == 0) report("immerse_a_module: too many nested objects, the rest are left out\n");
            result = -1;
        } else {
            immerse_one(m, o, make_groups != 0, plan);
        }
        // The placing object itself is consumed; only its copies and polygons remain.
        object_destroy(o);
    }
    return result;
}

// MAIN's immersion, whose last placement of a module that goes takes its polygons.
int immerse_main(module* main_module, const dynamic_object* objects) {
    immersion_plan plan = plan_immersion(main_module, objects);
    return immerse_objects(main_module, 1, &plan);
}

}  // namespace

int immerse_a_module(module* m, int make_groups) { return immerse_objects(m, make_groups, nullptr); }

// Objects are installed into the last MAIN module by name, falling back to main_module. If neither
// has a tree, -1 is returned.
int install_dynamic_objects(module* main_module, dynamic_object* objects) {
    module* target = module_find(engine_state.modules, engine_state.last_main_module_name);
    if (!target) {
        report("install_dynamic_objects: internal error\n");
        target = main_module;
    }
    if (!target || !target->root) return -1;
    mat4 identity;
    matrix_identity(identity);
    for (dynamic_object* d = objects; d; d = d->next) install_tree(target, d, identity);
    return 0;
}

// In the editor, dynamic objects become ordinary placements in MAIN and are then freed, and the
// player and chase pointers are cleared along with them. In play, groups are made first so that
// father_for finds them during the immersion. Dynamic modules are then flattened each on its own.
int immerse_all_modules_objects(engine_state_record& state, module* main_module, dynamic_object** objects) {
    if (!main_module) return -1;
    int result = 0;
    if (state.editor_mode) {
        install_dynamic_objects(main_module, *objects);
        if (immerse_main(main_module, *objects) != 0) result = -1;
        dynamic_free_all(objects);
        state.player_object = nullptr;
        for (camera* c = state.cameras; c; c = c->next) c->chase.chased_object = nullptr;
    } else {
        for (dynamic_object* d = *objects; d; d = d->next) make_dynamic_group(d, nullptr);
        if (immerse_main(main_module, *objects) != 0) result = -1;
        mark_dynamic_modules(*objects);
        for (module* m = state.modules; m; m = m->next) {
            if (m->dynamic && m != main_module && immerse_a_module(m, 1) != 0) result = -1;
        }
    }
    // Only MAIN and dynamic modules survive. `next` is saved before the module is destroyed. A
    // module that fails to unlink stays in the list.
    module* m = state.modules;
    while (m) {
        module* next = m->next;
        if (m != main_module && !m->dynamic) {
            if (module_list_remove(&state.modules, m) != 0) {
                report("immerse_all_modules_objects: extract_module failed\n");
            } else {
                module_destroy(m);
            }
        }
        m = next;
    }
    return result;
}
