// Drawing a frame on several threads. The walk keeps the frame's order of polygons: runs of static
// polygons are set up (clipped, projected, their fill bags made) by every thread into arenas of their
// own, the rest by the walk itself; then bands of rows draw them, each band every kept polygon
// clipped to its rows, so the picture is the one a single thread draws.
#pragma once
#include <cstddef>
#include <type_traits>

#include "render/software/fill_bag.h"

// A block of memory every frame starts from zero.
struct raster_block {
    void* cells;
    size_t bytes;
};

// Threads the software renderer draws with; 0 gives one per core. Until set, the environment
// variable DROVIK_RENDER_THREADS gives the count. With one thread every polygon is drawn as the
// walk meets it.
void software_render_set_threads(int count);
int software_render_threads();

// Calls draw(context, first, end) for slices of the rows [0, rows) on the renderer's threads, or
// once for them all with one thread; returns when every slice is drawn.
void raster_rows_split(int rows, void (*draw)(void* context, int first, int end), void* context);

template <class F>
void raster_rows_for_each(int rows, F&& draw) {
    using callable = std::remove_reference_t<F>;
    raster_rows_split(
        rows, [](void* f, int first, int end) { (*static_cast<callable*>(f))(first, end); }, &draw);
}

// Starts keeping the frame's polygons when more than one thread draws. The blocks are zeroed
// before anything is drawn: by the other threads while the walk goes on, or at once.
void raster_bands_begin(camera* c, const raster_block* zeroed, int count);
// Keeps a prepared polygon for the bands: false when it is to be drawn now (not keeping, or the
// polygon cannot wait; then what was kept is drawn first).
bool raster_bands_keep(const fill_bag& bag, bool marked);
// Draws what was kept and stops keeping.
void raster_bands_end();
// Hands the polygons of a node of the static world's tree, with their patches, to the threads to
// set up in their place in the order: false when they are to be drawn now.
bool raster_walk_hand_over_polygons(polygon* list);
// Hands a subtree of the static world's tree, `level` nodes below its root, to the threads to walk
// and set up in its place in the order: false when it is to be walked now.
bool raster_walk_hand_over_subtree(bsp_node* node, int level);
