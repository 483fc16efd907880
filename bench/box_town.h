// Generated box towns for the benchmarks: boxes of six quadrilaterals on a street grid.
#pragma once
#include <string>

#include "formats/binary_format.h"

// A town of boxes (six quadrilaterals each, eight shared corners) on a grid 400 units apart, one
// group per street, with `polygons` polygons in all; x and y run from 0 to 400 times the boxes a side.
bf_world box_town(int polygons);

// The town's boxes as a text .x file: each side two triangles with its own four corners, cords
// and normal, in one of four materials, two of them textured; `polygons` triangles in all.
std::string box_town_x(int polygons);
// The same triangles as a raw file, one a line.
std::string box_town_raw(int polygons);
