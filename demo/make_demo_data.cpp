// Writes the demo data set (models, pictures, a train) into the root folder given on the command line.
#include "bitmap_writer.h"
#include "demo_cab.h"
#include "demo_help.h"
#include "demo_situations.h"
#include "demo_sounds.h"
#include "demo_world.h"
#include "demo_world_bitmaps.h"

#include "train/train_file.h"
#include "train/vehicle.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every vehicle and yard picture uses this size, and wheels and the frames below reach its edges.
constexpr int picture_width = 134;  // one cell of the yard's grid
constexpr int picture_height = 50;

// One vehicle's figures, used for both its INI text and its train record, so the two agree.
struct Model {
    const char* name;
    bool traction;
    const char* description;
    double mass, length, xArea;
    int maxTraction, power, maxBrake, numAxles;
};

// mass and length in the INI are written through number; the ints with std::to_string.
const Model loco = {"RE-RUZ125", true, "Bo-Bo electric freight locomotive", 88.0, 19.5, 0.0,
                    300, 5000, 250, 4};
const Model box_car = {"BOX-40", false, "40 ft box car", 60.0, 12.5, 9.5, 0, 0, 80, 4};
const Model hopper = {"HOPPER-70", false, "70 t covered hopper", 90.0, 15.0, 10.5, 0, 0, 110, 4};

// std::to_chars gives the shortest text that reads back as v, independent of locale: 88.0 becomes
// "88", 19.5 stays "19.5".
std::string number(double v)
{
    char buffer[32];
    // 32 chars hold any double's shortest form, so the result's error is not checked.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::vector<unsigned char> text_bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Lines end in CR LF; the fields other than the model's figures are the same for any traction
// model passed.
std::string traction_ini(const Model& m)
{
    return "[general]\r\ntraction_type=ELE\r\ndescription=" + std::string(m.description) +
           "\r\nyearComm=1985\r\nmodel=RUZ125\r\n\r\n[loco physics]\r\nmass=" + number(m.mass) +
           "\r\nlength=" + number(m.length) + "\r\nmaxTraction=" + std::to_string(m.maxTraction) +
           "\r\nmaxIndBrk=200\r\npower_hp=" + std::to_string(m.power) +
           "\r\nmaxBrake=" + std::to_string(m.maxBrake) +
           "\r\nnumAxles=" + std::to_string(m.numAxles) + "\r\nbrake_type=auto\r\n";
}

// Car INI: description under [general], the figures under [data], CR LF line ends.
std::string car_ini(const Model& m)
{
    return "[general]\r\ndescription=" + std::string(m.description) + "\r\n\r\n[data]\r\nmass=" +
           number(m.mass) + "\r\nlength=" + number(m.length) + "\r\nxArea=" + number(m.xArea) +
           "\r\nmaxBrake=" + std::to_string(m.maxBrake) +
           "\r\nnumAxles=" + std::to_string(m.numAxles) + "\r\n";
}

// Draws four wheels, at first, first + 14, second and second + 14, all centred on row 41 with
// radius 5.
void wheels(DemoCanvas& c, int first, int second)
{
    const DemoRgb black{20, 20, 20};
    for (int x : {first, first + 14, second, second + 14}) c.FillCircle(x, 41, 5, black);
    // Rows 47 to 48 from x = 2 to 131 form the rail under every vehicle picture.
    c.FillRect(2, 47, picture_width - 3, 48, DemoRgb{90, 90, 90});  // rail
}

DemoCanvas loco_picture()
{
    DemoCanvas c(picture_width, picture_height, DemoRgb{255, 255, 255});
    c.FillRect(6, 12, 127, 36, DemoRgb{30, 70, 160});
    c.FillRect(6, 28, 127, 30, DemoRgb{240, 200, 40});  // stripe
    c.FillRect(10, 15, 22, 23, DemoRgb{190, 220, 240});  // cab windows
    c.FillRect(111, 15, 123, 23, DemoRgb{190, 220, 240});
    c.FillRect(50, 6, 84, 11, DemoRgb{60, 60, 60});  // pantograph base
    c.FrameRect(6, 12, 127, 36, DemoRgb{10, 30, 80});
    wheels(c, 22, 97);
    return c;
}

DemoCanvas box_picture()
{
    DemoCanvas c(picture_width, picture_height, DemoRgb{255, 255, 255});
    c.FillRect(8, 10, 125, 36, DemoRgb{140, 70, 40});
    c.FrameRect(52, 13, 80, 35, DemoRgb{90, 40, 20});  // sliding door
    c.FrameRect(8, 10, 125, 36, DemoRgb{70, 30, 10});
    wheels(c, 20, 100);
    return c;
}

DemoCanvas hopper_picture()
{
    DemoCanvas c(picture_width, picture_height, DemoRgb{255, 255, 255});
    c.FillRect(8, 10, 125, 28, DemoRgb{150, 150, 150});
    // The eight rows 29 to 36 are drawn one at a time, each narrower than the last.
    for (int y = 29; y <= 36; ++y) {  // the hopper bays narrowing downwards
        // inset grows by 2 per row: at y = 29 the left bay spans 16 to 58, at y = 36 it spans 30
        // to 44.
        int inset = (y - 28) * 2;
        c.FillRect(14 + inset, y, 60 - inset, y, DemoRgb{130, 130, 130});
        c.FillRect(73 + inset, y, 119 - inset, y, DemoRgb{130, 130, 130});
    }
    c.FrameRect(8, 10, 125, 28, DemoRgb{80, 80, 80});
    wheels(c, 20, 100);
    return c;
}

DemoCanvas empty_picture()
{
    DemoCanvas c(picture_width, picture_height, DemoRgb{255, 255, 255});
    c.FrameRect(0, 0, picture_width - 1, picture_height - 1, DemoRgb{128, 128, 128});
    return c;
}

// The picture a cab item falls back to when its own is missing.
DemoCanvas default_picture()
{
    DemoCanvas c(24, 24, DemoRgb{192, 192, 192});
    c.FrameRect(0, 0, 23, 23, DemoRgb{64, 64, 64});
    return c;
}

DemoCanvas prompt_picture()
{
    DemoCanvas c(picture_width, picture_height, DemoRgb{255, 250, 200});
    c.FrameRect(0, 0, picture_width - 1, picture_height - 1, DemoRgb{0, 128, 0});
    // An arrow pointing into the first cell: place the traction unit here.
    c.FillRect(20, 22, 90, 27, DemoRgb{0, 128, 0});
    // Arrowhead: column 90 + i runs from row 10 + i to 39 - i, 30 rows at i = 0 down to rows 24 to
    // 25 at i = 14, so the tip is at x = 104.
    for (int i = 0; i <= 14; ++i) c.FillRect(90 + i, 10 + i, 90 + i, 39 - i, DemoRgb{0, 128, 0});
    return c;
}

// Copies the model's figures into the train file's record; unused is always set to 0.
TVehicleRec record(const Model& m)
{
    TVehicleRec r;
    r.name = m.name;
    r.isTraction = m.traction ? 1 : 0;
    r.unused = 0;
    r.mass = m.mass;
    r.length = m.length;
    r.xArea = m.xArea;
    r.maxTraction = m.maxTraction;
    r.power = m.power;
    r.maxBrake = m.maxBrake;
    r.numAxles = m.numAxles;
    return r;
}

// Writes files under root and gathers failures in ok_ instead of stopping, so one failed file does
// not keep the rest from being tried.
class Writer {
public:
    explicit Writer(fs::path root) : root_(std::move(root)) {}

    void Text(const fs::path& relative, const std::string& text) { Bytes(relative, text_bytes(text)); }
    void Picture(const fs::path& relative, const DemoCanvas& canvas) { Bytes(relative, canvas.BmpBytes()); }
    // DemoWriteFile's failure only clears ok_; the caller learns of it through Ok.
    void Bytes(const fs::path& relative, const std::vector<unsigned char>& bytes)
    {
        if (!DemoWriteFile((root_ / relative).string(), bytes)) ok_ = false;
    }
    // For failures found outside Bytes: prints what could not be written and clears ok_.
    void Fail(const std::string& what)
    {
        std::fprintf(stderr, "make_demo_data: cannot write %s\n", what.c_str());
        ok_ = false;
    }
    bool Ok() const { return ok_; }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
    bool ok_ = true;
};

// Each model goes into its own folder named after it, traction or rolling stock, with its INI and
// -ext.bmp picture.
void write_models(Writer& w)
{
    fs::path folder = fs::path("traction") / loco.name;
    w.Text(folder / (std::string(loco.name) + ".ini"), traction_ini(loco));
    w.Picture(folder / (std::string(loco.name) + "-ext.bmp"), loco_picture());
    // The pictures are drawn once here and paired with their models for the loop.
    const std::pair<const Model*, DemoCanvas> cars[] = {{&box_car, box_picture()},
                                                        {&hopper, hopper_picture()}};
    for (const auto& [model, picture] : cars) {
        folder = fs::path("rolling stock") / model->name;
        w.Text(folder / (std::string(model->name) + ".ini"), car_ini(*model));
        w.Picture(folder / (std::string(model->name) + "-ext.bmp"), picture);
    }
}

void write_yard(Writer& w)
{
    w.Picture(fs::path("images") / "empty_rect.bmp", empty_picture());
    w.Picture(fs::path("images") / "yard_prompt.bmp", prompt_picture());
    w.Picture(fs::path("images") / "default.bmp", default_picture());

    // ClearConsist runs first so AddVehicle starts from an empty consist.
    TConsist train;
    ClearConsist(train);
    const Model* order[] = {&loco, &box_car, &box_car, &hopper, &hopper};
    int p = 0;
    // Positions run 0 to 4: the locomotive first, then two box cars and two hoppers.
    for (const Model* m : order) AddVehicle(train, p++, record(*m));
    fs::path folder = w.Root() / "rail yard";
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    const fs::path train_path = folder / "Demo Freight.trn";
    // A kept train file returns before the folder error is looked at, so it counts as success.
    if (DemoKeeps(train_path.string())) return;
    // Only one failure is reported: a folder that could not be made, else the reason SaveTrain
    // gave.
    if (ec) w.Fail(train_path.string() + ": " + ec.message());
    else if (!SaveTrain(train_path.string(), train, &error)) w.Fail(train_path.string() + ": " + error);
}

}  // namespace

int main(int argc, char** argv)
{
    // Files already in the folder stay as the user left them; --force writes every file anew.
    const bool force = argc == 3 && std::string(argv[1]) == "--force";
    // Exactly one argument, or --force and one more; anything else prints the usage and exits with
    // 2.
    if (argc != 2 && !force) {
        std::fprintf(stderr, "usage: make_demo_data [--force] <root folder>\n");
        return 2;
    }
    // The root folder is always the last argument, with or without --force.
    const char* root = argv[argc - 1];
    // Set before any writer runs, since every DemoKeeps check depends on it.
    DemoSetRewrite(force);
    // The 3D card only has to run for the world's lights: Mesa's software renderer serves with no
    // display and no graphics hardware.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Nothing is shown: the widgets and the engine's windows are drawn in memory, also when
    // the desktop offers a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Overwrites any value already set, as the two setenv calls above do.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
        // The writers below run in order whatever the earlier ones returned, so all the data set
        // is attempted.
        Writer w{fs::path(root)};
        write_models(w);
        write_yard(w);
        const bool sounds = WriteDemoSounds(root);
        // These chain with &&: the situations are written only after the screens succeeded, and
        // the help only after both.
        const bool situations = WriteDemoScreens(root) && WriteDemoSituations(root) && WriteDemoHelp(root);
        const bool cab = WriteDemoCab(root, loco.name);
        const bool bitmaps = WriteDemoWorldBitmaps(root);
        const bool route = WriteDemoRoute(root);
        // The world is written only when its bitmaps were.
        const bool world = bitmaps && WriteDemoWorld(root);
        // 0 only when every part succeeded; any failure gives 1.
        return w.Ok() && sounds && situations && cab && bitmaps && route && world ? 0 : 1;
    } catch (const std::exception& e) {
        // Folders that cannot be made end the run with the system's reason.
        std::fprintf(stderr, "make_demo_data: %s\n", e.what());
        // An exception thrown by any writer ends the run at once, leaving later files unwritten.
        return 1;
    }
}
