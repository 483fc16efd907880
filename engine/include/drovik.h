/* drovik.h: the Drovik engine's C interface. Every export is named Drovik_<family>_<verb>.
   Units unless a comment says otherwise: lengths, locations and distances in world units; angles
   in degrees (radians where the export's name ends in _radians); times in milliseconds; colours
   as red, green and blue of 0..255. Window x and y are pixels of a window's client area from its
   top-left corner, y down; frame pixels are those of the camera's picture, which the window shows
   stretched when the picture quality (Drovik_engine_set_picture_quality) keeps it smaller.
   Modes: an export works with or without a world and in both world modes unless its comment or
   its family's banner says "needs a world" (refused with a box and its failure value while no
   world is loaded), "editor mode" (a world loaded with DROVIK_LOAD_EDITOR_MODE: one flat list of
   editable polygons) or "viewer mode" (any other world: BSP trees, moving objects). */
#ifndef DROVIK_H
#define DROVIK_H

#ifdef __cplusplus
#define DROVIK_EXTERN_C extern "C"
#else
#define DROVIK_EXTERN_C
#endif

#define DROVIK_API DROVIK_EXTERN_C __attribute__((visibility("default")))

/* Entity kinds: the first 32-bit word of every record a handle names. */
#define DROVIK_KIND_CAMERA 1001
#define DROVIK_KIND_OBJECT 1002
#define DROVIK_KIND_GROUP 1003
#define DROVIK_KIND_BITMAP 1004
#define DROVIK_KIND_TRACK 1005
#define DROVIK_KIND_ANIMATION 1006
#define DROVIK_KIND_BACKGROUND 1007
#define DROVIK_KIND_POLYGON 1008
#define DROVIK_KIND_POINT 1009
#define DROVIK_KIND_LIGHT 1010
#define DROVIK_KIND_ANIMATION3D 1011
#define DROVIK_KIND_FRAME3D 1012 /* a frame inside a 3D animation; no export takes one */
#define DROVIK_KIND_SEQUENCE3D 1013

/* Handles are the addresses of engine records. */
typedef void* DROVIK_HANDLE;

/* Caller contracts. Handles are checked (NULL, another kind, garbage memory). A pointer to an array
   or an out-variable must name the caller's memory of the size the export states (three doubles
   for a vector, four for a plane, a count or buffer size passed with it): that size is trusted, the
   engine cannot check it; "trusted" below marks the sizes a caller states. Strings end in a NUL
   byte. Numbers are checked: NaN, an infinity, or a value whose arithmetic would leave an int is
   refused with the export's failure value and changes nothing (where a comment says so, it is
   worked out in full width instead). A handle lives until its entity is deleted or another world
   is loaded; a failed load leaves no world.
   Answers: a refused call (a failed handle check, no world or the wrong mode, a NULL or bad
   argument) is reported once (an error.log line or a box), changes nothing and answers the
   export's failure value: the value its comment gives "when refused" ("0 / -1": 0 on success, -1
   when refused), else the one its family's banner gives a refused call or a failed check for its
   kind of result ("0, 0.0 or NULL"). A failed handle check answers that value too unless the
   comment names another ("0 on a failed check"). "Also when refused" marks an answer a success
   can give as well; where a family's failed check answers 0, so do that family's successful
   "0 / -1" actions and the getters of a stored 0: check the handle first where it matters. */

/* Yes/no arguments and flags. */
#define DROVIK_NO 0
#define DROVIK_YES 1

/* Space flags of the move, rotate and scale exports: whose axes a step is taken along. */
#define DROVIK_SPACE_WORLD 0
#define DROVIK_SPACE_OWN 1    /* the object's or group's own axes (cameras refuse it in Drovik_camera_move) */
#define DROVIK_SPACE_CAMERA 2 /* the camera's own axes; for objects and groups the current camera's */

/* Chase types of cameras, objects and groups (Drovik_*_set_chase_type), with their keywords in
   world files. */
#define DROVIK_NO_CHASE 0               /* "NO_CHASE": nothing moves */
#define DROVIK_CHASE_LOCATION 2         /* "CHASE_LOCATION": the target's location plus the chase offset, at once (softness unused; an object's axes become the world's, a camera keeps its own) */
#define DROVIK_CHASE_PRECISE 3          /* "CHASE_PRECISE": the target's axes blended by the softness, chase distance along x */
#define DROVIK_CHASE_FLEXIBLE 4         /* "CHASE_FLEXIBLE": cameras only; stays the chase distance away, sliding behind the target */
#define DROVIK_CHASE_PHYSICS 9          /* "CHASE_PHYSICS": objects only; moves by its speed, bouncing off what it hits */
#define DROVIK_CHASE_TRACK 135          /* "CHASE_TRACK": along its track at its absolute speed */
#define DROVIK_CHASE_TRACK_AIRPLANE 136 /* "CHASE_TRACK_AIRPLANE": objects only; along the track, banking in turns */
#define DROVIK_CHASE_FOLLOWS_TRACK 0x80 /* the bit set in the codes of the types that follow a track */

/* ---- Handle checks: 1 for a live handle of the kind; with a function name a fault is logged
   and shown in a box captioned with that name, with NULL the test is silent. ---- */
DROVIK_API int Drovik_camera_is_camera(DROVIK_HANDLE camera, const char* function_name); /* camera */
DROVIK_API int Drovik_object_is_object(DROVIK_HANDLE object, const char* function_name); /* dynamic object */
DROVIK_API int Drovik_group_is_group(DROVIK_HANDLE group, const char* function_name); /* group; NULL = world */
DROVIK_API int Drovik_bitmap_is_bitmap(DROVIK_HANDLE bitmap, const char* function_name); /* bitmap */
DROVIK_API int Drovik_track_is_track(DROVIK_HANDLE track, const char* function_name); /* track */
DROVIK_API int Drovik_animation_is_animation(DROVIK_HANDLE animation, const char* function_name); /* texture animation */
DROVIK_API int Drovik_background_is_background(DROVIK_HANDLE background, const char* function_name); /* background */
DROVIK_API int Drovik_polygon_is_polygon(DROVIK_HANDLE polygon, const char* function_name); /* polygon */
DROVIK_API int Drovik_point_is_point(DROVIK_HANDLE point, const char* function_name); /* point */
DROVIK_API int Drovik_light_is_light(DROVIK_HANDLE light, const char* function_name); /* light */
DROVIK_API int Drovik_3D_animation_is_3D_animation(DROVIK_HANDLE animation, const char* function_name); /* 3D animation */
DROVIK_API int Drovik_3D_sequence_is_3D_sequence(DROVIK_HANDLE sequence, const char* function_name); /* 3D sequence */

/* ---- Engine family: worlds, saving and close. A world file is read by its extension (any
   letter case): "wld" text, "drovik" binary, "x" DirectX text, "raw" triangles, "md2" models. Its
   path is the world folder joined with the file name (the name alone when the folder is empty or
   the name is absolute); bitmap names in a world are joined the same way to the bitmaps folder
   (NULL: "bitmaps"), which is relative to the working directory, not to the world folder. A
   bitmap name is the file it names or, when that file is missing, the newest .jpg, .bmp or .jbm
   of its base name (so a world saved with its bitmaps reads them back). A bitmap that cannot be
   loaded leaves its polygons their colour (bitmap handle NULL, bitmap name kept) and is named
   once in error.log; the world loads all the same, and the load's last report, which
   Drovik_engine_get_last_error gives, is "engine_digest_worlds: init_bitmaps_table failed\n"
   unless a later one follows. Each load reads its bitmaps from its own bitmaps folder with its
   own power-of-two rounding: a bitmap loaded before is used again only when it is the same file,
   unchanged, with the same transparent index and rounding. So across a load a bitmap handle
   stays valid only when the new world uses that bitmap again; the load unloads every other
   bitmap. A viewer load of any but a .drovik world keeps its BSP trees in <world>.bsp beside the
   file (written, and read again while the geometry is the same). ---- */

/* Load flags of Drovik_engine_load_world: OR-ed together. */
#define DROVIK_LOAD_VIEWER_MODE 0                 /* none of the flags: a viewer-mode world */
#define DROVIK_LOAD_KEYBOARD_NAVIGATION 0x1       /* viewer mode: each render moves the current camera and the player object by the keys (plat_key_event) */
#define DROVIK_LOAD_EDITOR_MODE 0x4               /* editor mode: one flat list of editable polygons, no BSP trees, nothing moves */
#define DROVIK_LOAD_ZBUFFER_OFF 0x8               /* viewer mode without the z-buffer; every module gets a BSP tree */
#define DROVIK_LOAD_POWER_OF_TWO_UP 0x10          /* bitmap sides rounded up to powers of two (they always are: nearest by default) */
#define DROVIK_LOAD_POWER_OF_TWO_NEAREST 0x20     /* ... to the nearer power of two; 0x40 wins over 0x10, 0x10 over 0x20 */
#define DROVIK_LOAD_POWER_OF_TWO_DOWN 0x40        /* ... rounded down */
#define DROVIK_LOAD_MIPMAPS_SHARP 0x80            /* resampled bitmap levels, level bias -1, factor 0.5 */
#define DROVIK_LOAD_MIPMAPS_SOFT 0x200            /* ... bias 1, factor 2; 0x400 wins over 0x80, 0x80 over 0x200 */
#define DROVIK_LOAD_MIPMAPS_PLAIN 0x400           /* ... bias 0, factor 1 */
#define DROVIK_LOAD_GREY_POINTS 0x800             /* points of bitmap polygons coloured grey 146; their brightness stays the file's */
#define DROVIK_LOAD_DARK_GREY_POINTS 0x1000       /* ... grey 116 (wins over 0x800) */
#define DROVIK_LOAD_BSP_FOR_ALL_MODULES 0x2000    /* BSP trees for the modules of objects too */
#define DROVIK_LOAD_NO_BSP_FOR_MAIN 0x4000        /* no BSP tree for the main module */
#define DROVIK_LOAD_READ_ONLY_BITMAPS 0x8000      /* nothing is written into the bitmaps folder (no shade caches) */
#define DROVIK_LOAD_NO_BITMAPS 0x10000            /* bitmaps are not loaded; polygons keep their colours */

/* Save flags of Drovik_engine_save and Drovik_utilities_convert_3d_formats: OR-ed together. Text
   worlds honour all but 0x800; binary worlds 0x01, 0x04, 0x08, 0x10, 0x40, 0x200 and 0x800; .x
   files 0x04, 0x08 and 0x10 (their bitmaps go beside the file); raw files none. Text and binary
   worlds put their bitmaps in a "bitmaps" folder beside the file. */
#define DROVIK_SAVE_ALL 0                         /* every camera, track, background, light and animation, no bitmap files */
#define DROVIK_SAVE_MARKED_ONLY 0x01              /* only the cameras, tracks, backgrounds, lights and animations marked to be saved (their save flags) */
#define DROVIK_SAVE_STRIP_DIRECTORIES 0x02        /* text worlds: bitmap names without their folder (also with 0x04, 0x08, 0x10) */
#define DROVIK_SAVE_BITMAPS_JPEG 0x04             /* write the bitmaps the saved polygons, animations and backgrounds use as .jpg */
#define DROVIK_SAVE_BITMAPS_BMP 0x08              /* ... as 8-bit .bmp */
#define DROVIK_SAVE_BITMAPS_ENGINE 0x10           /* ... as .jbm with its .clr palette */
#define DROVIK_SAVE_KEEP_PART_FILES 0x20          /* text worlds: one file per group, tied by include lines */
#define DROVIK_SAVE_GROUP_ITEMS_ONLY 0x40         /* no cameras, tracks, backgrounds or lights (text: nor atmosphere and sounds); only the animations the group uses */
#define DROVIK_SAVE_DYNAMIC_MODULES 0x80          /* text worlds: one module per group that carries object values */
#define DROVIK_SAVE_BITMAPS_BY_KIND 0x200         /* opaque bitmaps as .jpg, transparent ones as .bmp */
#define DROVIK_SAVE_BSP_TREES 0x800               /* binary worlds saved in editor mode: build and store the BSP trees */

#define DROVIK_FORMAT_COUNT 6 /* rows of the supported-format arrays */

DROVIK_API int Drovik_engine_load_world(const char* world_file, const char* world_folder, const char* bitmaps_folder, int flags); /* DROVIK_LOAD_* flags; closes the old world and every handle of it (bitmaps: see above); NULL file: an empty world; 0 / -1 (no world then); Drovik_engine_get_last_error is "" after a load that reported nothing, else its last report (missing bitmaps: see above) */
DROVIK_API int Drovik_engine_is_engine_empty(void); /* 1 while no world is loaded */
DROVIK_API int Drovik_engine_is_editor_mode(void); /* the editor-mode flag, 0 without a world */
DROVIK_API int Drovik_engine_save(const char* file_name, DROVIK_HANDLE group, int save_flags); /* needs a world; DROVIK_SAVE_* flags; by the extension "wld", "drovik", "x" or "raw" (case-sensitive here; no extension is refused by the writer); viewer mode saves only ".drovik"; group NULL = the whole world; 0 / -1 */
DROVIK_API const char** Drovik_engine_get_supported_formats_extensions_array(int* count); /* six extensions, count := 6 */
DROVIK_API const char** Drovik_engine_get_supported_formats_names_array(int* count); /* six format names, row for row */
DROVIK_API int Drovik_engine_close(void); /* the log window's "Exiting" progress for about a second (100 steps of 10 ms), then the library shuts down; 0 */

/* What Drovik_camera_save fills and Drovik_camera_recreate / Drovik_camera_set_values read
   (216 bytes; 4 bytes of padding after the first field); lengths in world units. */
typedef struct DROVIK_CAMERA_VALUES {
    int own_culling_depth; /* 1: nothing farther than culling_depth is drawn */
    double culling_depth;
    double distance_from_eye;
    int width, height;    /* frame pixels */
    double field_of_view; /* degrees */
    double location[3];
    double x_axis[3], y_axis[3], z_axis[3];
    double speed[3];      /* world units a second */
    double absolute_speed;
    double force[3];
    double friction, elasticity, max_speed;
} DROVIK_CAMERA_VALUES;

/* ---- Camera family: angles in degrees unless the name ends in _radians; sizes in frame pixels
   (each render sizes the camera to its frame); speeds in world units a second. Cameras move in
   viewer-mode renders by their chase type only; of the motion values only the absolute speed
   is used (along a track), the others are kept and saved; a camera's first track step after a
   load moves nothing (no time has passed yet). A failed camera check returns 0, 0.0 or NULL
   unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_camera_get_first_camera(void);
DROVIK_API DROVIK_HANDLE Drovik_camera_get_default_camera(void); /* the same as the first camera */
DROVIK_API DROVIK_HANDLE Drovik_camera_get_next_camera(DROVIK_HANDLE camera);
DROVIK_API DROVIK_HANDLE Drovik_camera_get_using_name(const char* name);
DROVIK_API DROVIK_HANDLE Drovik_camera_get_current(void); /* the camera of the last render or Drovik_camera_set_current */
DROVIK_API int Drovik_camera_get_width(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_get_height(DROVIK_HANDLE camera); /* checks under the name Drovik_camera_get_width */
DROVIK_API DROVIK_HANDLE Drovik_camera_create(const char* name); /* needs a world; 300 x 300, 90 degrees, at the origin looking along -x, name made unique */
DROVIK_API int Drovik_camera_save(DROVIK_HANDLE camera, DROVIK_CAMERA_VALUES* values); /* fills the record; 0 / -1 */
DROVIK_API DROVIK_HANDLE Drovik_camera_recreate(const char* name, const DROVIK_CAMERA_VALUES* values); /* a new camera from a record, appended to the list; NULL for a NULL record */
DROVIK_API int Drovik_camera_set_values(DROVIK_HANDLE camera, const DROVIK_CAMERA_VALUES* values); /* applies a record; nonzero / 0 */
DROVIK_API int Drovik_camera_delete(DROVIK_HANDLE camera); /* also clears every link to it; 0 / -1 */
DROVIK_API void Drovik_camera_delete_all(void); /* frees every camera and every link to them */
DROVIK_API const char* Drovik_camera_get_name(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_name(DROVIK_HANDLE camera, const char* name); /* not made unique; -1 when refused, also for a NULL or empty name */
DROVIK_API int Drovik_camera_set_save_flag(DROVIK_HANDLE camera, int flag); /* saved with DROVIK_SAVE_MARKED_ONLY when 1; returns the flag */
DROVIK_API int Drovik_camera_get_save_flag(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_location(DROVIK_HANDLE camera, double x, double y, double z);
DROVIK_API int Drovik_camera_get_location(DROVIK_HANDLE camera, double* x, double* y, double* z); /* NULL out-pointers are skipped */
DROVIK_API int Drovik_camera_set_direction(DROVIK_HANDLE camera, double x, double y, double z); /* 0 / -1 */
DROVIK_API int Drovik_camera_get_direction(DROVIK_HANDLE camera, double* x, double* y, double* z); /* NULL out-pointers are skipped */
DROVIK_API int Drovik_camera_set_axis_system(DROVIK_HANDLE camera, const double x_axis[3], const double y_axis[3], const double z_axis[3]); /* unit x, y, z axes (the camera looks along -x); -1 when refused, also for axes that make no axis system */
DROVIK_API int Drovik_camera_get_axis_system(DROVIK_HANDLE camera, double x_axis[3], double y_axis[3], double z_axis[3]); /* 0 / -1 */
DROVIK_API int Drovik_camera_point_at(DROVIK_HANDLE camera, double x, double y, double z); /* checks under the name Drovik_camera_set_direction; -1 when refused */
DROVIK_API int Drovik_camera_move(DROVIK_HANDLE camera, int space_flag, double dx, double dy, double dz); /* DROVIK_SPACE_WORLD or DROVIK_SPACE_CAMERA; anything else refused with a box; 0, -1 when refused */
DROVIK_API double Drovik_camera_set_tilt(DROVIK_HANDLE camera, double tilt); /* degrees the view rises above the horizontal, clamped to [-90, 90]; keeps head and bank; the tilt read back */
DROVIK_API double Drovik_camera_get_tilt(DROVIK_HANDLE camera); /* checks under the name Drovik_camera_set_tilt */
DROVIK_API double Drovik_camera_modify_tilt(DROVIK_HANDLE camera, double delta);
DROVIK_API double Drovik_camera_set_bank(DROVIK_HANDLE camera, double bank); /* degrees of roll about the view from upright (y axis level), positive lowers the right edge; modulo 360; keeps head and tilt; the bank read back */
DROVIK_API double Drovik_camera_get_bank(DROVIK_HANDLE camera); /* in [-90, 270); 0 while the view is straight up or down */
DROVIK_API double Drovik_camera_modify_bank(DROVIK_HANDLE camera, double delta);
DROVIK_API double Drovik_camera_set_head_angle(DROVIK_HANDLE camera, double angle); /* degrees of the view's horizontal part, counter-clockwise from -x (90: along -y); keeps tilt and bank; returns the argument */
DROVIK_API double Drovik_camera_get_head_angle(DROVIK_HANDLE camera); /* in (-180, 180]; straight up or down, where the view has no heading, the turn about the vertical (a bank set there too) reads as head; checks under the name Drovik_camera_set_head_angle */
DROVIK_API double Drovik_camera_modify_head_angle(DROVIK_HANDLE camera, double delta);
DROVIK_API int Drovik_camera_rotate_x(DROVIK_HANDLE camera, double degrees, int space_flag); /* DROVIK_SPACE_CAMERA: about the camera's own x axis; any other: about the world's x axis through the camera; 0 / -1 */
DROVIK_API int Drovik_camera_rotate_y(DROVIK_HANDLE camera, double degrees, int space_flag); /* 0 / -1 */
DROVIK_API int Drovik_camera_rotate_z(DROVIK_HANDLE camera, double degrees, int space_flag); /* 0 / -1 */
DROVIK_API int Drovik_camera_rotate_x_radians(DROVIK_HANDLE camera, double radians, int space_flag); /* 0 / -1 */
DROVIK_API int Drovik_camera_rotate_y_radians(DROVIK_HANDLE camera, double radians, int space_flag); /* 0 / -1 */
DROVIK_API int Drovik_camera_rotate_z_radians(DROVIK_HANDLE camera, double radians, int space_flag); /* 0 / -1 */
DROVIK_API int Drovik_camera_convert_point_to_world_space(DROVIK_HANDLE camera, const double in[3], double out[3]); /* 0 / -1 */
DROVIK_API int Drovik_camera_convert_point_to_camera_space(DROVIK_HANDLE camera, const double in[3], double out[3]); /* 0 / -1 */
DROVIK_API double Drovik_camera_set_zoom(DROVIK_HANDLE camera, double field_of_view); /* the field of view in degrees, in (0, 180), across the frame's width (the height sees as many degrees per pixel); returns the argument */
DROVIK_API double Drovik_camera_get_zoom(DROVIK_HANDLE camera);
DROVIK_API double Drovik_camera_modify_zoom(DROVIK_HANDLE camera, double delta);
DROVIK_API double Drovik_camera_set_focus(DROVIK_HANDLE camera, double value); /* not working yet: a box, 0.0 */
DROVIK_API double Drovik_camera_modify_focus(DROVIK_HANDLE camera, double value); /* not working yet: a box, 0.0 */
DROVIK_API int Drovik_camera_set_distance_from_eye(DROVIK_HANDLE camera, double distance); /* the near distance, above 0 */
DROVIK_API double Drovik_camera_get_distance_from_eye(DROVIK_HANDLE camera); /* -1.0 when refused, also on a failed check */
DROVIK_API int Drovik_camera_set_perspective_projection(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_parallel_projection(DROVIK_HANDLE camera, int width, int height); /* world units the view spans; a side below 1 follows the frame's proportions */
DROVIK_API int Drovik_camera_get_parallel_projection_width(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_get_parallel_projection_height(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_is_perspective_projection(DROVIK_HANDLE camera);
DROVIK_API const char* Drovik_camera_get_track_name(DROVIK_HANDLE camera);
DROVIK_API DROVIK_HANDLE Drovik_camera_get_track_handle(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_track(DROVIK_HANDLE camera, DROVIK_HANDLE track_handle); /* NULL clears the track; 0 / -1; 0 on a failed camera check, -1 on a failed track check */
DROVIK_API int Drovik_camera_get_track_offset(DROVIK_HANDLE camera, double offset[3]); /* 0 / -1 */
DROVIK_API int Drovik_camera_set_track_offset(DROVIK_HANDLE camera, const double offset[3]); /* 0 / -1 */
DROVIK_API int Drovik_camera_get_next_point_on_track(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_next_point_on_track(DROVIK_HANDLE camera, int index); /* clamped to the points; 0; -1 when refused, also for an index out of range (kept clamped) or without a track */
DROVIK_API int Drovik_camera_set_name_to_chase(DROVIK_HANDLE camera, const char* name);
DROVIK_API const char* Drovik_camera_get_name_to_chase(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_object_to_chase(DROVIK_HANDLE camera, DROVIK_HANDLE object_handle); /* viewer mode (editor mode: name the target with Drovik_camera_set_name_to_chase); clears the other chase links */
DROVIK_API int Drovik_camera_set_camera_to_chase(DROVIK_HANDLE camera, DROVIK_HANDLE target_handle); /* viewer mode only; clears the other chase links */
DROVIK_API int Drovik_camera_set_group_to_chase(DROVIK_HANDLE camera, DROVIK_HANDLE group_handle); /* viewer mode only; a NULL group is refused */
DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_object(DROVIK_HANDLE camera); /* viewer mode only */
DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_camera(DROVIK_HANDLE camera); /* viewer mode only */
DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_group(DROVIK_HANDLE camera); /* viewer mode only */
DROVIK_API int Drovik_camera_get_chase_offset(DROVIK_HANDLE camera, double offset[3]); /* along the camera's own axes; 0 / -1 */
DROVIK_API int Drovik_camera_set_chase_offset(DROVIK_HANDLE camera, const double offset[3]); /* 0 / -1 */
DROVIK_API double Drovik_camera_get_chase_softness(DROVIK_HANDLE camera);
DROVIK_API double Drovik_camera_set_chase_softness(DROVIK_HANDLE camera, double softness); /* the share of the way to the target taken each frame by CHASE_FLEXIBLE, the blend toward the target's axes of CHASE_PRECISE and of the direction along a track; clamped to [0, 1]; CHASE_LOCATION does not use it */
DROVIK_API int Drovik_camera_get_chase_type(DROVIK_HANDLE camera); /* DROVIK_NO_CHASE, DROVIK_CHASE_* */
DROVIK_API int Drovik_camera_set_chase_distance(DROVIK_HANDLE camera, double distance);
DROVIK_API double Drovik_camera_get_chase_distance(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_get_speed(DROVIK_HANDLE camera, double speed[3]);
DROVIK_API int Drovik_camera_set_speed(DROVIK_HANDLE camera, const double speed[3]); /* 0 / -1 */
DROVIK_API double Drovik_camera_get_absolute_speed(DROVIK_HANDLE camera);
DROVIK_API double Drovik_camera_set_absolute_speed(DROVIK_HANDLE camera, double speed); /* keeps the velocity's direction ((1, 0, 0) when at rest) */
DROVIK_API int Drovik_camera_get_force(DROVIK_HANDLE camera, double force[3]);
DROVIK_API int Drovik_camera_set_force(DROVIK_HANDLE camera, const double force[3]); /* 0 / -1 */
DROVIK_API double Drovik_camera_get_max_speed(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_max_speed(DROVIK_HANDLE camera, double value);
DROVIK_API double Drovik_camera_get_friction(DROVIK_HANDLE camera);
DROVIK_API double Drovik_camera_set_friction(DROVIK_HANDLE camera, double value); /* at most 1 */
DROVIK_API double Drovik_camera_get_elasticity(DROVIK_HANDLE camera);
DROVIK_API int Drovik_camera_set_elasticity(DROVIK_HANDLE camera, double value);

/* ---- Windows and surfaces: a window argument or result is a platform window, a frame is a
   16-bit RGB565 top-down surface. These platform functions (C linkage, in the platform library,
   not in libdrovik.so) let a C program hand the engine a window and read its frames. ---- */
#include <stdint.h>
typedef struct plat_window* DROVIK_WINDOW;
typedef struct plat_surface* DROVIK_SURFACE; /* opaque */
DROVIK_EXTERN_C DROVIK_WINDOW plat_window_create_memory(int width, int height); /* headless window keeping its last frame; NULL for a size outside 0..16384 */
DROVIK_EXTERN_C void plat_window_destroy(DROVIK_WINDOW window);
DROVIK_EXTERN_C void plat_window_client_size(const struct plat_window* window, int* width, int* height);
DROVIK_EXTERN_C uint16_t plat_window_pixel(const struct plat_window* window, int x, int y); /* 0 outside */
DROVIK_EXTERN_C void plat_window_minimize(DROVIK_WINDOW window);
DROVIK_EXTERN_C void plat_window_restore(DROVIK_WINDOW window);
DROVIK_EXTERN_C int plat_surface_width(const struct plat_surface* surface);
DROVIK_EXTERN_C int plat_surface_height(const struct plat_surface* surface);
DROVIK_EXTERN_C int plat_surface_pitch(const struct plat_surface* surface); /* row length in pixels, even */
DROVIK_EXTERN_C uint16_t* plat_surface_bits(const struct plat_surface* surface); /* top-down rows */

/* ---- Engine family: rendering a frame. Times in milliseconds; window NULL = the default
   rendering window, camera NULL = the default camera. The frame has about the picture quality's
   pixel count (the window's size when that is smaller) and is shown stretched to the window. ---- */

/* Process priority classes and thread priorities of Drovik_engine_set_thread_priority (the
   values Windows gives them); class 0 leaves the process as it is. */
#define DROVIK_PRIORITY_CLASS_NORMAL 0x20
#define DROVIK_PRIORITY_CLASS_IDLE 0x40
#define DROVIK_PRIORITY_CLASS_HIGH 0x80
#define DROVIK_PRIORITY_CLASS_REALTIME 0x100
#define DROVIK_THREAD_PRIORITY_IDLE (-15)
#define DROVIK_THREAD_PRIORITY_LOWEST (-2)
#define DROVIK_THREAD_PRIORITY_BELOW_NORMAL (-1)
#define DROVIK_THREAD_PRIORITY_NORMAL 0
#define DROVIK_THREAD_PRIORITY_ABOVE_NORMAL 1
#define DROVIK_THREAD_PRIORITY_HIGHEST 2
#define DROVIK_THREAD_PRIORITY_TIME_CRITICAL 15

DROVIK_API int Drovik_engine_render(DROVIK_WINDOW window, DROVIK_HANDLE camera); /* viewer mode moves objects and cameras first; lights, draws and presents one frame; 0, -1 without a world (no box), for a window that is gone or a failed camera check */
DROVIK_API DROVIK_SURFACE Drovik_engine_render_on_bitmap(DROVIK_WINDOW window, DROVIK_HANDLE camera); /* draws without presenting; the frame's surface, NULL on failure */
DROVIK_API DROVIK_SURFACE Drovik_engine_render_on_dc(DROVIK_WINDOW window, DROVIK_HANDLE camera); /* as render_on_bitmap; with the 3D card its back buffer */
DROVIK_API DROVIK_SURFACE Drovik_engine_render_on_memCDC(DROVIK_WINDOW window, DROVIK_HANDLE camera); /* as render_on_bitmap; with the 3D card a copy of its back buffer */
DROVIK_API int Drovik_engine_bitblt(void); /* presents the last frame */
DROVIK_API int Drovik_engine_copy_image_from_dc_to_screen(void); /* the same as Drovik_engine_bitblt */
DROVIK_API int Drovik_engine_set_thread_priority(int thread_priority, int priority_class); /* DROVIK_THREAD_PRIORITY_*, DROVIK_PRIORITY_CLASS_*: applied while a frame draws, normal again after it; returns the class */
DROVIK_API int Drovik_engine_show_frames_per_second_rate(int on); /* 1 / 0: the 3D card's overlay; returns the value */
DROVIK_API void Drovik_engine_set_group_to_render(DROVIK_HANDLE group); /* only this group's polygons are drawn; NULL = the whole world; a group that is ungrouped or deleted stops being the one drawn */
DROVIK_API int Drovik_engine_get_picture_quality(void); /* the pixel count a frame aims at, 200000 at start */
DROVIK_API void Drovik_engine_set_picture_quality(int pixel_count); /* needs a world */
DROVIK_API int Drovik_engine_increase_picture_quality(void); /* needs a world; x1.1; -1 with a beep at the window's own size */
DROVIK_API int Drovik_engine_decrease_picture_quality(void); /* needs a world; x0.9, at least 4 (a beep there) */
DROVIK_API int Drovik_engine_set_automatic_quality_control(DROVIK_WINDOW window, DROVIK_HANDLE camera); /* with more window pixels than the quality: four renders, two at the window's pixel count; 1 when it is kept (its frame cost at most 4/3 of the old), else 0 */
DROVIK_API int Drovik_engine_get_last_program_cycle_time(void); /* ms between the last two renders, 0 after the first */
DROVIK_API int Drovik_engine_get_last_render_execution_time(void); /* ms the last render took */
DROVIK_API int Drovik_engine_get_average_program_cycle_time(void); /* microseconds, profiler chunk "Program cycle" */
DROVIK_API int Drovik_engine_get_average_render_execution_time(void); /* microseconds, profiler chunk "Drovik_engine_render" */
DROVIK_API double Drovik_engine_get_computer_speed_factor(void); /* last render time x 0.01; 1.0 until a cycle time is known */
DROVIK_API int Drovik_engine_set_maximum_rendering_time(int ms); /* the frame's time budget in ms, kept when not negative; returns the argument */
DROVIK_API int Drovik_engine_set_minimum_rendering_time(int ms); /* likewise */
DROVIK_API int Drovik_engine_get_maximum_rendering_time(void);
DROVIK_API int Drovik_engine_get_minimum_rendering_time(void);
DROVIK_API DROVIK_WINDOW Drovik_engine_get_default_rendering_window_hwnd(void); /* made once, shown */
DROVIK_API int Drovik_engine_maximize_default_rendering_window(void);
DROVIK_API void Drovik_engine_minimize_default_rendering_window(void); /* hides it */
DROVIK_API int Drovik_engine_set_default_rendering_window_title(const char* title);
DROVIK_API int Drovik_engine_set_default_rendering_window_size(int x, int y, int width, int height); /* the client size in pixels, the window moved to (x, y) on the screen */
/* ---- 3D animation family: the vertex-animated models (MD2) loaded with a world or an object;
   a failed 3D animation check returns 0 or NULL unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_first(void);
DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_next(DROVIK_HANDLE animation); /* checks under the name Drovik_3D_animation_get_next_anim3d */
DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_using_name(const char* name); /* letter case ignored */
DROVIK_API const char* Drovik_3D_animation_get_name(DROVIK_HANDLE animation); /* the model's file name, made unique */
DROVIK_API int Drovik_3D_animation_delete(DROVIK_HANDLE animation); /* with its sequences; objects playing it keep their last frame; 0 / -1 */
DROVIK_API void Drovik_3D_animation_delete_all(void);

/* ---- 3D sequence family: named runs of model frames (steps) with a duration in ms each;
   positions count steps; a failed check returns 0 or NULL unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_first(DROVIK_HANDLE animation);
DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_next(DROVIK_HANDLE sequence); /* checks under the name Drovik_3D_sequence_get_next_seq3d */
DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_using_name(DROVIK_HANDLE animation, const char* name); /* checks under the name Drovik_3D_sequence_delete_all */
DROVIK_API const char* Drovik_3D_sequence_get_name(DROVIK_HANDLE sequence);
DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_duplicate(DROVIK_HANDLE animation, DROVIK_HANDLE sequence, const char* name); /* a copy on the animation's list, name made unique; NULL on failure */
DROVIK_API int Drovik_3D_sequence_delete(DROVIK_HANDLE animation, DROVIK_HANDLE sequence); /* 0; -1 when refused, also for a sequence not in the animation; checks under the name Drovik_3D_sequence_delete_all */
DROVIK_API void Drovik_3D_sequence_delete_all(DROVIK_HANDLE animation);
DROVIK_API double Drovik_3D_sequence_get_speed(DROVIK_HANDLE sequence); /* the factor on every frame's duration: 1 as loaded, 2 plays at half speed; checks under the name Drovik_3D_sequence_get_next_seq3d */
DROVIK_API int Drovik_3D_sequence_set_speed(DROVIK_HANDLE sequence, double speed); /* the position is kept; a negative speed is ignored; 0; -1 when refused (logged), also for a speed that makes the whole sequence last past an int of ms */
DROVIK_API int Drovik_3D_sequence_get_number_of_frames(DROVIK_HANDLE sequence);
DROVIK_API int Drovik_3D_sequence_get_frame_duration(DROVIK_HANDLE sequence, int index); /* -1 when refused, also for an index out of range and on a failed check */
DROVIK_API int Drovik_3D_sequence_set_frame_duration(DROVIK_HANDLE sequence, int index, int duration); /* 0 / -1 (also when the whole sequence would last past an int of ms); checks under the name Drovik_3D_sequence_get_frame_duration; -1 on a failed check */
DROVIK_API int Drovik_3D_sequence_is_cyclic(DROVIK_HANDLE sequence);
DROVIK_API int Drovik_3D_sequence_set_cyclic(DROVIK_HANDLE sequence, int yes_no); /* the flag; checks under the name Drovik_3D_sequence_is_cyclic */
DROVIK_API int Drovik_3D_sequence_set_current_frame(DROVIK_HANDLE sequence, double position); /* position in frames (a fraction between two); 0; -1 when refused, also for a position outside [0, frames]; 0 on a failed check */
DROVIK_API double Drovik_3D_sequence_get_current_frame(DROVIK_HANDLE sequence); /* the position now */
DROVIK_API int Drovik_3D_sequence_pause(DROVIK_HANDLE sequence);
DROVIK_API int Drovik_3D_sequence_play(DROVIK_HANDLE sequence); /* on from the stored position, laps kept; 0 */
DROVIK_API int Drovik_3D_sequence_is_paused(DROVIK_HANDLE sequence);
DROVIK_API int Drovik_3D_sequence_backwards_play(DROVIK_HANDLE sequence, int yes_no); /* a change mirrors the position: p' = frames - p; 0 */
DROVIK_API int Drovik_3D_sequence_is_backwards(DROVIK_HANDLE sequence);
DROVIK_API int Drovik_3D_sequence_get_number_of_laps(DROVIK_HANDLE sequence); /* checks under the name Drovik_3D_sequence_is_backwards */

/* ---- Point family: one point of a polygon. A failed check returns 0, 0.0 or NULL: 0 is also the
   success answer of every int export here. A NULL array or a number that is not finite answers
   -1. ---- */
DROVIK_API DROVIK_HANDLE Drovik_point_get_next_point(DROVIK_HANDLE point); /* NULL after the polygon's last point */
DROVIK_API int Drovik_point_get_xyz(DROVIK_HANDLE point, double xyz[3]); /* 0, -1 for a NULL array; 0 also on a failed check */
DROVIK_API int Drovik_point_set_xyz(DROVIK_HANDLE point, const double xyz[3]); /* the point only; the polygon is not recomputed; 0, -1 when refused; 0 also on a failed check */
DROVIK_API int Drovik_point_get_bitmap_xy(DROVIK_HANDLE point, double xy[2]); /* texture position in bitmap pixels; 0, -1 for a NULL array; 0 also on a failed check */
DROVIK_API int Drovik_point_set_bitmap_xy(DROVIK_HANDLE point, DROVIK_HANDLE polygon, const double xy[2]); /* the polygon's drawer is chosen again; 0, -1 when refused; 0 also on a failed point or polygon check; checks under the name "Drovik_point_set_bitmap_xy " (trailing blank) */
DROVIK_API int Drovik_point_get_rgb(DROVIK_HANDLE point, unsigned char rgb[3]); /* 0, -1 for a NULL array; 0 also on a failed check */
DROVIK_API int Drovik_point_set_rgb(DROVIK_HANDLE point, DROVIK_HANDLE unused, const unsigned char rgb[3]); /* 0, -1 for a NULL array; 0 also on a failed check */
DROVIK_API double Drovik_point_get_brightness(DROVIK_HANDLE point); /* percent: 0 darkest, 100 the colour itself, 400 brightest */
DROVIK_API int Drovik_point_set_brightness(DROVIK_HANDLE point, double intensity); /* percent as above, kept to the nearest of 32 shade steps; 0, -1 when refused; 0 also on a failed check */

/* ---- Entity family: any handle. ---- */
DROVIK_API int Drovik_entity_get_name(DROVIK_HANDLE entity, char* buffer, int buffer_size); /* at most size - 1 characters, zero-filled; the count copied, 0 for an unnamed kind; buffer_size trusted */

/* ---- Object family, 3D animations: a failed object check returns 0 or NULL unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_object_get_3D_animation(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_set_3D_animation(DROVIK_HANDLE object, DROVIK_HANDLE animation); /* polygons of frame 0 replace the object's, first sequence played; 0 / -1; -1 on a failed check */
DROVIK_API int Drovik_object_set_3D_sequence(DROVIK_HANDLE object, DROVIK_HANDLE sequence, int transition_ms); /* 0 switches at once; 0 / -1 (a negative time, or a transition past an int of ms); -1 on a failed check */
DROVIK_API int Drovik_object_replace_3D_sequence_when_finished(DROVIK_HANDLE object, DROVIK_HANDLE sequence, int transition_ms); /* follows the current one at its end; the time; checks under the name Drovik_object_set_3D_sequence */
DROVIK_API DROVIK_HANDLE Drovik_object_get_3D_sequence(DROVIK_HANDLE object); /* checks under the name Drovik_object_set_3D_sequence */
/* ---- Light family: vectors are arrays of three doubles, colours three bytes red, green, blue.
   Lights colour the points of their entity only while the 3D card is in use. A refused call (a
   failed light check too) returns 0, 0.0 or NULL unless noted; NULL vector, colour and out
   arguments are never touched and give that value. ---- */

/* Light types (Drovik_light_set_type_of_light), OR-ed, with their keywords in world files. */
#define DROVIK_LIGHT_DIRECTIONAL 0x01                 /* "LIGHT_DIRECTIONAL": along its direction, not from its location */
#define DROVIK_LIGHT_EFFECTED_BY_DISTANCE_LINEAR 0x02 /* "LIGHT_EFFECTED_BY_DISTANCE_LINEAR": fades linearly to nothing at the reach */
#define DROVIK_LIGHT_EFFECTED_BY_DISTANCE_SQUARE 0x04 /* "LIGHT_EFFECTED_BY_DISTANCE_SQUARE": by the squared distance to nothing at the reach */
#define DROVIK_LIGHT_AMBIENT 0x08                     /* "LIGHT_AMBIENT" */
#define DROVIK_LIGHT_DIFFUSE 0x10                     /* "LIGHT_DIFFUSE" */
#define DROVIK_LIGHT_SPECULAR 0x20                    /* "LIGHT_SPECULAR" */
#define DROVIK_LIGHT_DEFAULT 0x3A                     /* "LIGHT_DEFAULT": linear, ambient, diffuse and specular; a new light's type */
#define DROVIK_LIGHT_DEFAULT_POINTED_LIGHT 0x3B       /* "LIGHT_DEFAULT_POINTED_LIGHT": the default, directional */

/* Light operations (Drovik_light_activate and Drovik_light_activate_before_each_render). */
#define DROVIK_LIGHT_SET 0      /* "LIGHT_SET": the points are set black first, then lit */
#define DROVIK_LIGHT_ADD 1      /* "LIGHT_ADD": the light's colour added to the points' */
#define DROVIK_LIGHT_SUBTRACT 2 /* "LIGHT_SUBTRACT": taken away from them */

DROVIK_API DROVIK_HANDLE Drovik_light_create(const char* name, const double location[3]); /* name made unique */
DROVIK_API void Drovik_light_delete(DROVIK_HANDLE light);
DROVIK_API void Drovik_light_delete_all(void);
DROVIK_API DROVIK_HANDLE Drovik_light_get_using_name(const char* name);
DROVIK_API DROVIK_HANDLE Drovik_light_get_first_light(void);
DROVIK_API DROVIK_HANDLE Drovik_light_get_next_light(DROVIK_HANDLE light);
DROVIK_API int Drovik_light_set_location(DROVIK_HANDLE light, const double location[3]); /* 1 */
DROVIK_API int Drovik_light_get_location(DROVIK_HANDLE light, double location[3]); /* 1 */
DROVIK_API int Drovik_light_set_direction(DROVIK_HANDLE light, const double direction[3]); /* normalised; zero becomes (1, 0, 0); 1 */
DROVIK_API int Drovik_light_get_direction(DROVIK_HANDLE light, double direction[3]); /* 1 */
DROVIK_API int Drovik_light_point_at(DROVIK_HANDLE light, const double target[3]); /* 1 */
DROVIK_API int Drovik_light_set_color(DROVIK_HANDLE light, const unsigned char rgb[3]); /* 1 */
DROVIK_API unsigned char* Drovik_light_get_color(DROVIK_HANDLE light, unsigned char rgb[3]); /* fills and returns rgb */
DROVIK_API DROVIK_HANDLE Drovik_light_set_type_of_light(DROVIK_HANDLE light, int type); /* DROVIK_LIGHT_* type flags; returns the light */
DROVIK_API int Drovik_light_get_type_of_light(DROVIK_HANDLE light);
DROVIK_API int Drovik_light_set_ray_tracing(DROVIK_HANDLE light, int yes_no); /* returns the flag */
DROVIK_API int Drovik_light_is_ray_tracing(DROVIK_HANDLE light);
DROVIK_API double Drovik_light_set_distance_reach(DROVIK_HANDLE light, double reach); /* world units; -1 unlimited, 0 no diffuse or specular light; returns the reach; 0.0 also when refused */
DROVIK_API double Drovik_light_get_distance_reach(DROVIK_HANDLE light);
DROVIK_API DROVIK_HANDLE Drovik_light_set_ambient(DROVIK_HANDLE light, double value); /* a factor, 1 at creation; returns the light */
DROVIK_API DROVIK_HANDLE Drovik_light_set_diffuse(DROVIK_HANDLE light, double value); /* returns the light */
DROVIK_API DROVIK_HANDLE Drovik_light_set_specular(DROVIK_HANDLE light, double value); /* returns the light */
DROVIK_API double Drovik_light_get_ambient(DROVIK_HANDLE light);
DROVIK_API double Drovik_light_get_diffuse(DROVIK_HANDLE light);
DROVIK_API double Drovik_light_get_specular(DROVIK_HANDLE light);
DROVIK_API double Drovik_light_set_specular_shining(DROVIK_HANDLE light, double value); /* checks under the name Drovik_light_set_type_of_light */
DROVIK_API double Drovik_light_get_specular_shining(DROVIK_HANDLE light); /* checks under the name Drovik_light_set_type_of_light */
DROVIK_API int Drovik_light_set_entity_to_light(DROVIK_HANDLE light, DROVIK_HANDLE entity); /* a group (NULL = the world), object or polygon; 0 / -1; -1 also on a failed check */
DROVIK_API DROVIK_HANDLE Drovik_light_get_entity_to_light(DROVIK_HANDLE light); /* NULL: the whole world */
DROVIK_API void Drovik_light_activate(DROVIK_HANDLE light, int operation); /* DROVIK_LIGHT_SET, _ADD or _SUBTRACT; lights the entity now (3D card only) */
DROVIK_API void Drovik_light_activate_before_each_render(DROVIK_HANDLE light, int yes_no, int operation); /* the operation is applied by every render while yes */
DROVIK_API int Drovik_light_is_activated_before_render(DROVIK_HANDLE light, int* operation); /* the flag; the operation written out */
DROVIK_API void Drovik_light_remove_light(DROVIK_HANDLE light); /* the entity's points get their unlit colours */
DROVIK_API const char* Drovik_light_get_name(DROVIK_HANDLE light);
DROVIK_API void Drovik_light_set_name(DROVIK_HANDLE light, const char* name); /* made unique among the lights */

/* ---- Background family: the sky backgrounds and the current one; brightness in percent (100 the
   bitmap's own colours). A refused call (a failed background check too) returns 0, 0.0 or NULL
   unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_background_create(const char* name, DROVIK_HANDLE bitmap); /* a panorama of the bitmap, name made unique */
DROVIK_API DROVIK_HANDLE Drovik_background_get_handle(const char* name); /* exact letter case */
DROVIK_API DROVIK_HANDLE Drovik_background_get_first_background(void);
DROVIK_API DROVIK_HANDLE Drovik_background_get_next(DROVIK_HANDLE background);
DROVIK_API void Drovik_background_use(DROVIK_HANDLE background); /* NULL: no background */
DROVIK_API DROVIK_HANDLE Drovik_background_get_current_background(void);
DROVIK_API void Drovik_background_set_distance(DROVIK_HANDLE background, double distance); /* horizontal distance of the sky from the camera, 1000000 at creation */
DROVIK_API double Drovik_background_get_distance(DROVIK_HANDLE background);
DROVIK_API void Drovik_background_set_bottom(DROVIK_HANDLE background, double bottom); /* world height (z) of the picture's bottom edge */
DROVIK_API double Drovik_background_get_bottom(DROVIK_HANDLE background); /* checks under the name Drovik_background_set_bottom */
DROVIK_API int Drovik_background_set_bottom_intensity(DROVIK_HANDLE background, double percent); /* the bitmap's bottom row; 0 / -1; -1 also on a failed check */
DROVIK_API double Drovik_background_get_bottom_intensity(DROVIK_HANDLE background);
DROVIK_API int Drovik_background_set_intensity_step(DROVIK_HANDLE background, double step); /* percent added per bitmap row upwards; 0 / -1; -1 also on a failed check */
DROVIK_API double Drovik_background_get_intensity_step(DROVIK_HANDLE background);
DROVIK_API int Drovik_background_set_save_flag(DROVIK_HANDLE background, int yes_no); /* saved with DROVIK_SAVE_MARKED_ONLY when 1; the flag; not 0 or 1: a box, its answer */
DROVIK_API int Drovik_background_get_save_flag(DROVIK_HANDLE background);
DROVIK_API void Drovik_background_set_name(DROVIK_HANDLE background, const char* name); /* copied as given */
DROVIK_API const char* Drovik_background_get_name(DROVIK_HANDLE background);
DROVIK_API void Drovik_background_set_bitmap(DROVIK_HANDLE background, DROVIK_HANDLE bitmap);
DROVIK_API DROVIK_HANDLE Drovik_background_get_bitmap(DROVIK_HANDLE background);
DROVIK_API const char* Drovik_background_get_bitmap_name(DROVIK_HANDLE background);
DROVIK_API void Drovik_background_delete(DROVIK_HANDLE background); /* the current one leaves none current */
DROVIK_API void Drovik_background_delete_all(void);

/* ---- Animation family: texture animations, bitmaps a polygon shows in turn; frame indexes from
   0; frame times in hundredths of a second. A failed animation check returns 0 or NULL unless
   noted. ---- */

/* Views of an animation: one list of frames per side the polygon is seen from. */
#define DROVIK_VIEW_FRONT 1
#define DROVIK_VIEW_FRONT_SIDED 2
#define DROVIK_VIEW_SIDE 3
#define DROVIK_VIEW_BACK_SIDED 4
#define DROVIK_VIEW_BACK 5
DROVIK_API DROVIK_HANDLE Drovik_animation_create(const char* name); /* name made unique; NULL for an empty name */
DROVIK_API DROVIK_HANDLE Drovik_animation_get_handle(const char* name);
DROVIK_API DROVIK_HANDLE Drovik_animation_get_first_animation(void);
DROVIK_API DROVIK_HANDLE Drovik_animation_get_next(DROVIK_HANDLE animation);
DROVIK_API const char* Drovik_animation_get_name(DROVIK_HANDLE animation);
DROVIK_API void Drovik_animation_set_name(DROVIK_HANDLE animation, const char* name); /* made unique; NULL or empty refused */
DROVIK_API int Drovik_animation_add_bitmap(DROVIK_HANDLE animation, int view, DROVIK_HANDLE bitmap, int index); /* view DROVIK_VIEW_*; index < 0 or past the end appends; every view padded to the longest; the frame's index, -1 when refused, also on a failed check */
DROVIK_API int Drovik_animation_remove_bitmap(DROVIK_HANDLE animation, int view, int index); /* 0 / -1 */
DROVIK_API int Drovik_animation_set_bitmap(DROVIK_HANDLE animation, int view, int index, DROVIK_HANDLE bitmap); /* 0 / -1 */
DROVIK_API DROVIK_HANDLE Drovik_animation_get_bitmap(DROVIK_HANDLE animation, int view, int index);
DROVIK_API const char* Drovik_animation_get_frame_bitmap_name(DROVIK_HANDLE animation, int view, int index);
DROVIK_API int Drovik_animation_get_frame_transparent_index(DROVIK_HANDLE animation, int view, int index); /* 0 when absent */
DROVIK_API int Drovik_animation_get_number_of_frames(DROVIK_HANDLE animation); /* checks under the name Drovik_animation_was_animation_created_in_the_last_load */
DROVIK_API int Drovik_animation_get_number_of_bitmaps(DROVIK_HANDLE animation); /* frames over all five views; -1 when refused, also on a failed check */
DROVIK_API int Drovik_animation_get_all_bitmaps(DROVIK_HANDLE animation, DROVIK_HANDLE* bitmaps); /* views 1 to 5; the number written */
DROVIK_API int Drovik_animation_set_times(DROVIK_HANDLE animation, const unsigned int* times, int count); /* the first count frames; 0 / -1; count trusted */
DROVIK_API int Drovik_animation_get_times(DROVIK_HANDLE animation, unsigned int* times, int count); /* 0 / -1; count trusted */
DROVIK_API unsigned int Drovik_animation_get_frame_time(DROVIK_HANDLE animation, int index); /* 0 outside the frames; checks under the name Drovik_animation_get_times */
DROVIK_API int Drovik_animation_set_frame_time(DROVIK_HANDLE animation, int index, unsigned int time); /* 0 / -1; checks under the name Drovik_animation_set_times */
DROVIK_API void Drovik_animation_factor_speed(DROVIK_HANDLE animation, double factor); /* every frame time multiplied (2: half as fast), at least 1; a factor that is not above 0, not finite, or makes a time leave 32 bits is logged and ignored */
DROVIK_API void Drovik_animation_set_speed(DROVIK_HANDLE animation, double speed); /* the times as loaded multiplied by speed (2: half as fast); refused as factor_speed is */
DROVIK_API int Drovik_animation_set_save_flag(DROVIK_HANDLE animation, int yes_no); /* saved with DROVIK_SAVE_MARKED_ONLY when 1; the flag; not 0 or 1: a box, its answer */
DROVIK_API int Drovik_animation_get_save_flag(DROVIK_HANDLE animation);
DROVIK_API int Drovik_animation_is_part_of_the_last_world(DROVIK_HANDLE animation); /* 1 when the last world load made it */
DROVIK_API int Drovik_animation_get_number_of_polygons_with_animation(DROVIK_HANDLE animation); /* checks under the name Drovik_animation_is_part_of_the_last_world */
DROVIK_API DROVIK_HANDLE Drovik_animation_duplicate(DROVIK_HANDLE animation, const char* name); /* same frames and times */
DROVIK_API void Drovik_animation_delete(DROVIK_HANDLE animation); /* its polygons keep showing their current frame */
DROVIK_API void Drovik_animation_delete_all(void);

/* ---- Track family: tracks are arrays of count points, three doubles each (world units), that
   objects and cameras with a DROVIK_CHASE_TRACK* type follow. A failed track check returns 0, 0.0
   or NULL unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_track_create(const char* name, int cyclic, const double* points, int count); /* cyclic: the last point leads back to the first; name made unique; NULL when refused, also for no points; count trusted */
DROVIK_API DROVIK_HANDLE Drovik_track_get_using_name(const char* name);
DROVIK_API DROVIK_HANDLE Drovik_track_get_first_track(void);
DROVIK_API DROVIK_HANDLE Drovik_track_get_next(DROVIK_HANDLE track);
DROVIK_API const char* Drovik_track_get_name(DROVIK_HANDLE track);
DROVIK_API void Drovik_track_set_name(DROVIK_HANDLE track, const char* name); /* not made unique; NULL or empty refused */
DROVIK_API int Drovik_track_is_cyclic(DROVIK_HANDLE track); /* -1 when refused, also on a failed check */
DROVIK_API int Drovik_track_get_number_of_points(DROVIK_HANDLE track);
DROVIK_API const double* Drovik_track_get_points(DROVIK_HANDLE track);
DROVIK_API int Drovik_track_get_point(DROVIK_HANDLE track, int index, double point[3]); /* 0 whatever happens */
DROVIK_API double Drovik_track_get_point_element(DROVIK_HANDLE track, int index, int element); /* element 0-2; 0.0 after a box */
DROVIK_API int Drovik_track_set_points_buffer(DROVIK_HANDLE track, const double* points, int count); /* a copy replaces the points; 0 / -1; count trusted */
DROVIK_API int Drovik_track_set_number_of_points(DROVIK_HANDLE track, int count); /* 0 up to the points held; 0 / -1 */
DROVIK_API int Drovik_track_find_closest_point_on_track(DROVIK_HANDLE track, const double location[3]); /* the index; -1 when refused, also when there is none */
DROVIK_API int Drovik_track_set_save_flag(DROVIK_HANDLE track, int yes_no); /* saved with DROVIK_SAVE_MARKED_ONLY when 1; the flag; not 0 or 1: a box, its answer */
DROVIK_API int Drovik_track_get_save_flag(DROVIK_HANDLE track);
DROVIK_API void Drovik_track_delete(DROVIK_HANDLE track); /* its objects and cameras follow no track */
DROVIK_API void Drovik_track_delete_all(void);

/* ---- Bitmap family: the cached bitmap textures. Sizes in pixels; a loaded bitmap's sides are
   made powers of two as the world's load flags say (the nearer power of two by default). Images
   are one byte per pixel, rows top-down; palettes up to 256 entries of three bytes red, green,
   blue; palette colours are read and set at the normal shade level. A failed bitmap check
   returns 0 or NULL unless noted. ---- */
DROVIK_API DROVIK_HANDLE Drovik_bitmap_load(const char* file_name, int transparent_index); /* a path from the working directory (not the bitmaps folder); without an extension the newest of .jpg, .bmp, .jbm; transparent index -1: none; the cached one when that file is loaded, unchanged, with the same index and rounding; opens an empty editor world first when none is loaded */
DROVIK_API DROVIK_HANDLE Drovik_bitmap_get_handle(const char* name, int transparent_index); /* by file name without folder or extension, any letter case */
DROVIK_API DROVIK_HANDLE Drovik_bitmap_get_first_bitmap(void);
DROVIK_API DROVIK_HANDLE Drovik_bitmap_get_next(DROVIK_HANDLE bitmap);
DROVIK_API DROVIK_HANDLE Drovik_bitmap_resample(DROVIK_HANDLE bitmap, int width, int height); /* a new bitmap; checks under the name Drovik_bitmap_duplicate */
DROVIK_API int Drovik_bitmap_unload(DROVIK_HANDLE bitmap); /* its polygons get their colour; 0 / -1 */
DROVIK_API int Drovik_bitmap_get_number_of_polygons_using_bitmap(DROVIK_HANDLE bitmap);
DROVIK_API const char* Drovik_bitmap_get_name(DROVIK_HANDLE bitmap);
DROVIK_API int Drovik_bitmap_get_width(DROVIK_HANDLE bitmap);
DROVIK_API int Drovik_bitmap_get_height(DROVIK_HANDLE bitmap);
DROVIK_API unsigned char* Drovik_bitmap_get_memory(DROVIK_HANDLE bitmap); /* the first pixel */
DROVIK_API const unsigned char* Drovik_bitmap_get_palette(DROVIK_HANDLE bitmap); /* red, green, blue per entry */
DROVIK_API int Drovik_bitmap_get_palette_size(DROVIK_HANDLE bitmap);
DROVIK_API int Drovik_bitmap_rgb_color_to_index(DROVIK_HANDLE bitmap, int red, int green, int blue); /* the nearest entry (the lower of equals), any int components worked out in full width; the palette size when the transparent colour is nearer; -1 on a failed check */
DROVIK_API int Drovik_bitmap_index_to_rgb(DROVIK_HANDLE bitmap, int index, int* red, int* green, int* blue); /* 0 / -1 (outs 0); checks under the name Drovik_bitmap_rgb_color_to_index; -1 on a failed check */
DROVIK_API int Drovik_bitmap_set_palette_color(DROVIK_HANDLE bitmap, int index, int red, int green, int blue); /* 0 / -1; checks under the name Drovik_bitmap_rgb_color_to_index; -1 on a failed check */
DROVIK_API int Drovik_bitmap_get_transparent_index(DROVIK_HANDLE bitmap); /* -1 for none or a failed check */
DROVIK_API int Drovik_bitmap_get_transparent_rgb(DROVIK_HANDLE bitmap, int* red, int* green, int* blue); /* 0 / -1; -1 on a failed check */
DROVIK_API void Drovik_bitmap_save(DROVIK_HANDLE bitmap, const char* file_name); /* by extension: jpg a JPEG, jbm .jbm and .clr, else a BMP; NULL or "": <its name>.bmp here */
/* ---- Sound family: sounds played through the sound library (libfmod.so, loaded at run time),
   optionally attached to an object, polygon or group and placed in 3D relative to the current
   camera, again by every render. Without the library a warning box is shown once and loads give
   NULL. Sounds are not world entities: they outlive a world load, which detaches them from their
   entities. Only text worlds keep sounds (SOUND blocks, their files copied into a "Sounds" folder
   beside the world); .drovik, .x and raw files do not. Reach in world units: an attached sound d
   units from the camera is heard 50 x d / reach of the library's units away (full loudness within
   2); a reach of 0 or 1 instead scales to the world of the first sound call, whose larger
   horizontal extent is then 500 units. Volumes run 1..1000; a sound plays on one channel at a
   time. The first sound call starts the library; a call refused for its sound handle or a NULL
   name or entity starts nothing, but Drovik_sound_load starts it also when it refuses its file
   or reach (the reach is checked against the world the library measures). ---- */
DROVIK_API DROVIK_HANDLE Drovik_sound_load(const char* file, DROVIK_HANDLE entity, double reach); /* a file name holding ".mp3" or ".wav", as given from the working directory; entity NULL = not attached; reach as above; named after the file's title, made unique, at most 49 characters; NULL when refused, also for a file it cannot load or a reach so short that a place would leave a float */
DROVIK_API int Drovik_sound_attach(DROVIK_HANDLE sound, DROVIK_HANDLE entity); /* object, polygon or group; NULL detaches; 0 / -1 */
DROVIK_API int Drovik_sound_play_all_sounds(void); /* each sound once, not looping; 1, -1 at the first without a channel, 0 without the library */
DROVIK_API int Drovik_sound_play(DROVIK_HANDLE sound, int loop); /* loop 1 / 0; restarts a playing sound; 0 / -1 */
DROVIK_API int Drovik_sound_stop(DROVIK_HANDLE sound); /* 0 / -1 */
DROVIK_API int Drovik_sound_stop_all_sounds(void); /* 0 */
DROVIK_API DROVIK_HANDLE Drovik_sound_get_first(void);
DROVIK_API DROVIK_HANDLE Drovik_sound_get_next(DROVIK_HANDLE sound); /* NULL at the end */
DROVIK_API int Drovik_sound_update_listener(void); /* re-places playing attached sounds (each frame); does nothing before another sound call */
DROVIK_API int Drovik_sound_set_volume(DROVIK_HANDLE sound, int volume); /* clamped to 1..1000; 1, 0 when not a sound */
DROVIK_API int Drovik_sound_get_volume(DROVIK_HANDLE sound); /* 0..1000; -1 when not playing */
DROVIK_API int Drovik_sound_set_frequency(DROVIK_HANDLE sound, int frequency); /* Hz, kept; the library's result (1) when applied to the playing sound, else 0 */
DROVIK_API int Drovik_sound_get_frequency(DROVIK_HANDLE sound); /* Hz; -1 when not playing */
DROVIK_API int Drovik_sound_is_sound_playing(DROVIK_HANDLE sound); /* 1 / 0; -1 when not a sound */
DROVIK_API int Drovik_sound_set_sound_name(DROVIK_HANDLE sound, const char* name); /* at most 49 characters; -1 for a longer or empty name or one used by a sound */
DROVIK_API const char* Drovik_sound_get_sound_name(DROVIK_HANDLE sound);
DROVIK_API DROVIK_HANDLE Drovik_sound_get_handle_using_name(const char* name); /* exact name */
DROVIK_API DROVIK_HANDLE Drovik_sound_get_handle_using_entity(DROVIK_HANDLE entity); /* the first sound attached to it */
DROVIK_API int Drovik_sound_set_distance_reach(DROVIK_HANDLE sound, double reach); /* reach as in Drovik_sound_load, refused as there; 0 / -1 */
DROVIK_API int Drovik_sound_set_pause_mode(DROVIK_HANDLE sound, int pause); /* 1 pauses, 0 plays on; the library's result, 0 when not playing; -1 when not a sound, 0 without the library */
DROVIK_API int Drovik_sound_CD_play(int track); /* the library's result; 0 without it */
DROVIK_API int Drovik_sound_CD_stop(void); /* 0 without the library */
DROVIK_API int Drovik_sound_CD_set_pause_mode(int pause); /* 0 without the library */
DROVIK_API int Drovik_sound_CD_get_track(void); /* -1 without the library */
DROVIK_API int Drovik_sound_CD_get_num_of_tracks(void); /* -1 without the library */
DROVIK_API int Drovik_sound_CD_eject(void); /* 0 without the library */
/* ---- Object family: dynamic objects, the parts of a viewer-mode world that move. Each render
   steps every object by its chase type (DROVIK_NO_CHASE: it stays where it is) and fires its due
   event; speeds count world units a second or a step (Drovik_object_set_speed_units); an
   object's first step after a load moves a whole step of its speed, unscaled. Angles in
   degrees unless the name ends in _radians. A refused call returns -1, -1.0 or NULL unless noted;
   a failed object check 0, 0.0 or NULL. ---- */

/* Who steers an object (Drovik_object_set_control_type_number), with the keywords of world files. */
#define DROVIK_CONTROL_PLAYER 1   /* "PLAYER": the first such object is the keyboard navigation's */
#define DROVIK_CONTROL_COMPUTER 2 /* "COMPUTER" */

/* Events of Drovik_object_set_event, when its time has passed. */
#define DROVIK_EVENT_NONE 0
#define DROVIK_EVENT_DELETE 1  /* the object is deleted */
#define DROVIK_EVENT_DISABLE 2 /* the object is disabled */

/* Speed units of Drovik_object_set_speed_units, for every object. */
#define DROVIK_SPEED_PER_SECOND 1 /* speeds, forces and rotations count per second of real time */
#define DROVIK_SPEED_PER_STEP 2   /* ... per render */

/* Spaces of the rotation an object makes every step (Drovik_object_set_physics_rotation). */
#define DROVIK_ROTATION_WORLD_SPACE 0  /* "WORLD_SPACE" */
#define DROVIK_ROTATION_OBJECT_SPACE 1 /* "OBJECT_SPACE": about its own axes */

/* Axes, centres and references of the object-tree exports. */
#define DROVIK_TREE_AXIS_X 1        /* Drovik_object_rotate_including_sons: axis */
#define DROVIK_TREE_AXIS_Y 2
#define DROVIK_TREE_AXIS_Z 3        /* any other value too */
#define DROVIK_TREE_CENTRE 0        /* centre kind: the mean location of the tree (any other value too) */
#define DROVIK_TREE_CENTRE_OBJECT 1 /* centre kind: the object's location */
#define DROVIK_TREE_CENTRE_POINT 3  /* centre kind: the point given */
#define DROVIK_TREE_REFERENCE_CENTRE 0 /* Drovik_object_set_location_of_tree: the tree's centre reaches the target (any value but 1) */
#define DROVIK_TREE_REFERENCE_OBJECT 1 /* ... the object's own location does */

DROVIK_API DROVIK_HANDLE Drovik_object_get_first_object(void);
DROVIK_API DROVIK_HANDLE Drovik_object_get_next_object(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_object_using_name(const char* name); /* the first of that name */
DROVIK_API const char* Drovik_object_get_name(DROVIK_HANDLE object);
DROVIK_API const char* Drovik_object_get_type_name(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_set_name(DROVIK_HANDLE object, const char* name); /* NULL or empty refused */
DROVIK_API int Drovik_object_set_type_name(DROVIK_HANDLE object, const char* type_name);
DROVIK_API int Drovik_object_get_object_type_number(DROVIK_HANDLE object); /* -1 on a failed check */
DROVIK_API int Drovik_object_get_control_type_number(DROVIK_HANDLE object); /* DROVIK_CONTROL_*; -1 on a failed check */
DROVIK_API int Drovik_object_set_object_type_number(DROVIK_HANDLE object, int number); /* returns the number; 0 also when refused */
DROVIK_API int Drovik_object_set_control_type_number(DROVIK_HANDLE object, int number); /* returns the number; 0 also when refused */
DROVIK_API DROVIK_HANDLE Drovik_object_get_group_handle(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_create(const char* name); /* viewer mode only; an object with an empty module at the origin */
DROVIK_API DROVIK_HANDLE Drovik_object_create_from_file(const char* file_name); /* viewer mode only; the polygons of a world or MD2 file (a path from the working directory, bitmaps from "bitmaps"); opens an empty world first when none is loaded */
DROVIK_API DROVIK_HANDLE Drovik_object_duplicate(DROVIK_HANDLE object, int duplicate_module); /* 0: the copy shares the polygons */
DROVIK_API int Drovik_object_delete(DROVIK_HANDLE object); /* with its sons and module (a sharing copy: the object only) */
DROVIK_API int Drovik_object_disable(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_enable(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_is_enabled(DROVIK_HANDLE object); /* 0 also when refused */
DROVIK_API int Drovik_object_set_location(DROVIK_HANDLE object, double x, double y, double z);
DROVIK_API int Drovik_object_get_location(DROVIK_HANDLE object, double* x, double* y, double* z); /* NULL out-pointers are skipped */
DROVIK_API int Drovik_object_move(DROVIK_HANDLE object, int space_flag, double dx, double dy, double dz); /* DROVIK_SPACE_*; any other refused with a box, -1 */
DROVIK_API int Drovik_object_set_direction(DROVIK_HANDLE object, double x, double y, double z);
DROVIK_API int Drovik_object_get_direction(DROVIK_HANDLE object, double* x, double* y, double* z);
DROVIK_API int Drovik_object_set_axis_system(DROVIK_HANDLE object, const double x_axis[3], const double y_axis[3], const double z_axis[3]); /* -1 when no axis system */
DROVIK_API int Drovik_object_get_axis_system(DROVIK_HANDLE object, double x_axis[3], double y_axis[3], double z_axis[3]);
DROVIK_API int Drovik_object_get_x_axis(DROVIK_HANDLE object, double axis[3]);
DROVIK_API int Drovik_object_get_y_axis(DROVIK_HANDLE object, double axis[3]);
DROVIK_API int Drovik_object_get_z_axis(DROVIK_HANDLE object, double axis[3]);
DROVIK_API int Drovik_object_rotate_x(DROVIK_HANDLE object, double degrees, int space_flag); /* DROVIK_SPACE_OWN: about its own axis through its rotation centre; any other: the world's axis through it */
DROVIK_API int Drovik_object_rotate_y(DROVIK_HANDLE object, double degrees, int space_flag);
DROVIK_API int Drovik_object_rotate_z(DROVIK_HANDLE object, double degrees, int space_flag);
DROVIK_API int Drovik_object_rotate_x_radians(DROVIK_HANDLE object, double radians, int space_flag);
DROVIK_API int Drovik_object_rotate_y_radians(DROVIK_HANDLE object, double radians, int space_flag);
DROVIK_API int Drovik_object_rotate_z_radians(DROVIK_HANDLE object, double radians, int space_flag);
DROVIK_API double Drovik_object_get_cos_pitch(DROVIK_HANDLE object); /* -9999.0 when refused, also on a failed check */
DROVIK_API double Drovik_object_get_cos_bank(DROVIK_HANDLE object); /* -9999.0 when refused, also on a failed check */
DROVIK_API double Drovik_object_get_cos_head(DROVIK_HANDLE object); /* -9999.0 when refused, also on a failed check */
DROVIK_API int Drovik_object_get_total_move_mat(DROVIK_HANDLE object, double matrix[4][4]);
DROVIK_API int Drovik_object_convert_point_to_world_space(DROVIK_HANDLE object, const double in[3], double out[3]);
DROVIK_API int Drovik_object_convert_point_to_object_space(DROVIK_HANDLE object, const double in[3], double out[3]);
DROVIK_API int Drovik_object_set_rotation_center(DROVIK_HANDLE object, const double center[3]); /* world space */
DROVIK_API int Drovik_object_get_rotation_center(DROVIK_HANDLE object, double center[3]); /* world space */
DROVIK_API int Drovik_object_set_scale(DROVIK_HANDLE object, const double scale[3]); /* a zero component is refused */
DROVIK_API int Drovik_object_get_scale(DROVIK_HANDLE object, double scale[3]);
DROVIK_API int Drovik_object_get_bounding_box(DROVIK_HANDLE object, double box[2][3]); /* minimum corner, then maximum */
DROVIK_API int Drovik_object_is_movement_possible(DROVIK_HANDLE object, const double start[3], const double end[3], DROVIK_HANDLE* polygon_hit, double point_hit[3], DROVIK_HANDLE* object_hit); /* 1 free; 0 blocked, the outs tell by what; 0 also when refused */
DROVIK_API int Drovik_object_set_father_object(DROVIK_HANDLE object, DROVIK_HANDLE father); /* -1 for a cycle */
DROVIK_API DROVIK_HANDLE Drovik_object_get_father_object(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_is_objectA_included_in_objectB(DROVIK_HANDLE object_a, DROVIK_HANDLE object_b); /* B NULL: 1; -1 for a bad handle */
DROVIK_API DROVIK_HANDLE Drovik_object_get_first_son(DROVIK_HANDLE object); /* at any depth */
DROVIK_API DROVIK_HANDLE Drovik_object_get_next_son(DROVIK_HANDLE object, DROVIK_HANDLE son);
DROVIK_API DROVIK_HANDLE Drovik_object_get_first_direct_son(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_next_direct_son(DROVIK_HANDLE object, DROVIK_HANDLE son);
DROVIK_API int Drovik_object_move_including_sons(DROVIK_HANDLE object, int space_flag, double dx, double dy, double dz); /* as Drovik_object_move, for the whole tree */
DROVIK_API int Drovik_object_get_center_of_tree(DROVIK_HANDLE object, double center[3]);
DROVIK_API int Drovik_object_set_location_of_tree(DROVIK_HANDLE object, const double target[3], int reference); /* DROVIK_TREE_REFERENCE_*: moves the whole tree */
DROVIK_API int Drovik_object_rotate_including_sons(DROVIK_HANDLE object, double degrees, int axis, int space_flag, int center_kind, const double point[3]); /* DROVIK_TREE_AXIS_*, space as Drovik_object_rotate_x, DROVIK_TREE_CENTRE*; point used with DROVIK_TREE_CENTRE_POINT */
DROVIK_API const char* Drovik_object_get_track_name(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_track_handle(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_set_track(DROVIK_HANDLE object, DROVIK_HANDLE track_handle); /* NULL clears it; 0 on a failed object check, -1 on a failed track check */
DROVIK_API int Drovik_object_get_track_offset(DROVIK_HANDLE object, double offset[3]);
DROVIK_API int Drovik_object_set_track_offset(DROVIK_HANDLE object, const double offset[3]);
DROVIK_API int Drovik_object_get_next_point_on_track(DROVIK_HANDLE object); /* -1 on a failed check */
DROVIK_API int Drovik_object_set_next_point_on_track(DROVIK_HANDLE object, int index); /* clamped; -1 when out of range or without a track */
DROVIK_API int Drovik_object_set_object_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target);
DROVIK_API int Drovik_object_set_camera_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target);
DROVIK_API int Drovik_object_set_group_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target); /* a NULL group is refused */
DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_object(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_camera(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_group(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_get_chase_offset(DROVIK_HANDLE object, double offset[3]); /* along the object's own axes */
DROVIK_API int Drovik_object_set_chase_offset(DROVIK_HANDLE object, const double offset[3]);
DROVIK_API double Drovik_object_get_chase_softness(DROVIK_HANDLE object); /* -1.0 on a failed check */
DROVIK_API double Drovik_object_set_chase_softness(DROVIK_HANDLE object, double softness); /* the share of the way to the target taken each step by CHASE_PRECISE (its axes) and along a track (its direction); clamped to [0, 1]; CHASE_LOCATION does not use it; 0.0 also when refused */
DROVIK_API int Drovik_object_get_chase_type(DROVIK_HANDLE object); /* DROVIK_NO_CHASE, DROVIK_CHASE_*; -1 on a failed check */
DROVIK_API int Drovik_object_set_chase_type(DROVIK_HANDLE object, int type); /* DROVIK_NO_CHASE, DROVIK_CHASE_LOCATION, _PRECISE, _PHYSICS, _TRACK or _TRACK_AIRPLANE */
DROVIK_API int Drovik_object_set_chase_distance(DROVIK_HANDLE object, double distance);
DROVIK_API double Drovik_object_get_chase_distance(DROVIK_HANDLE object); /* 0.0 also when refused */
DROVIK_API int Drovik_object_set_falling_from_track(DROVIK_HANDLE object, double fall_height, int track_mode); /* the mode is only kept; returns it, -1 for a height that is not finite */
DROVIK_API int Drovik_object_unset_falling_from_track(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_get_falling_from_track_params(DROVIK_HANDLE object, int* falling, double* fall_height, int* track_mode);
DROVIK_API int Drovik_object_get_location_on_track_before_falling(DROVIK_HANDLE object, double location[3]);
DROVIK_API int Drovik_object_advance(DROVIK_HANDLE object); /* viewer mode only; one step now */
DROVIK_API int Drovik_object_advance_all(void); /* viewer mode only */
DROVIK_API int Drovik_object_advance_automatically(DROVIK_HANDLE object, int flag); /* 1: stepped by every render */
DROVIK_API int Drovik_object_set_speed_units(int units); /* DROVIK_SPEED_PER_SECOND, any other value per step; 1 for per second, else 0 */
DROVIK_API int Drovik_object_get_speed_units(void); /* DROVIK_SPEED_PER_SECOND or DROVIK_SPEED_PER_STEP */
DROVIK_API int Drovik_object_get_speed(DROVIK_HANDLE object, double speed[3]);
DROVIK_API int Drovik_object_set_speed(DROVIK_HANDLE object, const double speed[3]); /* world units a second or a step; its length is the absolute speed */
DROVIK_API double Drovik_object_get_absolute_speed(DROVIK_HANDLE object); /* -1.0 on a failed check */
DROVIK_API double Drovik_object_set_absolute_speed(DROVIK_HANDLE object, double speed); /* 0.0 also when refused */
DROVIK_API int Drovik_object_get_force(DROVIK_HANDLE object, double force[3]);
DROVIK_API int Drovik_object_set_force(DROVIK_HANDLE object, const double force[3]); /* added to the speed every second or step */
DROVIK_API double Drovik_object_get_max_speed(DROVIK_HANDLE object); /* -1.0 on a failed check */
DROVIK_API double Drovik_object_get_friction(DROVIK_HANDLE object); /* -1.0 on a failed check */
DROVIK_API double Drovik_object_get_elasticity(DROVIK_HANDLE object); /* -1.0 on a failed check */
DROVIK_API double Drovik_object_set_max_speed(DROVIK_HANDLE object, double value); /* 0.0 also when refused */
DROVIK_API double Drovik_object_set_friction(DROVIK_HANDLE object, double value); /* the share of the speed lost a step, at most 1; 0.0 also when refused */
DROVIK_API double Drovik_object_set_elasticity(DROVIK_HANDLE object, double value); /* 0.0 also when refused */
DROVIK_API int Drovik_object_set_physics_rotation(DROVIK_HANDLE object, int rotation_space, double x_degrees, double y_degrees, double z_degrees); /* DROVIK_ROTATION_*; degrees turned a second or a step */
DROVIK_API int Drovik_object_get_physics_rotation(DROVIK_HANDLE object, double degrees[3]); /* returns the DROVIK_ROTATION_* space; 0 also when refused */
DROVIK_API int Drovik_object_reset_distance_counter(DROVIK_HANDLE object);
DROVIK_API double Drovik_object_get_distance_counter(DROVIK_HANDLE object); /* the absolute speeds of its steps added up; 0.0 also when refused */
DROVIK_API int Drovik_object_make_collisional(DROVIK_HANDLE object); /* checks under the name Drovik_object_make_non_collisional */
DROVIK_API int Drovik_object_make_non_collisional(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_is_collisional(DROVIK_HANDLE object); /* 0 also when refused; checks under the name Drovik_object_make_non_collisional */
DROVIK_API int Drovik_object_enable_collision_test_for_chase_physics(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_cancel_collision_test_for_chase_physics(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_is_collision_test_for_chase_physics(DROVIK_HANDLE object); /* 0 also when refused; checks under the name Drovik_object_enable_collision_test_for_chase_physics */
DROVIK_API int Drovik_object_set_event(DROVIK_HANDLE object, unsigned int milliseconds, int event_code); /* DROVIK_EVENT_*, that many ms from now; 0 ms cancels; 0 also when refused; checks under the name Drovik_object_set_expiration_timer */
DROVIK_API int Drovik_object_set_event_on_animation_frame(DROVIK_HANDLE object, DROVIK_HANDLE polygon, int frame, int event_code); /* DROVIK_EVENT_*, when the polygon's animation reaches the frame; 0 also when refused; checks under the name Drovik_object_delete_on_animation_frame */
DROVIK_API DROVIK_HANDLE Drovik_object_get_polygon(DROVIK_HANDLE object, const char* name); /* NULL name: the first */
DROVIK_API int Drovik_object_is_polygon_part_of(DROVIK_HANDLE object, DROVIK_HANDLE polygon); /* 0 also when refused */
DROVIK_API int Drovik_object_get_number_of_polygons(DROVIK_HANDLE object); /* 0 also when refused */
DROVIK_API int Drovik_object_get_all_polygons(DROVIK_HANDLE object, DROVIK_HANDLE* polygons); /* the array holds the count (trusted: size it with the object's polygon count); returns the count */
DROVIK_API int Drovik_object_add_polygon(DROVIK_HANDLE object, DROVIK_HANDLE polygon); /* 0 on a failed object check, -1 on a failed polygon check */
DROVIK_API int Drovik_object_set_bitmap(DROVIK_HANDLE object, DROVIK_HANDLE bitmap);
DROVIK_API int Drovik_object_set_light(DROVIK_HANDLE object, const unsigned char rgb[3]);
DROVIK_API int Drovik_object_remove_light(DROVIK_HANDLE object);
DROVIK_API DROVIK_HANDLE Drovik_object_get_animation(DROVIK_HANDLE object);
DROVIK_API int Drovik_object_replace_animation(DROVIK_HANDLE object, DROVIK_HANDLE old_animation, DROVIK_HANDLE new_animation); /* -1 on a failed check */
DROVIK_API int Drovik_object_replace_animation_using_names(DROVIK_HANDLE object, const char* old_name, const char* new_name); /* -1 on a failed check */

/* ---- Engine family: adding worlds, settings, display, window pixels and world points, the log
   window. Those marked "needs a world" show a box without one. A refused call returns -1, 0.0 or
   NULL unless noted. Window
   pixels are those of the window the current camera last rendered into (of its frame before
   any render). ---- */

/* Rendering modes, in the order Drovik_engine_toggle_rendering_mode steps through them: 0, 1, 2,
   4, 3. */
#define DROVIK_RENDER_NORMAL 0          /* textures shaded by distance and by their points' brightness */
#define DROVIK_RENDER_DISTANCE_SHADED 1 /* textures shaded by distance only */
#define DROVIK_RENDER_AVERAGE_COLOURS 2 /* each texture in its shaded average colour */
#define DROVIK_RENDER_WIRE_FRAME 3      /* the two ends of every span only */
#define DROVIK_RENDER_COLOUR_FILL 4     /* every polygon in its one colour */

/* Perspective correction of textures. */
#define DROVIK_PERSPECTIVE_AUTOMATIC 1     /* the correction step chosen per polygon by the accuracy */
#define DROVIK_PERSPECTIVE_AUTOMATIC_OFF 2 /* none: textures drawn linearly */
#define DROVIK_PERSPECTIVE_FIXED_SPAN 3    /* corrected every span of a fixed length (1..32 pixels) */
#define DROVIK_PERSPECTIVE_EXACT 1000.0    /* the accuracy that selects exact correction (fixed span 1) */

/* Patch kinds: the selections of the patch exports and the kind of easy patches. */
#define DROVIK_PATCHES_ALL 1            /* selects every patch */
#define DROVIK_PATCH_EASY 2             /* Drovik_polygon_add_patch_easy's patches, and patches added without a kind */
#define DROVIK_PATCHES_FROM_KIND_4 4    /* selects the patches of kind 4 and above (give shadows such kinds) */

/* Where Drovik_engine_3D_point_to_2D finds a point. */
#define DROVIK_POINT_IN_VIEW 0         /* in front of the camera, inside the window */
#define DROVIK_POINT_OUTSIDE 1         /* in front, outside the window */
#define DROVIK_POINT_BEHIND 2          /* behind the camera, its mirror inside the window */
#define DROVIK_POINT_BEHIND_OUTSIDE 3  /* behind, outside */

/* What Drovik_engine_clip_edge leaves of an edge. */
#define DROVIK_CLIP_NOTHING_LEFT 1
#define DROVIK_CLIP_INSIDE 2 /* wholly inside the view */
#define DROVIK_CLIP_CUT 3

DROVIK_API DROVIK_HANDLE Drovik_engine_add_world(const char* world_file, const char* world_folder, const char* bitmaps_folder, const double position[3]); /* editor mode (opens an empty editor world first when none is loaded); files as Drovik_engine_load_world; a text world's origin goes to position, other formats ignore it; the group that holds exactly the added polygons, named after the file's base name (made unique); NULL when the file could not be added */
DROVIK_API int Drovik_engine_add_polygon(DROVIK_HANDLE polygon); /* needs a world; editor mode; a valid polygon onto the MAIN module; 0 / -1 */
DROVIK_API int Drovik_engine_reduce_polygons_count(double tolerance); /* needs a world; editor mode; joins pairs of polygons, returns the joins; 0 without a MAIN module */
DROVIK_API int Drovik_engine_get_number_of_loaded_bitmaps(void);
DROVIK_API int Drovik_engine_unload_unused_bitmaps(void); /* the number unloaded */
DROVIK_API int Drovik_engine_unload_all_bitmaps(void);
DROVIK_API int Drovik_engine_set_default_brightness(void); /* needs a world, as every setting up to the speaker mode unless noted; 0 */
DROVIK_API int Drovik_engine_increase_brightness(void); /* up to 16 steps brighter */
DROVIK_API int Drovik_engine_decrease_brightness(void); /* up to 16 steps darker */
DROVIK_API int Drovik_engine_set_brightness(int brightness); /* shade steps brighter than the world's own (the steppers keep -16..16; this one takes any); stored negated: INT_MIN is refused, -1 */
DROVIK_API int Drovik_engine_get_brightness(void); /* 0 also when refused (no world) */
DROVIK_API int Drovik_engine_set_default_atmospheric_effect_intensity(void); /* the fog's intensity 2 (a world loads with 0.01) */
DROVIK_API int Drovik_engine_increase_atmospheric_effect_intensity(void); /* x1.25, at least 0.01, at most 10 */
DROVIK_API int Drovik_engine_decrease_atmospheric_effect_intensity(void); /* x0.8, below 0.01 none */
DROVIK_API int Drovik_engine_set_atmospheric_effect_intensity(double intensity); /* a negative one is ignored; 0 / -1 */
DROVIK_API double Drovik_engine_get_atmospheric_effect_intensity(void); /* 0.0 also when refused (no world) */
DROVIK_API int Drovik_engine_set_atmospheric_effect(int red, int green, int blue); /* the fog colour, also the background's */
DROVIK_API void Drovik_engine_get_atmospheric_effect(int* red, int* green, int* blue); /* no world needed; NULL outs skipped */
DROVIK_API int Drovik_engine_toggle_atmospheric_effect(void); /* grey, white, black, the world's colour */
DROVIK_API int Drovik_engine_set_background_color(int red, int green, int blue); /* what shows where nothing is drawn */
DROVIK_API void Drovik_engine_get_background_color(int* red, int* green, int* blue); /* no world needed; NULL outs skipped */
DROVIK_API int Drovik_engine_set_normal_rendering_mode(void); /* DROVIK_RENDER_NORMAL, wire-frame flag off; checks under the name Drovik_engine_set_default_rendering_mode */
DROVIK_API int Drovik_engine_set_color_fill_rendering_mode(void); /* DROVIK_RENDER_COLOUR_FILL */
DROVIK_API int Drovik_engine_set_wire_frame_rendering_mode(void); /* DROVIK_RENDER_WIRE_FRAME */
DROVIK_API int Drovik_engine_toggle_rendering_mode(void); /* DROVIK_RENDER_* in the order 0, 1, 2, 4, 3, 0; returns the old mode */
DROVIK_API int Drovik_engine_toggle_wire_frame_flag(void); /* returns the new flag */
DROVIK_API int Drovik_engine_toggle_automatic_perspective_correction(void); /* DROVIK_PERSPECTIVE_AUTOMATIC and _AUTOMATIC_OFF swap (any other becomes automatic); returns the new mode */
DROVIK_API int Drovik_engine_toggle_perspective_correction_accuracy(void); /* DROVIK_PERSPECTIVE_FIXED_SPAN, its span doubled when already fixed (32 goes back to 1); returns it */
DROVIK_API void Drovik_engine_set_perspective_correction_accuracy(double accuracy); /* no world needed; DROVIK_PERSPECTIVE_AUTOMATIC with the accuracy (0.1 at load; more: shorter steps); DROVIK_PERSPECTIVE_EXACT: exact */
DROVIK_API double Drovik_engine_get_perspective_correction_accuracy(void); /* no world needed */
DROVIK_API int Drovik_engine_set_default_far_objects_color_accuracy(void); /* 30: the shade level from which a polygon is drawn in its average colour */
DROVIK_API int Drovik_engine_increase_far_objects_color_accuracy(void); /* at most 31 */
DROVIK_API int Drovik_engine_decrease_far_objects_color_accuracy(void); /* at least 0 */
DROVIK_API int Drovik_engine_set_far_objects_color_accuracy(int accuracy); /* returns the argument */
DROVIK_API int Drovik_engine_get_far_objects_color_accuracy(void); /* 0 also when refused (no world) */
DROVIK_API int Drovik_engine_set_default_culling_depth(void); /* 32: the shade level at which a polygon has faded out of the picture */
DROVIK_API int Drovik_engine_increase_culling_depth(void); /* +32; 160 and more become 3200 */
DROVIK_API int Drovik_engine_decrease_culling_depth(void); /* -32, kept within 32..160 */
DROVIK_API int Drovik_engine_set_culling_depth(int depth); /* kept when not negative */
DROVIK_API int Drovik_engine_get_culling_depth(void); /* -1 when refused (no world) */
DROVIK_API int Drovik_engine_use_zbuffer(int on); /* no world needed; 1 on, anything else off; 0, -1 in editor mode */
DROVIK_API int Drovik_engine_is_zbuffer(void); /* 1 / 0; 0 when refused (no world) and in editor mode (which draws with a depth test of its own). A viewer-mode load leaves it on when the world has dynamic objects and off when it has none or with DROVIK_LOAD_ZBUFFER_OFF; an object made from a file turns it on */
/* Viewer mode orders the static world by its BSP trees, z-buffer on or off: faces within 20 units of one partition plane share its node, and where they overlap the first in the node's list (set by the file's order and bitmaps) covers the others, even a nearer one. Editor mode tests depth. */
DROVIK_API int Drovik_engine_advance_objects_automatically(int flag); /* viewer mode only; 1: every render steps the objects (as after a load) */
DROVIK_API void Drovik_engine_advance_cameras_automatically(int flag); /* no world needed; 1: every render steps the cameras (as after a load) */
DROVIK_API int Drovik_engine_set_speaker_mode(int flag); /* 1: beeps with the error reports */
DROVIK_API int Drovik_engine_set_resolution(int width, int height, int bits_per_pixel); /* the display mode in screen pixels (only recorded: the desktop is never changed); moves the default window to (0, 0) at that size; 0, -1 for a bad size or a depth other than 8, 15, 16, 24, 32 */
DROVIK_API int Drovik_engine_set_color_depth(int bits_per_pixel); /* likewise only recorded; 0 / -1 */
DROVIK_API void Drovik_engine_get_resolution(int* width, int* height, int* bits_per_pixel); /* the display mode as recorded */
DROVIK_API int Drovik_engine_get_original_color_depth(void);
DROVIK_API int Drovik_engine_2D_point_to_3D(int x, int y, double point[3], DROVIK_HANDLE* object_hit, DROVIK_HANDLE* polygon_hit); /* needs a world; the window pixel as the current camera sees it: 0 and the world point on a hit, -1 */
DROVIK_API DROVIK_HANDLE Drovik_engine_get_object_at_point_2D(int x, int y); /* needs a world; window pixel; NULL when refused or when no object is there */
DROVIK_API DROVIK_HANDLE Drovik_engine_get_polygon_at_point_2D(int x, int y); /* needs a world; window pixel; NULL when refused or when nothing is there */
DROVIK_API int Drovik_engine_mark_polygon_at_point(int x, int y); /* needs a world; window pixel; 0, -1 when nothing is there */
DROVIK_API int Drovik_engine_2D_point_to_3D_point_on_plane(int x, int y, const double plane[4], double point[3]); /* needs a world; where the ray through the window pixel meets the plane; 0 / -1 */
DROVIK_API int Drovik_engine_3D_point_to_2D(const double point[3], int window_point[2]); /* needs a world; the point's window pixel; DROVIK_POINT_*, -1 */
DROVIK_API int Drovik_engine_clip_edge(const double a[3], const double b[3], double a_out[3], double b_out[3]); /* needs a world; by the current camera's view: DROVIK_CLIP_*, -1 */
DROVIK_API int Drovik_engine_3D_edge_to_2D(const double a[3], const double b[3], int a_out[2], int b_out[2]); /* needs a world; the clipped edge's ends in window pixels; as clip_edge */
DROVIK_API int Drovik_engine_translate_movement_on_screen_to_movement_in_world(const double point[3], double moved[3], int dx, int dy); /* needs a world; dx, dy in window pixels (right, down); the point moved at its depth; 0 / -1; checks under the name Drovik_engine_calculate_movement_in_screen_cords */
DROVIK_API int Drovik_engine_translate_movement_on_screen_to_world(const double point[3], double moved[3], int dx, int dy); /* the same; checks under the name Drovik_engine_calculate_movement_in_screen_cords */
DROVIK_API int Drovik_engine_is_movement_possible(const double start[3], const double end[3], DROVIK_HANDLE* polygon_hit, double point_hit[3], DROVIK_HANDLE* object_hit); /* needs a world; 1 free, 0 blocked (the outs tell by what), -1 */
DROVIK_API int Drovik_engine_is_movement_possible_camera_space(const double start[3], const double end[3], DROVIK_HANDLE* polygon_hit, double point_hit[3], DROVIK_HANDLE* object_hit); /* the same, start and end in the current camera's space */
DROVIK_API int Drovik_engine_get_number_of_collisions(const double from[3], const double to[3], double normal[3]); /* needs a world; polygons crossed; their combined normal */
DROVIK_API void Drovik_engine_set_log_window_visible(void);
DROVIK_API void Drovik_engine_hide_log_window(void);
DROVIK_API int Drovik_engine_is_log_window_visible(void);
DROVIK_API int Drovik_engine_get_log_window_progress(void);
DROVIK_API int Drovik_engine_get_log_window_target(void);
DROVIK_API void Drovik_engine_set_log_window_progress(int progress); /* the bar shows progress out of target */
DROVIK_API void Drovik_engine_set_log_window_target(int target);
DROVIK_API void Drovik_engine_log_window_minimize(void);
DROVIK_API void Drovik_engine_log_window_set_text(const char* text);
DROVIK_API void Drovik_engine_log_window_output(const char* text); /* the same as set_text */
DROVIK_API void Drovik_engine_log_window_set_title(const char* text);
DROVIK_API DROVIK_WINDOW Drovik_engine_log_window_get_hwnd(void);
DROVIK_API const char* Drovik_engine_get_last_error(void);
DROVIK_API int Drovik_engine_clear_drovik_log_files(void); /* empties the logs */
DROVIK_API DROVIK_SURFACE Drovik_engine_get_logo(void);
DROVIK_API int Drovik_engine_create_shadow(DROVIK_HANDLE caster, DROVIK_HANDLE receiver, const double light[3], int mode); /* needs a world; groups, polygons or objects; light: a point; mode: the patch kind the shadows get; 0 / -1 */
DROVIK_API long Drovik_engine_create_dynamic_shadow(DROVIK_HANDLE caster, DROVIK_HANDLE receiver, const double light[3], int mode); /* as create_shadow, removed again by Drovik_engine_delete_dynamic_shadows; the microseconds taken (profiler chunk "Drovik_engine_create_shadow"; a refused call is not measured), -1 when refused; checks under the name Drovik_engine_create_shadow */
DROVIK_API void Drovik_engine_delete_dynamic_shadows(void);

/* ---- Camera family: the current camera, window pixels, the chase type and movement steps; x and
   y are window pixels as the current camera sees them (see the engine family's picking); a failed
   camera check returns 0 unless noted. ---- */
DROVIK_API int Drovik_camera_set_current(DROVIK_HANDLE camera, DROVIK_WINDOW window); /* needs a world; with a window, the camera is bound to it for picking; 0 / -1 */
DROVIK_API int Drovik_camera_point_at_2D(DROVIK_HANDLE camera, int x, int y); /* aims at what the pixel shows to the current camera; 0; -1 when refused, also when nothing is there */
DROVIK_API int Drovik_camera_move_toward_point_2D(DROVIK_HANDLE camera, int x, int y, double fraction); /* makes the camera current; that share of the way to what the pixel shows; 0; -1 when refused, also when nothing is there */
DROVIK_API int Drovik_camera_get_location_to_fit_rectangle(DROVIK_HANDLE camera, int left, int top, int right, int bottom, double location[3]); /* where the rectangle (window pixels) fills the view across, the camera keeping its direction and field of view; 0 / -1; checks under the name Drovik_camera_set_elasticity */
DROVIK_API int Drovik_camera_set_chase_type(DROVIK_HANDLE camera, int type); /* DROVIK_NO_CHASE, DROVIK_CHASE_LOCATION, _PRECISE, _FLEXIBLE or _TRACK; -1 when refused; checks under the name Drovik_camera_get_chase_type */
DROVIK_API int Drovik_camera_advance(DROVIK_HANDLE camera); /* one movement step by its chase type; -1 when refused; checks under the name Drovik_camera_advance_on_track */
DROVIK_API int Drovik_camera_advance_all(void);

/* ---- Polygon family: a failed polygon check returns 0, 0.0 or NULL unless noted; shape changes work
   on object polygons (those of a dynamic object) or in editor mode. Brightness in percent: 0
   darkest, 100 the colour itself, 400 brightest. A polygon is drawn from one side only: the side
   from which its points are seen to run clockwise, where the normal of its plane (the first three
   points) points. ---- */

/* Orientations that mark a group's polygons (Drovik_polygon_set_orientation), with the keywords
   of world files; a group's own axes are built from them. */
#define DROVIK_ORIENTATION_NONE 0
#define DROVIK_ORIENTATION_TOP 1    /* "TOP" */
#define DROVIK_ORIENTATION_BOTTOM 2 /* "BOTTOM" */
#define DROVIK_ORIENTATION_FRONT 4  /* "FRONT" */
#define DROVIK_ORIENTATION_BACK 8   /* "BACK" */

/* Blending kinds of see-through polygons and patches (Drovik_polygon_set_translucent,
   Drovik_group_set_patches_translucent), with the keywords of world files; the 3D card blends by
   them. */
#define DROVIK_DISABLE_BLENDING 0x00
#define DROVIK_LIGHT_SOURCE_GLASS 0x22
#define DROVIK_BRIGHT_OPAQUE_GLASS 0x23
#define DROVIK_DARK_FILTER_GLASS 0x31
#define DROVIK_BRIGHT_TRANSPARENT_GLASS 0x32
#define DROVIK_FILTER_GLASS 0x33
#define DROVIK_BRIGHT_TRANSLUCENT_GLASS 0x42
#define DROVIK_OPAQUE_FILTER_GLASS 0x43
#define DROVIK_CONTROL_GLASS 0x44
#define DROVIK_INVERSE_GLASS 0x51
#define DROVIK_NORMAL_GLASS 0x52

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_first_polygon(void); /* world order (the MAIN root list in editor mode); NULL and a box without a world */
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_next(DROVIK_HANDLE polygon_handle);
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_handle_using_name(const char* name);
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_handle_using_id_num(int id); /* by serial id in the MAIN module's root list */
DROVIK_API const char* Drovik_polygon_get_name(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_name(DROVIK_HANDLE polygon_handle, const char* name); /* NULL or empty refused; 0 / -1 */
DROVIK_API DROVIK_HANDLE Drovik_polygon_create(void); /* a new polygon in no list */
DROVIK_API DROVIK_HANDLE Drovik_polygon_duplicate(DROVIK_HANDLE polygon_handle); /* object polygons or editor mode; the copy is in no list */
DROVIK_API int Drovik_polygon_delete(DROVIK_HANDLE polygon_handle); /* editor mode: unlinked and freed; viewer mode: patches only; 0 / -1 */
DROVIK_API int Drovik_polygon_set_group(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE group_handle); /* NULL group: none; -1 when refused */
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_group(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_in_group(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE group_handle); /* NULL group: 1 */
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_first_point(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_get_num_of_points(DROVIK_HANDLE polygon_handle);
DROVIK_API DROVIK_HANDLE Drovik_polygon_add_point(DROVIK_HANDLE polygon_handle, const double point_record[6]); /* x, y, z, bitmap x, bitmap y (bitmap pixels), brightness in percent; the new point, NULL for a NULL record */
DROVIK_API DROVIK_HANDLE Drovik_polygon_add_point_to_head(DROVIK_HANDLE polygon_handle, const double point_record[6]); /* as add_point, at the head */
DROVIK_API int Drovik_polygon_delete_point(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE point_handle); /* only a point of this polygon is freed; 0 / -1 */
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_closest_point(DROVIK_HANDLE polygon_handle, const double location[3]); /* the first wins a tie */
DROVIK_API int Drovik_polygon_count_redundant_points(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_remove_redundant_points(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_valid(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_convex(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_are_all_points_on_one_plane(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_are_bitmap_x_cords_ok(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_are_bitmap_y_cords_ok(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_point_inside_polygon(DROVIK_HANDLE polygon_handle, const double location[3]); /* checks under the name "Drovik_polygon_is_point_inside_polygon " (trailing blank); -1 when refused */
DROVIK_API int Drovik_polygon_is_point_inside_polygon_concave(DROVIK_HANDLE polygon_handle, const double location[3]); /* checks under the name "Drovik_polygon_is_point_inside_polygon " (trailing blank), as the convex test; -1 when refused */
DROVIK_API int Drovik_polygon_check_intersection_with_line_segment(DROVIK_HANDLE polygon_handle, const double start[3], const double end[3], double out[3]);
DROVIK_API int Drovik_polygon_check_intersection_with_another_polygon(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE other, double out[3]);
DROVIK_API int Drovik_polygon_get_plane(DROVIK_HANDLE polygon_handle, double plane_out[4]); /* a, b, c, d */
DROVIK_API int Drovik_polygon_get_center(DROVIK_HANDLE polygon_handle, double out[3]); /* mean of the points, in world space for object polygons */
DROVIK_API int Drovik_polygon_get_location(DROVIK_HANDLE polygon_handle, double out[3]); /* bounding-box centre, in world space for object polygons */
DROVIK_API int Drovik_polygon_rotate(DROVIK_HANDLE polygon_handle, const double matrix[9]); /* 3x3 matrix by rows, about the location; object polygons or editor mode; 0 / -1 */
DROVIK_API int Drovik_polygon_rotate_x(DROVIK_HANDLE polygon_handle, double degrees); /* degrees about the location; object polygons or editor mode; 0 / -1 */
DROVIK_API int Drovik_polygon_rotate_y(DROVIK_HANDLE polygon_handle, double degrees); /* as rotate_x; 0 / -1 */
DROVIK_API int Drovik_polygon_rotate_z(DROVIK_HANDLE polygon_handle, double degrees); /* as rotate_x; 0 / -1 */
DROVIK_API int Drovik_polygon_move(DROVIK_HANDLE polygon_handle, const double offset[3]); /* object polygons or editor mode; refused under the name Drovik_polygon_set_location; 0 / -1 */
DROVIK_API int Drovik_polygon_set_location(DROVIK_HANDLE polygon_handle, const double location[3]); /* object polygons or editor mode; the location lands there; 0 / -1 */
DROVIK_API int Drovik_polygon_scale(DROVIK_HANDLE polygon_handle, double sx, double sy, double sz); /* object polygons or editor mode; factors along the world axes, about the location; 0 / -1 */
DROVIK_API int Drovik_polygon_rotate_to_match_polygon(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE target); /* object polygons or editor mode; -1 when refused */
DROVIK_API int Drovik_polygon_move_to_match_point(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE point_a, DROVIK_HANDLE point_b); /* object polygons or editor mode; moves by B - A (point handles); 0 / -1; 0 also on a failed point check */
DROVIK_API int Drovik_polygon_flip_visible_side(DROVIK_HANDLE polygon_handle); /* object polygons or editor mode; reverses the points, so the other side is drawn; 0 / -1 */
DROVIK_API DROVIK_HANDLE Drovik_polygon_join(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE other); /* object polygons or editor mode; the joined polygon (in no list) or NULL */
DROVIK_API int Drovik_polygon_set_color_fill(DROVIK_HANDLE polygon_handle, int red, int green, int blue);
DROVIK_API int Drovik_polygon_get_color(DROVIK_HANDLE polygon_handle, int* red, int* green, int* blue); /* returns blue */
DROVIK_API int Drovik_polygon_set_bitmap_fill(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE bitmap); /* 0 on a failed polygon check, -1 on a failed bitmap check; -1 when refused */
DROVIK_API const char* Drovik_polygon_get_bitmap_name(DROVIK_HANDLE polygon_handle);
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_bitmap_handle(DROVIK_HANDLE polygon_handle); /* checks under the name Drovik_polygon_get_bitmap_name */
DROVIK_API int Drovik_polygon_get_transparent_index(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_get_transparent_rgb(DROVIK_HANDLE polygon_handle, int* red, int* green, int* blue); /* -1 when refused, also without a transparent index or bitmap */
DROVIK_API int Drovik_polygon_is_rotated(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_rotated(DROVIK_HANDLE polygon_handle, int yes_no_flag); /* 1: turned about the vertical to face the camera when drawn; 0 or 1 only; checks under the name Drovik_polygon_is_rotated */
DROVIK_API int Drovik_polygon_rotate_bitmap(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_bitmap_rotation(DROVIK_HANDLE polygon_handle, int rotation); /* the bitmap positions moved that many points along */
DROVIK_API int Drovik_polygon_mirror_horizontal_bitmap(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_mirror_vertical_bitmap(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_match_bitmap_cords(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE reference); /* -1 when refused */
DROVIK_API int Drovik_polygon_wrap_a_bitmap_fixed(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE bitmap, double repeat_x, double repeat_y, const double low[3], const double high[3]); /* bitmap x along world y, bitmap y along world x over the box; 0 / -1; -1 on a failed check */
DROVIK_API int Drovik_polygon_set_animation(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE animation_handle); /* -1 when refused, also on a failed check */
DROVIK_API DROVIK_HANDLE Drovik_polygon_get_animation(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_animation_frame(DROVIK_HANDLE polygon_handle, int frame); /* clamped to the last frame; -1 without an animation */
DROVIK_API int Drovik_polygon_get_animation_frame(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_translucent(DROVIK_HANDLE polygon_handle, int blending); /* a DROVIK_*_GLASS code, or DROVIK_DISABLE_BLENDING to turn blending off; any other value keeps the kind and turns blending on; 0 */
DROVIK_API int Drovik_polygon_get_translucent(DROVIK_HANDLE polygon_handle); /* the DROVIK_*_GLASS code of the polygon's kind, DROVIK_DISABLE_BLENDING for none */
DROVIK_API int Drovik_polygon_set_orientation(DROVIK_HANDLE polygon_handle, int orientation); /* DROVIK_ORIENTATION_* */
DROVIK_API int Drovik_polygon_get_orientation(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_release_save_flag(DROVIK_HANDLE polygon_handle, int flag); /* 0: left out of saved worlds */
DROVIK_API int Drovik_polygon_disable(DROVIK_HANDLE polygon_handle); /* neither drawn nor met by collision tests */
DROVIK_API int Drovik_polygon_enable(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_disabled(DROVIK_HANDLE polygon_handle); /* -1 when refused, also on a failed check */
DROVIK_API int Drovik_polygon_make_collisional(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_make_non_collisional(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_is_collisional(DROVIK_HANDLE polygon_handle);
DROVIK_API double Drovik_polygon_get_brightness(DROVIK_HANDLE polygon_handle); /* the points' mean, in percent; -1.0 without points */
DROVIK_API int Drovik_polygon_set_brightness(DROVIK_HANDLE polygon_handle, double brightness); /* every point's, in percent, kept to the nearest of 32 shade steps; 0, -1 when refused */
DROVIK_API int Drovik_polygon_is_uniform_brightness(DROVIK_HANDLE polygon_handle);
DROVIK_API double Drovik_polygon_get_light_diminution(DROVIK_HANDLE polygon_handle); /* how fast it darkens with distance, in the units of LIGHT_DIMINUTION: in a text world (40 at creation) */
DROVIK_API int Drovik_polygon_set_light_diminution(DROVIK_HANDLE polygon_handle, double value); /* 0 / -1 */
DROVIK_API int Drovik_polygon_set_ambient(DROVIK_HANDLE polygon_handle, int value); /* the ambient reflection factor in percent (86 at creation; diffuse and specular 85); the setters return the value */
DROVIK_API int Drovik_polygon_set_diffuse(DROVIK_HANDLE polygon_handle, int value);
DROVIK_API int Drovik_polygon_set_specular(DROVIK_HANDLE polygon_handle, int value);
DROVIK_API int Drovik_polygon_get_ambient(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_get_diffuse(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_get_specular(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_specular_shining(DROVIK_HANDLE polygon_handle, int value);
DROVIK_API int Drovik_polygon_get_specular_shining(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_set_light(DROVIK_HANDLE polygon_handle, const unsigned char rgb[3]); /* point colours; NULL: nothing */
DROVIK_API int Drovik_polygon_remove_light(DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_polygon_add_patch(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE patch); /* -1 when refused */
DROVIK_API DROVIK_HANDLE Drovik_polygon_add_patch_easy(DROVIK_HANDLE polygon_handle, const double location[3], double size, const double direction[3], DROVIK_HANDLE bitmap, int red, int green, int blue); /* a square of side 2 x size laid on the polygon at the location (NULL: its centre), turned by the direction, showing the bitmap (NULL: the colour); kind DROVIK_PATCH_EASY; the patch or NULL */
DROVIK_API int Drovik_polygon_delete_patches(DROVIK_HANDLE polygon_handle, int kind); /* DROVIK_PATCHES_ALL, DROVIK_PATCHES_FROM_KIND_4 or one kind; on the split family too */

/* ---- Group family: a NULL group is the whole world unless an export refuses it with its own box.
   A refused call returns -1, -1.0 or NULL unless noted; a failed group check 0, 0.0 or NULL. The
   track, chase, speed and physics values of a group are those of the dynamic object a viewer-mode
   load or a binary save makes of it (speeds per second or step as Drovik_object_set_speed_units
   says). ---- */

/* Axes of Drovik_group_rotate. */
#define DROVIK_GROUP_AXIS_X 0
#define DROVIK_GROUP_AXIS_Y 1
#define DROVIK_GROUP_AXIS_Z 2
DROVIK_API DROVIK_HANDLE Drovik_group_create(const char* name); /* a new group, its name made unique; NULL name refused */
DROVIK_API DROVIK_HANDLE Drovik_group_get_first_group(void);
DROVIK_API DROVIK_HANDLE Drovik_group_get_next(DROVIK_HANDLE group_handle); /* checks under the name Drovik_group_get_next_group; NULL refused */
DROVIK_API DROVIK_HANDLE Drovik_group_get_using_name(const char* name);
DROVIK_API const char* Drovik_group_get_name(DROVIK_HANDLE group_handle); /* NULL refused with a box */
DROVIK_API int Drovik_group_set_name(DROVIK_HANDLE group_handle, const char* name); /* made unique; the file name follows; NULL group or empty name refused */
DROVIK_API DROVIK_HANDLE Drovik_group_get_father_group(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_set_father_group(DROVIK_HANDLE group_handle, DROVIK_HANDLE father); /* NULL father: top level; a cycle is refused; 0 / -1; a NULL group is refused with -1 */
DROVIK_API int Drovik_group_is_groupA_included_in_groupB(DROVIK_HANDLE group_a, DROVIK_HANDLE group_b); /* B NULL: 1; -1 on a failed check */
DROVIK_API DROVIK_HANDLE Drovik_group_get_first_polygon(DROVIK_HANDLE group_handle); /* members in world order (NULL: every polygon) */
DROVIK_API DROVIK_HANDLE Drovik_group_get_next_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle);
DROVIK_API int Drovik_group_get_number_of_polygons(DROVIK_HANDLE group_handle); /* 0 also when refused */
DROVIK_API int Drovik_group_ungroup(DROVIK_HANDLE group_handle); /* polygons and sub-groups pass to the father; 0 / -1 */
DROVIK_API int Drovik_group_delete_members(DROVIK_HANDLE group_handle); /* editor mode; deletes the members and the group tree; the polygons deleted; 0 also when refused */
DROVIK_API DROVIK_HANDLE Drovik_group_duplicate_tree(DROVIK_HANDLE group_handle); /* a copy under the same father */
DROVIK_API DROVIK_HANDLE Drovik_group_create_copy_made_of_triangles(DROVIK_HANDLE group_handle); /* needs a world; editor mode; every polygon split into triangles */
DROVIK_API DROVIK_HANDLE Drovik_group_create_reduced_copy(DROVIK_HANDLE group_handle, double grid); /* as the triangle copy (editor mode), snapped to a grid of that many world units and joined; grid 0: not snapped */
DROVIK_API int Drovik_group_is_static(DROVIK_HANDLE group_handle); /* NULL: 1; 0 also when refused */
DROVIK_API int Drovik_group_set_static(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_set_dynamic(DROVIK_HANDLE group_handle); /* NULL refused */
DROVIK_API int Drovik_group_load_as_disabled(DROVIK_HANDLE group_handle, int flag); /* type name "disabled" (flag 1) or "enabled", keeping "_turn2x" */
DROVIK_API int Drovik_group_get_load_as_disabled_status(DROVIK_HANDLE group_handle); /* NULL: 1 after its box; 0 also when refused */
DROVIK_API int Drovik_group_set_control_number(DROVIK_HANDLE group_handle, int number); /* DROVIK_CONTROL_* */
DROVIK_API int Drovik_group_get_control_number(DROVIK_HANDLE group_handle); /* checks under the name Drovik_group_set_control_number; 0 also when refused */
DROVIK_API int Drovik_group_get_bounding_box(DROVIK_HANDLE group_handle, double box[6]); /* minimum x, y, z then maximum x, y, z (NULL: with the dynamic objects) */
DROVIK_API int Drovik_group_get_center_of_mass(DROVIK_HANDLE group_handle, double out[3]);
DROVIK_API int Drovik_group_get_location(DROVIK_HANDLE group_handle, double* x, double* y, double* z);
DROVIK_API int Drovik_group_get_dimensions(DROVIK_HANDLE group_handle, double out[3]); /* extent along the group's own axes; -1 without axes */
DROVIK_API int Drovik_group_get_rotate_reference_point(DROVIK_HANDLE group_handle, double out[3]); /* NULL: the world's */
DROVIK_API int Drovik_group_set_rotate_reference_point(DROVIK_HANDLE group_handle, const double point_in[3]);
DROVIK_API int Drovik_group_calculate_axis_system(DROVIK_HANDLE group_handle, double x_axis[3], double y_axis[3], double z_axis[3]); /* the x, y, z axes; 0 / -1 */
DROVIK_API int Drovik_group_convert_point_to_world_space(DROVIK_HANDLE group_handle, const double in[3], double out[3]); /* -1 on a failed check */
DROVIK_API int Drovik_group_convert_point_to_group_space(DROVIK_HANDLE group_handle, const double in[3], double out[3]); /* -1 on a failed check */
DROVIK_API DROVIK_HANDLE Drovik_group_get_bottom_polygon(DROVIK_HANDLE group_handle); /* first member with orientation BOTTOM (own polygons first) */
DROVIK_API DROVIK_HANDLE Drovik_group_get_top_polygon(DROVIK_HANDLE group_handle);
DROVIK_API DROVIK_HANDLE Drovik_group_get_front_polygon(DROVIK_HANDLE group_handle);
DROVIK_API DROVIK_HANDLE Drovik_group_get_back_polygon(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_is_bitmap_used(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap); /* editor mode; directly or through an animation; 0 also when refused */
DROVIK_API int Drovik_group_count_intersections(DROVIK_HANDLE group_a, DROVIK_HANDLE group_b); /* handles checked silently; 0 on failure */
DROVIK_API int Drovik_group_is_rotation_enabled(DROVIK_HANDLE group_handle); /* 0 when a member is ROTATED; -1 on a failed check */
DROVIK_API int Drovik_group_rotate(DROVIK_HANDLE group_handle, double degrees, int space_flag, int axis_flag); /* editor mode; degrees; DROVIK_SPACE_* (OWN: the group's axes, not for NULL; CAMERA: the current camera's); DROVIK_GROUP_AXIS_*; about the reference point; checks under the name Drovik_group_rotate_radians */
DROVIK_API int Drovik_group_rotate_using_matrix(DROVIK_HANDLE group_handle, const double matrix[9]); /* editor mode; 3x3 by rows, about the reference point */
DROVIK_API int Drovik_group_transform_using_matrix4x4(DROVIK_HANDLE group_handle, const double matrix[16]); /* editor mode; 4x4 by rows, about the reference point */
DROVIK_API int Drovik_group_move(DROVIK_HANDLE group_handle, double offset[3], int space_flag); /* editor mode; DROVIK_SPACE_* (OWN not for NULL); the world offset used is written back */
DROVIK_API int Drovik_group_set_location(DROVIK_HANDLE group_handle, const double location[3]); /* editor mode; the bounding-box centre lands there */
DROVIK_API int Drovik_group_scale(DROVIK_HANDLE group_handle, int space_flag, double sx, double sy, double sz); /* editor mode; factors along the axes of DROVIK_SPACE_*, about the bounding-box centre */
DROVIK_API int Drovik_group_rotate_to_match_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE own, DROVIK_HANDLE target, int flip_flag); /* editor mode; flip 1 negates the target's normal */
DROVIK_API int Drovik_group_rotate_around_line_to_match_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE own, DROVIK_HANDLE target, int flip_flag, const double line_a[3], const double line_b[3]); /* editor mode; A stays in place */
DROVIK_API int Drovik_group_rotate_to_match_direction(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle, const double direction[3]); /* editor mode; checks under the name Drovik_group_rotate_to_match_polygon */
DROVIK_API int Drovik_group_rotate_around_line(DROVIK_HANDLE group_handle, const double line_a[3], const double line_b[3], double degrees); /* editor mode; degrees about the line A-B */
DROVIK_API int Drovik_group_rotate_to_match_axis_system(DROVIK_HANDLE group_handle, const double x_axis[3], const double y_axis[3], const double z_axis[3]); /* editor mode; from the group's own axes to these */
DROVIK_API int Drovik_group_move_to_match_point(DROVIK_HANDLE group_handle, const double point_a[3], const double point_b[3]); /* editor mode; moves by B - A */
DROVIK_API int Drovik_group_set_orientation(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle, int orientation); /* editor mode; DROVIK_ORIENTATION_*: clears the members' marks of that kind (TOP and BOTTOM, or FRONT and BACK), then marks the polygon */
DROVIK_API int Drovik_group_reduce_polygons_count(DROVIK_HANDLE group_handle, double tolerance); /* needs a world; editor mode; joins member polygons; the joins made or -1 */
DROVIK_API int Drovik_group_set_color(DROVIK_HANDLE group_handle, unsigned char red, unsigned char green, unsigned char blue);
DROVIK_API int Drovik_group_wrap_a_bitmap(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, double repeat_x, double repeat_y); /* over the bounding box; checks under the name Drovik_group_match_bitmap; -1 on a failed check */
DROVIK_API int Drovik_group_wrap_a_bitmap_fixed(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, double repeat_x, double repeat_y, const double low[3], const double high[3]); /* -1 on a failed check */
DROVIK_API int Drovik_group_light_group(DROVIK_HANDLE group_handle, const double direction[3], double ambient, double factor); /* brightness in percent := ambient + factor x facing (the cosine toward the light); the direction is not changed; 0 / -1 (also for a direction that is not finite, logged as a bad direction, or a brightness that could leave an int) */
DROVIK_API int Drovik_group_set_ambient(DROVIK_HANDLE group_handle, int value); /* every member's reflection factor in percent, as Drovik_polygon_set_ambient */
DROVIK_API int Drovik_group_set_diffuse(DROVIK_HANDLE group_handle, int value);
DROVIK_API int Drovik_group_set_specular(DROVIK_HANDLE group_handle, int value);
DROVIK_API int Drovik_group_set_light(DROVIK_HANDLE group_handle, const unsigned char rgb[3]);
DROVIK_API int Drovik_group_remove_light(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_delete_patches(DROVIK_HANDLE group_handle, int type); /* type as Drovik_polygon_delete_patches, on every member */
DROVIK_API int Drovik_group_set_patches_color(DROVIK_HANDLE group_handle, int red, int green, int blue, int type); /* DROVIK_PATCHES_ALL and _FROM_KIND_4 select the members' patches; one kind selects its patches on every polygon of the world */
DROVIK_API int Drovik_group_set_patches_bitmap(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, int type); /* the bitmap checks under the name Drovik_polygon_set_bitmap_fill, the rest checks under the name Drovik_group_set_patches_color */
DROVIK_API int Drovik_group_set_patches_translucent(DROVIK_HANDLE group_handle, int kind, int type); /* kind: a DROVIK_*_GLASS code or DROVIK_DISABLE_BLENDING; type as set_patches_color; checks under the name Drovik_group_set_patches_color */
DROVIK_API int Drovik_group_set_name_to_chase(DROVIK_HANDLE group_handle, const char* name);
DROVIK_API const char* Drovik_group_get_chased_name(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_get_chase_offset(DROVIK_HANDLE group_handle, double offset[3]); /* along the object's own axes */
DROVIK_API int Drovik_group_set_chase_offset(DROVIK_HANDLE group_handle, const double offset[3]);
DROVIK_API double Drovik_group_get_chase_softness(DROVIK_HANDLE group_handle); /* -1.0 on a failed check */
DROVIK_API double Drovik_group_set_chase_softness(DROVIK_HANDLE group_handle, double softness); /* clamped to [0, 1] */
DROVIK_API const char* Drovik_group_get_chase_type_name(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_get_chase_type(DROVIK_HANDLE group_handle); /* DROVIK_NO_CHASE, DROVIK_CHASE_* */
DROVIK_API int Drovik_group_set_chase_type(DROVIK_HANDLE group_handle, int type); /* DROVIK_NO_CHASE, DROVIK_CHASE_* */
DROVIK_API int Drovik_group_set_chase_distance(DROVIK_HANDLE group_handle, double distance);
DROVIK_API double Drovik_group_get_chase_distance(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_set_track_name(DROVIK_HANDLE group_handle, const char* name);
DROVIK_API const char* Drovik_group_get_track_name(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_get_track_offset(DROVIK_HANDLE group_handle, double offset[3]);
DROVIK_API int Drovik_group_set_track_offset(DROVIK_HANDLE group_handle, const double offset[3]);
DROVIK_API int Drovik_group_set_falling_from_track(DROVIK_HANDLE group_handle, double fall_height, int track_mode); /* the mode is only kept; returns it, -1 for a height that is not finite */
DROVIK_API int Drovik_group_unset_falling_from_track(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_get_falling_from_track_params(DROVIK_HANDLE group_handle, int* flag, double* fall_height, int* track_mode);
DROVIK_API int Drovik_group_get_speed(DROVIK_HANDLE group_handle, double speed[3]);
DROVIK_API int Drovik_group_set_speed(DROVIK_HANDLE group_handle, const double speed[3]); /* also stores the length as absolute speed */
DROVIK_API double Drovik_group_get_absolute_speed(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_set_absolute_speed(DROVIK_HANDLE group_handle, double speed);
DROVIK_API int Drovik_group_set_physics_rotation(DROVIK_HANDLE group_handle, int space_flag, double x_degrees, double y_degrees, double z_degrees); /* DROVIK_ROTATION_*; degrees a second or a step, kept in radians */
DROVIK_API int Drovik_group_get_physics_rotation(DROVIK_HANDLE group_handle, double degrees[3]); /* degrees; returns the DROVIK_ROTATION_* space */
DROVIK_API int Drovik_group_get_physics_force(DROVIK_HANDLE group_handle, double force[3]);
DROVIK_API int Drovik_group_set_physics_force(DROVIK_HANDLE group_handle, const double force[3]);
DROVIK_API double Drovik_group_get_physics_friction(DROVIK_HANDLE group_handle);
DROVIK_API double Drovik_group_get_physics_elasticity(DROVIK_HANDLE group_handle);
DROVIK_API double Drovik_group_get_physics_maxspeed(DROVIK_HANDLE group_handle);
DROVIK_API int Drovik_group_set_physics_friction(DROVIK_HANDLE group_handle, double value);
DROVIK_API int Drovik_group_set_physics_elasticity(DROVIK_HANDLE group_handle, double value);
DROVIK_API int Drovik_group_set_physics_maxspeed(DROVIK_HANDLE group_handle, double value); /* checks under the name Drovik_group_get_physics_maxspeed */

/* ---- Engine family: terrain from a height bitmap; a refused call returns NULL. ---- */
DROVIK_API DROVIK_HANDLE Drovik_engine_create_terrain_from_bitmap(const char* bitmap_file, double height_step, int polygon_count, DROVIK_HANDLE bitmap, int repeat_x, int repeat_y, const unsigned char* colour_map, int map_entries, const double scale[3], int* polygons_out); /* editor mode (loads an empty editor world when none is loaded; NULL in a viewer world); an 8- or 24-bit BMP or a JPEG whose colours' lengths are the heights; about polygon_count triangles (polygons_out := polygon_count) on a grid 2000 across, heights -1000..1000 rounded down to multiples of height_step, then shrunk to 1 world unit across (scale is not used); without a bitmap the heights coloured through the map (red-first triples, NULL: the default map) texture it, else the bitmap repeated repeat_x by repeat_y times; map_entries trusted; a group "Terrain" in the MAIN module, or NULL */

/* ---- Utilities family: pictures on windows and surfaces, bitmap and JPEG files, whole-file
   reads, format conversion, and test exports that show in a box what a caller passed. Places and
   sizes in pixels; file names are paths from the working directory. ---- */

#define DROVIK_RESOURCE_LOGO 1000 /* the built-in picture of Drovik_utilities_paste_resource_bitmap: the logo */
DROVIK_API int Drovik_utilities_paste_resource_bitmap(DROVIK_WINDOW window, int resource_id, int margin); /* a built-in picture (DROVIK_RESOURCE_LOGO) into the client area inset by margin; -1 when nothing is left or the inner size leaves an int */
DROVIK_API int Drovik_utilities_paste_bitmap(DROVIK_WINDOW window, DROVIK_SURFACE bitmap, int margin); /* copied or stretched into the client area inset by margin; 0 on failure (nothing left, or the inner size leaves an int) */
DROVIK_API int Drovik_utilities_copy_bitmap_on_dc(DROVIK_SURFACE dc, DROVIK_SURFACE bitmap, int x, int y, int width, int height); /* dc: a surface or a window; sizes <= 0 take the bitmap's; places and sizes worked out in full width; 0 on failure */
DROVIK_API DROVIK_SURFACE Drovik_utilities_load_bitmap_from_file(const char* file_name); /* a BMP or a ".jpg" file as a new surface; NULL on failure */
DROVIK_API int Drovik_utilities_save_bitmap(DROVIK_SURFACE bitmap, const char* file_name); /* a 24-bit BMP file of the same size; 0 / -1 */
DROVIK_API int Drovik_utilities_jpg2bmp(const char* file_name); /* "x.jpg" -> "x.bmp"; 0 / -1 */
DROVIK_API int Drovik_utilities_bmp2jpg(const char* file_name); /* "x.bmp" -> "x.jpg"; 0 / -1 */
DROVIK_API int Drovik_utilities_resample_bitmap(const char* source_file, const char* destination_file, int width, int height); /* a BMP file resized; 0 / -1 with a box */
DROVIK_API int Drovik_utilities_convert_3d_formats(const char* world_file, const char* world_folder, const char* bitmaps_folder, const char* output_file, int save_flags); /* loads the world in viewer mode (in place of the caller's, and it stays loaded), so only a ".drovik" output can be written; saves the whole of it with DROVIK_SAVE_* flags; 0 / -1 */
DROVIK_API void Drovik_utilities_rgb16_to_rgb24(unsigned short pixel, unsigned char* red, unsigned char* green, unsigned char* blue); /* NULL outs are skipped */
DROVIK_API char* Drovik_utilities_file_to_memory(const char* file_name, int* size); /* the whole file and a NUL after it; NULL when missing or empty */
DROVIK_API void Drovik_utilities_free_file_memory(char* buffer); /* frees a buffer of Drovik_utilities_file_to_memory */
DROVIK_API int Drovik_utilities_is_windows98(void); /* 0 */
DROVIK_API void Drovik_utilities_test_address(const void* address, int length); /* the address and its first (at most 1000) bytes; length trusted */
DROVIK_API void Drovik_utilities_test_PDWORD(const int* address); /* the address and the 32-bit value there */
DROVIK_API void Drovik_utilities_test_2PDWORD(const int* address1, const int* address2); /* both addresses and both values */
DROVIK_API void Drovik_utilities_test_LPSTR(char* text); /* the text */
DROVIK_API void Drovik_utilities_test_LPCSTR(const char* text); /* the text in a box captioned with the export's name */
DROVIK_API const char* Drovik_utilities_test_string(void); /* "Testing string transfer" */

/* ---- Math family: points and vectors are arrays of three doubles, planes of four (a, b, c, d)
   with a unit normal. A refused call (a NULL array or a number that is not finite, logged) returns
   0, 0.0 or NULL unless noted. ---- */
#define DROVIK_PLANE_ON 1     /* Drovik_math_get_plane_point_relations: within the tolerance */
#define DROVIK_PLANE_BEHIND 2 /* ... on the side the normal points away from */
#define DROVIK_PLANE_FRONT 3  /* ... on the side the normal points to */
DROVIK_API double Drovik_math_get_square_distance(const double p1[3], const double p2[3]); /* 0.0 also when refused */
DROVIK_API double Drovik_math_get_distance(const double p1[3], const double p2[3]); /* 0.0 also when refused */
DROVIK_API double Drovik_math_get_vector_length(const double v[3]); /* 0.0 also when refused */
DROVIK_API double Drovik_math_product(const double a[3], const double b[3]); /* dot product; 0.0 also when refused */
DROVIK_API double* Drovik_math_cross(const double a[3], const double b[3], double out[3]); /* out may be a or b; returns out */
DROVIK_API int Drovik_math_normalize_vector(double v[3]); /* 0; -1 when refused, also for a zero vector (left unchanged) */
DROVIK_API int Drovik_math_does_segment_intersect_plane(const double plane[4], const double p1[3], const double p2[3], double out[3]); /* out: the line's crossing (p1 when parallel); 1 when within the segment, 0 also when refused */
DROVIK_API double Drovik_math_get_distance_between_point_and_line(const double point[3], const double line_p1[3], const double line_p2[3]); /* 1e300 when refused, also for a degenerate line */
DROVIK_API int Drovik_math_get_closest_point_on_line(const double point[3], const double line_p1[3], const double line_p2[3], double out[3]); /* 0; -1 when refused, also for a degenerate line (out (0, 0, 0)) */
DROVIK_API int Drovik_math_is_point_on_segment(const double point[3], const double start[3], const double end[3]); /* 1 / 0; 0 also when refused */
DROVIK_API int Drovik_math_points_to_plane(double plane[4], const double p1[3], const double p2[3], const double p3[3]); /* 0; -1 when refused, also for collinear points (d := 0) */
DROVIK_API int Drovik_math_get_plane_point_relations(const double plane[4], const double point[3], double tolerance); /* DROVIK_PLANE_*; 0 when refused */
DROVIK_API int Drovik_math_is_clockwise(const double p1[3], const double p2[3], const double p3[3]); /* 1 / 0; 0 also when refused */
DROVIK_API int Drovik_math_is_clockwise_from_direction(const double direction[3], const double p1[3], const double p2[3], const double p3[3]); /* 1 / 0; 0 also when refused */
DROVIK_API int Drovik_math_get_reflected_direction(const double direction[3], const double plane_normal[3], double out[3]); /* out normalised; 0; -1 when refused, also for a zero direction or normal */

/* ---- Profiler family: numbered chunks of timed work. ---- */
#define DROVIK_PROFILER_NEW_CHUNK (-1) /* start_measuring: a new chunk (or the one of that name) */
#define DROVIK_PROFILER_DISABLED (-2)  /* a chunk that is never timed; what start_measuring gives when it cannot time one */
#define DROVIK_PROFILER_CLOCK (-3)     /* end_measuring: the clock in microseconds, nothing measured */
DROVIK_API int Drovik_profiler_start_measuring(int chunk, const char* chunk_name); /* the chunk number, DROVIK_PROFILER_DISABLED when it cannot be timed */
DROVIK_API int Drovik_profiler_end_measuring(int chunk); /* the microseconds measured */

/* ---- Keyboard navigation of worlds loaded with DROVIK_LOAD_KEYBOARD_NAVIGATION: polled by every
   render, it takes its keys from the platform's key state, which a C host feeds through this
   function of the platform library (C linkage, not in libdrovik.so). Render hot keys: Alt+Ctrl+V
   switches the 3D card off or on in its window, Alt+Ctrl+F off or full screen. ---- */
#include <stdbool.h>

/* Windows virtual-key codes the engine reads; '0'..'9' and 'A'..'Z' are their characters. */
#define DROVIK_VK_SHIFT 0x10
#define DROVIK_VK_CONTROL 0x11
#define DROVIK_VK_MENU 0x12 /* Alt */
#define DROVIK_VK_SPACE 0x20
#define DROVIK_VK_LEFT 0x25
#define DROVIK_VK_UP 0x26
#define DROVIK_VK_RIGHT 0x27
#define DROVIK_VK_DOWN 0x28
#define DROVIK_VK_F1 0x70 /* F1..F12 follow on */

DROVIK_EXTERN_C void plat_key_event(int virtual_key, bool down); /* a DROVIK_VK_* code or character went down or up */

/* ---- Engine family: the 3D card. ---- */
DROVIK_API int Drovik_engine_check_3d_hardware_support(void); /* always 1 */
DROVIK_API int Drovik_engine_use_3D_accelerator_card(int yes_no); /* 1: the card starts on the last rendering window (the default window before any), its result; 0: back to software, 0 */
DROVIK_API int Drovik_engine_is_3D_accelerator_card_used(void); /* 1 / 0 */
DROVIK_API int Drovik_engine_set_3D_accelerator_resolution(int width, int height); /* stores the full-screen size in pixels; a running card of another size restarts; 0 / -1 */
DROVIK_API void Drovik_engine_get_3D_accelerator_resolution(int* width, int* height); /* the card's frame size, 0 x 0 without a card */

/* ---- 3D card family: the card's switches and options. ---- */

/* Flags and device choices of Drovik_3D_card_use_detailed. */
#define DROVIK_3D_CARD_SOFTWARE_DEVICE_ONLY 1 /* flags: only a software device */
#define DROVIK_3D_CARD_SOFTWARE_RENDERER 4    /* flags: the card off, the engine's own renderer */
#define DROVIK_3D_CARD_PRIMARY_DISPLAY 0      /* device choice: the main display's device (any value but 1) */
#define DROVIK_3D_CARD_SECONDARY_DISPLAY 1    /* device choice: a secondary display's */
DROVIK_API int Drovik_3D_card_use(int yes_no); /* as Drovik_engine_use_3D_accelerator_card */
DROVIK_API int Drovik_3D_card_is_used(void);
DROVIK_API int Drovik_3D_card_check_hardware_support(void); /* always 1 */
DROVIK_API int Drovik_3D_card_use_detailed(int flags, int full_screen, int width, int height, int bits, int device_choice); /* DROVIK_3D_CARD_* flags and device choice; full screen 1 at width x height pixels of bits depth; -1 when no device matches */
DROVIK_API int Drovik_3D_card_set_full_screen_mode(int width, int height); /* restarts the card full screen without the driver dialog */
DROVIK_API int Drovik_3D_card_set_window_mode(void); /* restarts the card in its window without the driver dialog */
DROVIK_API int Drovik_3D_card_is_full_screen_mode(void);
DROVIK_API int Drovik_3D_card_allow_software_emulation(int yes_no); /* a failed hardware start falls back to the software device; returns the flag */
DROVIK_API int Drovik_3D_card_hide_driver_selection_window(int yes_no); /* returns the flag */
DROVIK_API int Drovik_3D_card_is_driver_selection_window_visible(void); /* the flag stored by the hide call */

#endif
