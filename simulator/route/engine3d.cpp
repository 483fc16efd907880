// The engine the 3D view calls: libdrovik's interface, or a stand-in a test puts in its place.
#include "route/engine3d.h"

#include <strings.h>

namespace {

// Adds name unless it names no bitmap or is there already, in any letter case.
void AddName(std::vector<std::string>& names, const char* name)
{
    // Null, empty and "NO_BITMAP" names, in any letter case, name nothing to report.
    if (!name || !*name || strcasecmp(name, "NO_BITMAP") == 0)
        return;
    // A linear scan keeps the first spelling, so "Rail" followed by "RAIL" leaves just "Rail", and
    // the names stay in the order first seen.
    for (const std::string& known : names)
        if (strcasecmp(known.c_str(), name) == 0)
            return;
    names.emplace_back(name);
}

// Forwards each call of TEngine3D to the matching libdrovik function and hands back that
// function's result where there is one.
class TDrovikEngine3D : public TEngine3D {
public:
    int LoadWorld(const std::string& world, const std::string& bitmaps) override
    {
        // The library's return code is passed through unchanged. LoadWorld3D treats 0 as success.
        return Drovik_engine_load_world(world.c_str(), world.c_str(), bitmaps.c_str(), 0);
    }
    void HideLogWindow() override { Drovik_engine_hide_log_window(); }
    void UseWorldSky() override
    {
        // A background that is already current is left in place. A world without any background
        // leaves none current.
        if (Drovik_background_get_current_background())
            return;
        if (DROVIK_HANDLE sky = Drovik_background_get_first_background())
            Drovik_background_use(sky);
    }
    void SetFarObjectsColorAccuracy(int a) override { Drovik_engine_set_far_objects_color_accuracy(a); }
    void SetPerspectiveCorrectionAccuracy(double a) override { Drovik_engine_set_perspective_correction_accuracy(a); }
    void UseZBuffer(int on) override { Drovik_engine_use_zbuffer(on); }
    void SetAtmosphericEffectIntensity(double i) override { Drovik_engine_set_atmospheric_effect_intensity(i); }
    double GetAtmosphericEffectIntensity() override { return Drovik_engine_get_atmospheric_effect_intensity(); }
    void ShowFramesPerSecondRate(int on) override { Drovik_engine_show_frames_per_second_rate(on); }
    void SetWireFrameRenderingMode() override { Drovik_engine_set_wire_frame_rendering_mode(); }
    void SetNormalRenderingMode() override { Drovik_engine_set_normal_rendering_mode(); }
    void SetColorDepth(int bits) override { Drovik_engine_set_color_depth(bits); }
    int CheckHardwareSupport() override { return Drovik_3D_card_check_hardware_support(); }
    void Use3DCardDetailed(int a, int b, int c, int d, int e, int f) override
    {
        Drovik_3D_card_use_detailed(a, b, c, d, e, f);
    }
    void Use3DCard(int on) override { Drovik_3D_card_use(on); }
    void SetPictureQuality(int pixels) override { Drovik_engine_set_picture_quality(pixels); }
    int Render(plat_window* window, DROVIK_HANDLE camera) override { return Drovik_engine_render(window, camera); }
    std::vector<std::string> UnloadedBitmapNames() override
    {
        std::vector<std::string> names;
        // A polygon of a texture animation takes its bitmap from the animation.
        for (DROVIK_HANDLE p = Drovik_polygon_get_first_polygon(); p; p = Drovik_polygon_get_next(p)) {
            // A polygon is counted only when it has neither a bitmap handle nor an animation.
            if (!Drovik_polygon_get_bitmap_handle(p) && !Drovik_polygon_get_animation(p))
                AddName(names, Drovik_polygon_get_bitmap_name(p));
        }
        for (DROVIK_HANDLE sky = Drovik_background_get_first_background(); sky; sky = Drovik_background_get_next(sky)) {
            // Skies are checked after all polygons, so their names follow the polygons' names in
            // the list.
            if (!Drovik_background_get_bitmap(sky))
                AddName(names, Drovik_background_get_bitmap_name(sky));
        }
        return names;
    }
    void Close() override { Drovik_engine_close(); }
    DROVIK_HANDLE GetObjectUsingName(const std::string& name) override
    {
        return Drovik_object_get_object_using_name(name.c_str());
    }
    void SetObjectLocation(DROVIK_HANDLE o, double x, double y, double z) override
    {
        Drovik_object_set_location(o, x, y, z);
    }
    void GetObjectBoundingBox(DROVIK_HANDLE o, double box[2][3]) override { Drovik_object_get_bounding_box(o, box); }
    void RotateObjectZ(DROVIK_HANDLE o, double degrees) override { Drovik_object_rotate_z(o, degrees, 0); }
    DROVIK_HANDLE GetDefaultCamera() override { return Drovik_camera_get_default_camera(); }
    void SetCameraZoom(DROVIK_HANDLE c, double degrees) override { Drovik_camera_set_zoom(c, degrees); }
    void SetCameraLocation(DROVIK_HANDLE c, double x, double y, double z) override
    {
        Drovik_camera_set_location(c, x, y, z);
    }
    void SetCameraTilt(DROVIK_HANDLE c, double degrees) override { Drovik_camera_set_tilt(c, degrees); }
    void SetCameraHeadAngle(DROVIK_HANDLE c, double degrees) override { Drovik_camera_set_head_angle(c, degrees); }
};

// The library binding lives for the whole program and is the engine in use until a test replaces
// it.
TDrovikEngine3D binding;
TEngine3D* engine = &binding;

}  // namespace

TEngine3D& Engine3D()
{
    // This never dereferences null, because SetEngine3D maps nullptr back to the binding.
    return *engine;
}

void SetEngine3D(TEngine3D* e)
{
    // The given engine is only pointed to, never deleted here, so the caller must keep it alive
    // until it is replaced.
    engine = e ? e : &binding;
}
