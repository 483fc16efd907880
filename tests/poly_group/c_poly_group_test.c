/* A program that knows only drovik.h: polygons and groups built and edited in an editor world
   (a terrain from a generated height map) and in a generated binary world, with the refusal
   texts read back from standard error and error.log. Prints one line per check. */
#define _POSIX_C_SOURCE 200809L /* dup and dup2, to catch stderr */

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "drovik.h"

/* Captured standard error goes to this file in the working folder for the whole run. */
#define STDERR_FILE "c_poly_group_stderr.txt"

/* Counts failed checks; main turns it into the exit status. */
static int failures = 0;
/* Holds a duplicate of the original descriptor 2 so it can be restored at the end; -1 means stderr
   was never caught. */
static int kept_stderr = -1;

static void check(int ok, const char* what) {
    /* Flushing stdout after each line keeps the progress lines complete even if a later step ends
       the program. */
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    fflush(stdout);
    if (!ok) ++failures;
}

/* Whether the file holds the text. */
static int file_has(const char* path, const char* text) {
    FILE* file = fopen(path, "rb");
    /* A missing or unreadable file counts as not holding the text. */
    if (!file) return 0;
    static char buffer[1 << 20];
    /* Reads at most one byte less than the 1 MiB buffer so there is room for the terminating NUL;
       text past that point is not searched. */
    const size_t used = fread(buffer, 1, sizeof buffer - 1, file);
    fclose(file);
    buffer[used] = '\0';
    return strstr(buffer, text) != NULL;
}

/* Boxes are written to stderr without a display: they go to a file for the whole run. */
static int catch_stderr(void) {
    fflush(stderr);
    kept_stderr = dup(2);
    /* The dup keeps the real stderr open; freopen then sends the stderr stream into the capture
       file for the rest of the run. */
    return kept_stderr >= 0 && freopen(STDERR_FILE, "w", stderr) != NULL;
}

static int box_shown(const char* text) {
    /* Flushes first so text written to stderr so far is in the file before it is searched; the
       whole file is searched, so this confirms the text has appeared at least once. */
    fflush(stderr);
    return file_has(STDERR_FILE, text);
}

static void put_le(FILE* file, unsigned value, int bytes) {
    /* Writes low byte first: byte k holds bits 8k to 8k + 7, so 1078 (0x436) in four bytes comes
       out as 36 04 00 00. */
    for (int k = 0; k < bytes; ++k) fputc((int)((value >> (8 * k)) & 0xFF), file);
}

/* A 4 x 4 8-bit grey BMP: headers, a grey palette, rows bottom-up (4 bytes each, no padding). */
static int write_height_map(const char* path) {
    FILE* file = fopen(path, "wb");
    if (!file) return 0;
    /* Pixel data starts after the 14-byte file header, the 40-byte info header and 256 four-byte
       palette entries: 14 + 40 + 1024 = 1078. */
    const unsigned offset = 14 + 40 + 256 * 4;
    fputc('B', file);
    fputc('M', file);
    /* The file size is the header offset plus 16 pixel bytes, one per pixel of the 4 x 4 image. */
    put_le(file, offset + 16, 4);
    put_le(file, 0, 4);
    put_le(file, offset, 4);
    put_le(file, 40, 4);
    /* Width and height are both 4; a positive height means rows are stored bottom-up, hence the
       loop below starts at y = 3. */
    put_le(file, 4, 4);
    put_le(file, 4, 4);
    /* One colour plane and 8 bits per pixel, so each pixel is a palette index. */
    put_le(file, 1, 2);
    put_le(file, 8, 2);
    /* Compression, image size, both resolutions, colours used and important colours are all left
       at 0. */
    for (int k = 0; k < 6; ++k) put_le(file, 0, 4);
    /* Entry k repeats k in all three colour bytes, making palette index k a grey of level k. */
    for (unsigned k = 0; k < 256; ++k) put_le(file, k * 0x010101u, 4);
    for (int y = 3; y >= 0; --y) {
        /* Each pixel is 40x + 20y; the largest, at x = 3 and y = 3, is 180, so every value fits in
           a byte. */
        for (int x = 0; x < 4; ++x) fputc(40 * x + 20 * y, file);
    }
    /* fclose flushes the buffered bytes, so its result also catches a failed write. */
    return fclose(file) == 0;
}

static void editor_world(void) {
    check(Drovik_engine_load_world(NULL, ".", "", 4) == 0 && Drovik_engine_is_editor_mode() == 1,
          "an empty editor world loads");
    check(write_height_map("hills.bmp"), "a height map is written");
    int count = 0;
    DROVIK_HANDLE terrain =
        Drovik_engine_create_terrain_from_bitmap("hills.bmp", 1.0, 18, NULL, 1, 1, NULL, 0, NULL, &count);
    check(terrain != NULL && count == 18, "the height map gives a terrain");
    check(terrain && strcmp(Drovik_group_get_name(terrain), "Terrain") == 0, "the group is named Terrain");
    const int polygons = Drovik_group_get_number_of_polygons(terrain);
    /* A NULL group stands for the whole world, and the terrain is all the world holds, so both
       counts are equal. */
    check(polygons > 0 && Drovik_group_get_number_of_polygons(NULL) == polygons,
          "the whole world holds the terrain's polygons");

    const double down[3] = {0, 0, -2};
    /* The direction array still holds -2 afterwards, so the lighting does not rescale the caller's
       vector in place. */
    check(Drovik_group_light_group(terrain, down, 20, 60) == 0 && down[2] == -2, "the terrain is lit from above");
    check(Drovik_group_rotate(terrain, 90, 0, 2) == 0, "the terrain turns about z");
    /* The refusal's text reaches stderr, which catch_stderr sent to the capture file, so box_shown
       can find it. */
    check(Drovik_group_rotate(terrain, 90, 0, 3) == -1 &&
              box_shown("Drovik_group_rotate_radians:\n Illegal axis_flag!!\n"),
          "an axis flag of 3 is refused with its box");
    check(Drovik_group_get_name(NULL) == NULL && box_shown("Drovik_group_get_name: got a NULL handle\n"),
          "the whole world has no name");

    DROVIK_HANDLE p = Drovik_polygon_create();
    const double a[6] = {0, 0, 0, 0, 0, 100}, b[6] = {0, 1, 0, 0, 0, 100}, c[6] = {1, 1, 0, 0, 0, 100};
    /* Adding a NULL point returns NULL and adds nothing, so the triangle still has three points. */
    check(Drovik_polygon_add_point(p, a) && Drovik_polygon_add_point(p, b) && Drovik_polygon_add_point(p, c) &&
              Drovik_polygon_add_point(p, NULL) == NULL && Drovik_polygon_get_num_of_points(p) == 3,
          "a triangle is built point by point");
    check(Drovik_polygon_is_valid(p) == 1, "the triangle is valid");
    check(Drovik_polygon_set_brightness(p, 80) == 0 && fabs(Drovik_polygon_get_brightness(p) - 78.2609) < 1e-4,
          "brightness reads back at its shade step");
    /* A polygon handle passed as a group is refused with a line in error.log rather than a box. */
    check(Drovik_group_get_name(p) == NULL &&
              file_has("error.log", "Drovik_group_get_name: Fatal, got a different kind of handle\n"),
          "a polygon given as a group is logged in error.log");
    /* Once deleted, the handle is no longer recognised as a polygon. */
    check(Drovik_polygon_delete(p) == 0 && Drovik_polygon_is_polygon(p, NULL) == 0, "the triangle is deleted");
}

static void binary_world(void) {
    /* The binary world comes from the fixtures folder and loads in viewer mode, unlike the editor
       world above. */
    check(Drovik_engine_load_world("small.drovik", DROVIK_C_API_FIXTURES, "", 0) == 0 &&
              Drovik_engine_is_editor_mode() == 0,
          "a generated binary world loads in viewer mode");
    DROVIK_HANDLE house = Drovik_group_get_using_name("house");
    check(house != NULL && Drovik_group_get_number_of_polygons(house) > 0, "the house group has polygons");
    int refused = 0;
    /* Tries to turn every world polygon; each refusal counts once its box text is found in the
       capture file. */
    for (DROVIK_HANDLE p = Drovik_polygon_get_first_polygon(); p; p = Drovik_polygon_get_next(p)) {
        if (Drovik_polygon_rotate_x(p, 10) != -1) continue;
        refused += box_shown("Drovik_polygon_rotate_x:\nWorks only on object polygons or in editor mode !!\n");
    }
    check(refused > 0, "world polygons keep their shape in viewer mode");
    double offset[3] = {1, 0, 0};
    /* A move of a group in viewer mode is refused with its box. */
    check(Drovik_group_move(house, offset, 0) == -1 && box_shown("Drovik_group_move:\nWorks only in editor mode !!\n"),
          "groups move only in editor mode");
}

int main(void) {
    /* Old logs and the old height map are removed so the file checks only see what this run
       writes. */
    remove("Drovik.log");
    remove("error.log");
    remove("hills.bmp");
    check(catch_stderr(), "stderr is caught");
    editor_world();
    binary_world();
    check(Drovik_engine_close() == 0, "the engine closes");
    fflush(stderr);
    if (kept_stderr >= 0) {
        /* Puts the original stderr back and closes the duplicate before the final checks. */
        dup2(kept_stderr, 2);
        close(kept_stderr);
    }
    /* Drovik.log must not contain the leftover-memory message after the engine closed. */
    check(!file_has("Drovik.log", "Didnt free all mem"), "Drovik.log reports no memory left behind");
    printf("%s: %d failed\n", failures ? "FAILED" : "PASSED", failures);
    /* The exit status is 1 when any check failed, so a test runner sees the failure. */
    return failures ? 1 : 0;
}
