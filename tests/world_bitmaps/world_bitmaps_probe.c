/* Loads worlds through drovik.h alone, one after the other in this process, and tells for each
   what became of its bitmaps: the load's answer and last report, the bitmaps loaded, the polygons that name a
   bitmap and those that show one, and the colours of a frame drawn from the world's first camera.
   Arguments: the number of pixels n, their n x y pairs, then per world its file, world folder,
   bitmaps folder and load flags. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "drovik.h"

enum { frame_width = 160, frame_height = 120 };

/* The last report, its line ends written as \n. */
static void tell_last_error(void) {
    printf(" last error \"");
    for (const char* c = Drovik_engine_get_last_error(); *c; ++c) {
        if (*c == '\n') printf("\\n");
        else putchar(*c);
    }
    printf("\",");
}

static void tell_bitmaps(void) {
    int named = 0, showing = 0;
    for (DROVIK_HANDLE p = Drovik_polygon_get_first_polygon(); p; p = Drovik_polygon_get_next(p)) {
        const char* name = Drovik_polygon_get_bitmap_name(p);
        if (!name || !*name) continue;
        ++named;
        if (Drovik_polygon_get_bitmap_handle(p)) ++showing;
    }
    printf(" bitmaps %d, polygons naming one %d, showing one %d\n", Drovik_engine_get_number_of_loaded_bitmaps(),
           named, showing);
}

static void tell_pixels(char** points, int count) {
    DROVIK_WINDOW window = plat_window_create_memory(frame_width, frame_height);
    Drovik_engine_render(window, Drovik_camera_get_default_camera());
    for (int i = 0; i < count; ++i) {
        const int x = atoi(points[2 * i]), y = atoi(points[2 * i + 1]);
        unsigned char red = 0, green = 0, blue = 0;
        Drovik_utilities_rgb16_to_rgb24(plat_window_pixel(window, x, y), &red, &green, &blue);
        printf("pixel %d %d: %d %d %d\n", x, y, red, green, blue);
    }
    plat_window_destroy(window);
}

int main(int argc, char** argv) {
    const int points = argc > 1 ? atoi(argv[1]) : -1;
    const int first_world = 2 + 2 * points;
    if (points < 0 || first_world > argc || (argc - first_world) % 4 != 0) {
        fprintf(stderr, "usage: %s pixels x y ... [file folder bitmaps flags] ...\n", argv[0]);
        return 2;
    }
    for (int w = first_world; w < argc; w += 4) {
        const int answer = Drovik_engine_load_world(argv[w], argv[w + 1], argv[w + 2], atoi(argv[w + 3]));
        printf("load %s: answer %d,", argv[w + 3], answer);
        tell_last_error();
        if (answer < 0) {
            printf(" no world\n");
            continue;
        }
        tell_bitmaps();
        tell_pixels(argv + 2, points);
    }
    Drovik_engine_close();
    return 0;
}
