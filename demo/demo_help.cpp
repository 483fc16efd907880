// The demo's help: how to drive the demo cab, its keys and the cab layout editor.
#include "demo_help.h"

#include <filesystem>
#include <vector>

#include "bitmap_writer.h"

namespace {

// The whole page is one raw string literal, so its quotes, angle brackets and entities such as
// &gt; reach the file exactly as typed; nothing in it is filled in when it is written.
constexpr const char* kHelpPage = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Kestrovane Help</title>
</head>
<body>
<h1>Kestrovane Help</h1>
<p>Kestrovane is a railway driving simulator. Pick a situation on the first screen (Load) or make
a new one (New), then choose File &gt; Start Sim to run it. File &gt; Stop Sim pauses it; the
train stays where it is.</p>

<h2>Levers</h2>
<p>Drag a lever's handle with the left mouse button. The cab reads every lever once a second, so
a move shows in the information box beside the 3D view within a second. The positions below
count from 1 at the lever's first stop.</p>
<ul>
<li><b>POWER</b> (throttle and dynamic brake): positions 1 to 8 apply the dynamic brake, strongest
at 1; 9 to 16 are power notches 1 to 8.</li>
<li><b>REV</b> (reverser): 1 forward, 2 neutral, 3 reverse.</li>
<li><b>BRAKE</b> (automatic brake): 1 release, 2 running, 3 lap, 4 a service application of
10 psi, 5 one of 25 psi, 6 emergency.</li>
<li><b>IND</b> (independent brake): the locomotive's own brake, 1 to 11; the higher the
position, the harder it brakes.</li>
</ul>

<h2>Reverser at a stand</h2>
<p>The reverser only takes effect while the train stands. Bring the train to a stop, move REV,
then apply power: a reverser moved while running waits until the train has stopped.</p>

<h2>Switches, gauges and lights</h2>
<p>Hold the horn button down to sound the horn; the sander button stays down until it is pressed
again. The dials show speed, motor current and the brake pipe and brake cylinder pressures; the
lights show wheel slip and the cab lamp.</p>

<h2>Keys</h2>
<ul>
<li><b>-</b> narrows the 3D view (zoom in), <b>=</b> widens it (zoom out).</li>
<li>The Timetable button shows the working timetable with the next stop marked.</li>
<li>Environment &gt; Jump to . . . moves the train to another track segment while the simulation
has started.</li>
</ul>

<h2>Editor mode</h2>
<p>While the simulation is stopped, Edit &gt; Cab Layout . . . asks for a traction model's INI
file and enters editor mode: the Cab Items menu is enabled.</p>
<ul>
<li>Click a cab item with the right mouse button to select it, then right-click where it should
go: it moves there and its place is written to the traction model's INI file.</li>
<li>Cab Items &gt; Edit . . . changes the selected item's properties; Cab Items &gt; Insert . . .
adds an item from the cab item files.</li>
<li>The test lights button switches every light on or off.</li>
<li>File &gt; Start Sim leaves editor mode and drives with the new layout.</li>
</ul>
</body>
</html>
)";

}  // namespace

bool WriteDemoHelp(const std::string& root)
{
    // Only root varies; the Help folder and the file name are fixed, and filesystem's / operator
    // joins them with the platform's separator.
    const std::filesystem::path path = std::filesystem::path(root) / "Help" / "Kestrovane.html";
    // Copying the literal into a std::string provides the begin and end the byte vector needs; the
    // literal's terminating zero is not among those bytes, so the file ends with the page's last
    // newline.
    const std::string page = kHelpPage;
    // The result is exactly what DemoWriteFile returns; this function prints nothing itself on
    // failure.
    return DemoWriteFile(path.string(), std::vector<unsigned char>(page.begin(), page.end()));
}
