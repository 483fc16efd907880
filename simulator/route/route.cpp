// Unit Drovik3D's route: survey and profile reading, segment links, track following, the scenery
// ring ahead of the train, landmarks and the camera.
#include "route/route.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/qt_message_box.h"
#include "app/sim_hooks.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "route/engine3d.h"

namespace Drovik3D {

namespace {

// World units per metre, so a 2 m step is 100 units and a 25 000-unit segment is 0.5 km.
constexpr double kUnitsPerMetre = 50.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// These are indexed by scenery kind 0..4, and kinds 1..4 use the segment's spots of the same
// index. FindSlotObjects joins the word to a slot number.
const char* const kKindWords[5] = {"track", "tree", "house", "palm", "grass"};

// All route state: segments, landmarks, the scenery ring and the camera heading. Route() hands it
// out.
TRouteState state;

int Random(int n)
{
    // Gives 0..n-1, so n must be positive.
    return static_cast<int>(SimRandom() % static_cast<unsigned>(n));
}

// The file's lines without their "\r"; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    std::ifstream in(plat_path_resolve(path), std::ios::binary);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        // Stripping "\r" lets files with CRLF line ends parse the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(line);
    }
    return true;
}

bool Blank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The leading number of a line and the text after it; false when there is none.
bool LeadingNumber(const std::string& line, double* value, std::string* rest)
{
    char* end = nullptr;
    const double v = plat_strtod(line.c_str(), &end);
    // When end has not moved, no number was read. Infinite and NaN values are rejected as well.
    if (end == line.c_str() || !std::isfinite(v))
        return false;
    *value = v;
    *rest = std::string(end);
    return true;
}

void DebugLine(const std::string& text)
{
    if (SimState.routeDebug)
        std::fputs(text.c_str(), SimState.routeDebug);
}

bool ValidSegment(int index)
{
    // Reports whether an index is inside the built segments.
    return index >= 0 && index < static_cast<int>(state.segments.size());
}

// Segments of the loop: the route runs 1 .. count - 1; segment 0 only leads into it.
bool OnLoop(int index)
{
    // With count 6, segments 1..5 are on the loop, and 0 and 6 are not.
    return index >= 1 && index < state.current.count;
}

TPoint3 Minus(const TPoint3& a, const TPoint3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// One segment from `start` to `end`; the profile cursor moves past the landmark it takes.
void BuildSegment(const TPoint3& start, const TPoint3& end, int i, float* routeKm,
                  const std::vector<std::pair<double, std::string>>& profile, size_t* profileAt)
{
    const TPoint3 v = Minus(end, start);
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    TTrackSegment& s = state.segments[static_cast<size_t>(i)];
    s.start = start;
    // routeKm is the distance covered by the segments before this one. The profile entries are
    // matched against it.
    s.routeKm = *routeKm;
    // An entry left behind would hold up every later one.
    while (*profileAt < profile.size() && profile[*profileAt].first < s.routeKm - 0.02) {
        // The cursor only moves forward, so matches depend on the profile being in ascending
        // kilometre order.
        DebugLine(plat_format("profile entry %s at %g km skipped at %g km\n", profile[*profileAt].second.c_str(),
                              profile[*profileAt].first, static_cast<double>(s.routeKm)));
        ++*profileAt;
    }
    // A landmark matches within 0.02 km either way. For example, an entry at 1.50 suits a segment
    // starting at 1.49, and only one entry is taken per segment.
    if (*profileAt < profile.size() && std::fabs(s.routeKm - profile[*profileAt].first) < 0.02) {
        s.landmark = profile[*profileAt].second;
        ++*profileAt;
    }
    *routeKm = static_cast<float>(*routeKm + length / kUnitsPerMetre / 1000.0);
    s.index = i;
    s.name = "test name";
    s.forwardKind = s.backwardKind = 1;
    s.forwardNext = i + 1;
    // Segment 0 has no segment before it, so going backward from it leads to 1. BuildRoute later
    // relinks the ends of the loop.
    s.backwardNext = i == 0 ? 1 : i - 1;
    // Spot 0 is the track point. The track piece is placed from it and the landmarks are placed
    // beside it.
    s.spots[0] = {start, SegmentHeading(start, end, length)};
    // Spots 1..3 take trees, houses and palms at random spots to the side. Spot 4 takes grass at
    // the segment start.
    for (int k = 1; k <= 3; ++k)
        s.spots[k] = RandomScenerySpot(s.spots[0]);
    s.spots[4] = {start, 0.0f};
}

// What is wrong with the file of a bitmap the world could not load: the name itself when it
// has a bitmap extension, else the first of name.jbm, .bmp and .jpg that is there.
std::string BitmapFileFault(const std::string& folder, const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    const bool named = strcasecmp(extension.c_str(), "jbm") == 0 || strcasecmp(extension.c_str(), "bmp") == 0 ||
                       strcasecmp(extension.c_str(), "jpg") == 0;
    // For example, "rail" tries rail.jbm, rail.bmp and rail.jpg in turn, while "rail.BMP" is tried
    // as it stands because the extension is matched in any case.
    const std::vector<std::string> files =
        named ? std::vector<std::string>{name} : std::vector<std::string>{name + ".jbm", name + ".bmp", name + ".jpg"};
    for (const std::string& file : files) {
        const std::string found = plat_path_resolve(folder + file);
        std::error_code ec;
        // A path that does not resolve or is not a regular file leads on to the next candidate.
        if (found.empty() || !std::filesystem::is_regular_file(found, ec))
            continue;
        // The file is there, so the fault lies in its content: it is either empty or cannot be
        // read as a picture.
        return DamagedFileText(ShownPath(found), {std::filesystem::file_size(found, ec) == 0
                                                      ? "it is empty"
                                                      : "it is no picture the engine can read"});
    }
    return ShownPath(folder + name) + (named ? "" : " (.jbm, .bmp or .jpg)") + " was not found.";
}

void PlaceSlot(int segment, int slot, bool lookUp)
{
    const TTrackSegment& s = state.segments[static_cast<size_t>(segment)];
    for (int kind = 0; kind < 5; ++kind) {
        TPlacement& rec = state.ring[slot][kind];
        // Only the first placement looks objects up by name. Recycling moves the objects the slot
        // already holds. Without world objects, every lookup gives null and only headings are
        // recorded.
        if (lookUp)
            rec.object = state.worldObjects ? Engine3D().GetObjectUsingName(FindSlotObjects(slot, kind)) : nullptr;
        // The track piece of the slot is put 1250 units ahead of the segment start, along the
        // segment's heading.
        if (kind == 0)
            PlaceSceneryObject(rec, {PointAlongHeading(s.spots[0].point, 1250, s.spots[0].heading), s.spots[0].heading});
        else
            PlaceSceneryObject(rec, s.spots[kind]);
    }
    // A landmark from the profile is moved next to this segment's start whenever the segment is
    // placed.
    if (!s.landmark.empty())
        PlaceLandmark(s.landmark, s.spots[0]);
}

}  // namespace

TRouteState& Route()
{
    return state;
}

bool LoadLandmarks(const std::string& root, std::string* error, std::vector<std::string>* warnings)
{
    const std::string path = root + "\\routes\\landmarks.txt";
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) {
        *error = "The landmarks file " + ShownPath(path) + " could not be read.";
        return false;
    }
    // Trailing blank lines do not count toward the line limit, but blank lines inside the file do.
    while (!lines.empty() && Blank(lines.back()))
        lines.pop_back();
    if (lines.size() > static_cast<size_t>(kMaxLandmarks)) {
        *error = "The landmarks file " + ShownPath(path) + " has more than 50 lines.";
        return false;
    }
    state.landmarks.clear();
    std::vector<int> damaged;
    for (size_t n = 0; n < lines.size(); ++n) {
        TLandmarkRec rec;
        std::string rest;
        // A line with no usable offset is still kept. It gets the 8 m offset and the text after
        // its first space, so its landmark can still be placed.
        if (!LeadingNumber(lines[n], &rec.offset, &rest) || !WithinBound(rec.offset, kLandmarkOffset)) {
            damaged.push_back(static_cast<int>(n) + 1);
            rec.offset = 8.0;
            const size_t blank = lines[n].find(' ');
            rest = blank == std::string::npos ? "" : lines[n].substr(blank);
        }
        // One character, the separator after the number, is dropped. When nothing follows that
        // separator, the name "adsign1" is used.
        rec.name = rest.size() > 1 ? rest.substr(1, kNameLength) : "adsign1";
        DebugLine(plat_format("%d   %g   >%s<\n", static_cast<int>(n), rec.offset, rec.name.c_str()));
        // Object handles are looked up only once the world's objects have loaded, and stay null
        // otherwise.
        rec.place.object = state.worldObjects ? Engine3D().GetObjectUsingName(rec.name) : nullptr;
        state.landmarks.push_back(rec);
    }
    DebugLine("-------------------------------------------------\n");
    // Warning line numbers start at 1.
    if (warnings && !damaged.empty())
        warnings->push_back(DamagedLinesText("The landmarks file " + ShownPath(path), damaged,
                                             "has no offset " + BoundRange(kLandmarkOffset) +
                                                 " before the object's name; 8 m is used"));
    return true;
}

bool BuildRoute(std::vector<TPoint3> points, const std::vector<std::pair<double, std::string>>& profile,
                const std::string& surveyName, std::string* error)
{
    std::vector<TPoint3> kept;
    // Only repeats of the point just before are dropped. A point that comes back later in the
    // survey is kept.
    for (const TPoint3& p : points) {
        if (kept.empty() || p.x != kept.back().x || p.y != kept.back().y || p.z != kept.back().z)
            kept.push_back(p);
    }
    if (kept.size() < static_cast<size_t>(kMinSurveyPoints)) {
        *error = "The route survey " + surveyName + " has fewer than 8 different points.";
        return false;
    }
    if (kept.size() > static_cast<size_t>(kMaxSurveyPoints)) {
        *error = "The route survey " + surveyName + " has more than 5002 points.";
        return false;
    }
    // Example: 8 different points build 7 segments (0..6), count becomes 6, and the loop runs
    // through 1..5.
    const int built = static_cast<int>(kept.size()) - 1;
    state.segments.assign(static_cast<size_t>(built), TTrackSegment{});
    float routeKm = 0.0f;
    size_t profileAt = 0;
    for (int i = 0; i < built; ++i)
        BuildSegment(kept[static_cast<size_t>(i)], kept[static_cast<size_t>(i) + 1], i, &routeKm, profile, &profileAt);
    // The loop closes through segment 1; the last segment built is never entered.
    state.segments[static_cast<size_t>(built - 2)].forwardNext = 1;
    // In the 7-segment example, segment 5 leads forward to 1 and back to 4, and segment 1 leads
    // back to 5. The loop is closed in both directions.
    state.segments[static_cast<size_t>(built - 2)].backwardNext = built - 3;
    state.segments[1].backwardNext = built - 2;
    state.current = TCurrentSegment{};
    // count leaves out the last segment, so OnLoop never admits it.
    state.current.count = built - 1;
    return true;
}

bool LoadRouteSurvey(const std::string& root, std::string* error, std::vector<std::string>* warnings)
{
    state.current.endOfRoute = false;
    // Landmarks load first so that PlaceLandmark can find them when segments are placed.
    if (!LoadLandmarks(root, error, warnings))
        return false;
    const std::string surveyPath = root + "\\routes\\Tarrow-Venn\\Tarr_Venn_survey.txt";
    const std::string profilePath = root + "\\routes\\Tarrow-Venn\\track_profile.txt";
    std::vector<std::string> survey, profileLines;
    if (!ReadLines(surveyPath, &survey)) {
        *error = "The route survey " + ShownPath(surveyPath) + " could not be read.";
        return false;
    }
    if (!ReadLines(profilePath, &profileLines)) {
        *error = "The track profile " + ShownPath(profilePath) + " could not be read.";
        return false;
    }
    std::vector<TPoint3> points;
    std::vector<int> notPoints;
    for (size_t n = 0; n < survey.size(); ++n) {
        if (Blank(survey[n]))
            continue;
        // The count check stops reading early when a file is far too long, before every line has
        // been parsed.
        if (points.size() + notPoints.size() > static_cast<size_t>(kMaxSurveyPoints)) {
            *error = "The route survey " + ShownPath(surveyPath) + " has more than 5002 points.";
            return false;
        }
        TPoint3 p;
        char tail = 0;
        // A return value of exactly 3 means three numbers and nothing after them except spaces.
        // Any trailing text fills %c and makes it 4.
        if (plat_sscanf(survey[n].c_str(), "%lf %lf %lf %c", &p.x, &p.y, &p.z, &tail) != 3 ||
            !WithinBound(p.x, kSurveyAcross) || !WithinBound(p.y, kSurveyAcross) || !WithinBound(p.z, kSurveyHeight))
            notPoints.push_back(static_cast<int>(n) + 1);
        else
            points.push_back(p);
    }
    // Every bad survey line stops the load, while bad profile lines only give a warning.
    if (!notPoints.empty()) {
        *error = DamagedLinesText("The route survey " + ShownPath(surveyPath), notPoints,
                                  "is not a point \"x y z\" with x and y " + BoundRange(kSurveyAcross) +
                                      " and z " + BoundRange(kSurveyHeight));
        return false;
    }
    std::vector<std::pair<double, std::string>> profile;
    std::vector<int> damaged;
    for (size_t n = 0; n < profileLines.size(); ++n) {
        const std::string& line = profileLines[n];
        double km;
        std::string rest;
        if (Blank(line))
            continue;
        if (!LeadingNumber(line, &km, &rest) || !WithinBound(km, kProfileKm)) {
            damaged.push_back(static_cast<int>(n) + 1);
            continue;
        }
        const std::string name = rest.substr(0, kNameLength);
        // The name is cut to kNameLength characters first and then loses its leading separator. An
        // entry with no text gets an empty name and so marks no landmark.
        profile.emplace_back(km, name.empty() ? name : name.substr(1));
    }
    if (warnings && !damaged.empty())
        warnings->push_back(DamagedLinesText("The track profile " + ShownPath(profilePath), damaged,
                                             "has no kilometre " + BoundRange(kProfileKm) +
                                                 " before the landmark's name; such lines are left out"));
    return BuildRoute(std::move(points), profile, ShownPath(surveyPath), error);
}

int NextSegmentIndex(int index)
{
    if (!ValidSegment(index))
        return 0;
    const TTrackSegment& s = state.segments[static_cast<size_t>(index)];
    const bool forward = state.current.direction > 0;
    const int kind = forward ? s.forwardKind : s.backwardKind;
    const int next = forward ? s.forwardNext : s.backwardNext;
    // Kind 1 is a plain link to next. Otherwise the low byte of next chooses between the two
    // alternative links.
    if (kind == 1)
        return next;
    if ((next & 0xFF) == 1)
        return forward ? s.forwardAlt1 : s.backwardAlt1;
    return forward ? s.forwardAlt2 : s.backwardAlt2;
}

void LoadSegment(int index)
{
    TCurrentSegment& c = state.current;
    // The current segment is a copy, so moving along it changes its start without changing the
    // stored segment.
    c.segment = state.segments[static_cast<size_t>(index)];
    c.start = c.segment.start;
    c.next = NextSegmentIndex(index);
    // Index 0 is used as the end of the route, because no loop segment leads back into segment 0.
    if (c.next == 0 || !ValidSegment(c.next)) {
        c.endOfRoute = true;
        return;
    }
    c.end = state.segments[static_cast<size_t>(c.next)].start;
    c.vector = Minus(c.end, c.start);
    c.length = std::sqrt(c.vector.x * c.vector.x + c.vector.y * c.vector.y + c.vector.z * c.vector.z);
    c.riseSign = c.vector.z > 0 ? 1 : c.vector.z < 0 ? -1 : 0;
    // rise is |dz| over the length. For example, a vector (0, 40, 30) has length 50, rise 0.6 and
    // riseSign 1.
    c.rise = c.length > 0 ? std::fabs(c.vector.z / c.length) : 0.0;
    c.along = 0.0;
    c.fraction = 0.0;
}

void ReverseDirection()
{
    TCurrentSegment& c = state.current;
    std::swap(c.start, c.end);
    // After the turn, the segment that was next becomes current, and its copied start is set to
    // the present position so that the train does not jump.
    const int newCurrent = c.next;
    c.riseSign = -c.riseSign;
    c.direction = -c.direction;
    // Distance covered is measured from the other end, for example 150 of 500 becomes 350. length
    // is kept, so the step is still measured along the old segment's length.
    c.along = c.length - c.along;
    c.vector = {-c.vector.x, -c.vector.y, -c.vector.z};
    if (ValidSegment(newCurrent)) {
        const TPoint3 position = c.segment.start;
        c.segment = state.segments[static_cast<size_t>(newCurrent)];
        c.segment.start = position;
    }
    // The new next segment is found from the new current segment in the new direction.
    c.next = NextSegmentIndex(newCurrent);
}

void FollowTrack(double stepMetres, bool reverse)
{
    TCurrentSegment& c = state.current;
    if (state.segments.empty())
        return;
    // The turn comes before the end-of-route check, so reversing also works on a train that has
    // stopped at the end.
    if (reverse)
        ReverseDirection();
    // At the end of the route the train holds its position.
    if (c.endOfRoute)
        return;
    const double d = stepMetres * kUnitsPerMetre;
    // When the step reaches the segment's end, the train moves to the start of the next segment
    // and the rest of the step is not carried over. For example, with 450 of 500 covered, a
    // 100-unit step loads the next segment.
    if (d >= c.length - c.along) {
        if (c.next == 0 || !ValidSegment(c.next)) {
            c.endOfRoute = true;
            return;
        }
        LoadSegment(c.next);
        RecycleScenery();
        return;
    }
    c.along += d;
    // Example: 100 covered plus 100 on a 500-unit segment gives fraction 0.4, and the position is
    // start + 0.4 × vector.
    c.fraction = c.along / c.length;
    c.segment.start = {c.start.x + c.fraction * c.vector.x, c.start.y + c.fraction * c.vector.y,
                       c.start.z + c.fraction * c.vector.z};
}

float SegmentHeading(const TPoint3& start, const TPoint3& end, double length)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    if (length <= 0)
        return 0.0f;
    // a is the angle from the x axis. The heading is clockwise from +y, so (1, 1) gives 45, (1,
    // −1) gives 135 and (−1, 1) gives 315. A segment running along +y keeps the starting value of
    // 0.
    const double a = std::acos(std::min(1.0, std::fabs(dx) / length)) / kDegrees;
    double h = 0.0;
    if (dx > 0)
        h = dy > 0 ? 90 - a : dy == 0 ? 90 : 90 + a;
    else if (dx == 0 && dy < 0)
        h = 180;
    else if (dx < 0)
        h = dy < 0 ? 270 - a : dy == 0 ? 270 : 270 + a;
    return static_cast<float>(h);
}

TPoint3 PointAlongHeading(const TPoint3& p, double distance, double heading)
{
    // Only x and y move, so the point returned always has z 0.
    TPoint3 q{p.x, p.y, 0.0};
    // Each branch works out to x += distance·sin(heading) and y += distance·cos(heading). A
    // negative heading, as PlaceLandmark can pass, falls in the first branch and still gives that
    // result, and a negative distance goes the other way.
    if (heading <= 90) {
        const double a = heading * kDegrees;
        q.x += distance * std::sin(a);
        q.y += distance * std::cos(a);
    } else if (heading <= 180) {
        const double a = (heading - 90) * kDegrees;
        q.x += distance * std::cos(a);
        q.y -= distance * std::sin(a);
    } else if (heading <= 270) {
        const double a = (heading - 180) * kDegrees;
        q.x -= distance * std::sin(a);
        q.y -= distance * std::cos(a);
    } else {
        const double a = (heading - 270) * kDegrees;
        q.x -= distance * std::cos(a);
        q.y += distance * std::sin(a);
    }
    return q;
}

TScenerySpot RandomScenerySpot(const TScenerySpot& spot0)
{
    // The spot is 0..2499 units ahead and 1000..4999 units to one side, with left or right chosen
    // at random.
    const double lateral = 1000 + Random(4000);
    const double along = Random(2500);
    const TPoint3 q = PointAlongHeading(spot0.point, along, spot0.heading);
    // The side direction is the heading minus 90, brought back into 0..360. For example, heading
    // 30 gives 300.
    double side = spot0.heading - 90;
    if (side < 0)
        side += 360;
    const double sign = Random(100) >= 50 ? 1.0 : -1.0;
    return {PointAlongHeading(q, sign * lateral, side), 0.0f};
}

std::string FindSlotObjects(int slot, int kind)
{
    // Example: slot 3 with kind 2 gives "house3". A kind outside 0..4 is named as a tree.
    const char* word = kind >= 0 && kind < 5 ? kKindWords[kind] : "tree";
    return word + std::to_string(slot);
}

void PlaceSceneryObject(TPlacement& rec, const TScenerySpot& spot)
{
    if (rec.object) {
        TEngine3D& e = Engine3D();
        e.SetObjectLocation(rec.object, spot.point.x, spot.point.y, spot.point.z);
        double box[2][3] = {};
        e.GetObjectBoundingBox(rec.object, box);
        // The object is placed once to read its bounding box, then lowered by the box's minimum z
        // so that its bottom sits at the spot's height.
        e.SetObjectLocation(rec.object, spot.point.x, spot.point.y, spot.point.z - box[0][2]);
        // rec.heading holds the heading the object was last given, so the turn passed is the
        // difference between that and the new heading.
        e.RotateObjectZ(rec.object, rec.heading - spot.heading);
    }
    // The heading is recorded even without an object, so the first real turn starts from it.
    rec.heading = spot.heading;
}

void PlaceLandmark(const std::string& name, const TScenerySpot& spot0)
{
    // The first landmark whose name matches, ignoring case, is used. A name that matches none
    // places nothing.
    for (TLandmarkRec& rec : state.landmarks) {
        if (strcasecmp(rec.name.c_str(), name.c_str()) == 0) {
            // The landmark is put rec.offset metres to the side of the track point, turned to the
            // segment's heading.
            PlaceSceneryObject(rec.place,
                               {PointAlongHeading(spot0.point, rec.offset * kUnitsPerMetre, spot0.heading - 90),
                                spot0.heading});
            return;
        }
    }
}

double EngineHeading(int index)
{
    if (!ValidSegment(index))
        return 0.0;
    const double h = state.segments[static_cast<size_t>(index)].spots[0].heading;
    // Compass headings are mapped to the engine's head angle: 90 → 180, 270 → 0 and 315 → 315.
    return h <= 270 ? 270 - h : 630 - h;
}

void InitCamera(DROVIK_HANDLE camera)
{
    TEngine3D& e = Engine3D();
    e.SetCameraTilt(camera, 0.0);
    // Both heads start equal, so the camera does not turn at the start.
    state.targetHead = state.currentHead = EngineHeading(state.current.segment.index);
    e.SetCameraHeadAngle(camera, state.currentHead);
}

bool PlaceTrainAndScenery(int start, bool view3D, DROVIK_HANDLE camera)
{
    if (!OnLoop(start))
        return false;
    state.current.direction = 1;
    state.current.endOfRoute = false;
    LoadSegment(start);
    int s = start;
    // Example with start 10: slots 5..0 receive segments 10..15, and segment 16 becomes the next
    // to place.
    for (int slot = 5; slot >= 0; --slot) {
        PlaceSlot(s, slot, true);
        s = NextSegmentIndex(s);
    }
    state.nextScenerySegment = s;
    LoadSegment(start);
    // Slot 5 holds the start segment, the first one the train leaves behind.
    state.slotToRecycle = 5;
    if (view3D)
        InitCamera(camera);
    return true;
}

void RecycleScenery()
{
    // Continuing the example, entering segment 11 puts segment 16's scenery into slot 5, then
    // makes 17 the next with slot 4. Slot 0 wraps back to 5.
    if (ValidSegment(state.nextScenerySegment))
        PlaceSlot(state.nextScenerySegment, state.slotToRecycle, false);
    state.nextScenerySegment = NextSegmentIndex(state.nextScenerySegment);
    state.slotToRecycle = state.slotToRecycle == 0 ? 5 : state.slotToRecycle - 1;
    // The camera starts turning toward the heading of the segment after the one just entered.
    state.targetHead = EngineHeading(NextSegmentIndex(state.current.segment.index));
}

bool JumpToSegment(int n)
{
    if (!OnLoop(n))
        return false;
    state.current.endOfRoute = false;
    LoadSegment(n);
    int s = n;
    // Only one slot is refreshed, using the segment three ahead of n. For example, jumping to 20
    // places segment 23 and makes 24 the next.
    for (int i = 0; i < 3; ++i)
        s = NextSegmentIndex(s);
    state.nextScenerySegment = s;
    RecycleScenery();
    return true;
}

void PlaceCamera(DROVIK_HANDLE camera)
{
    TEngine3D& e = Engine3D();
    const TPoint3& p = state.current.segment.start;
    // The camera is 150 units above the track point.
    e.SetCameraLocation(camera, p.x, p.y, p.z + 150);
    // The camera turns 0.12 degrees per call until it is within 0.14 of the target.
    if (std::fabs(state.currentHead - state.targetHead) < 0.14)
        return;
    state.currentHead += state.currentHead < state.targetHead ? 0.12 : -0.12;
    // A gap still over 10 after the step is closed at once. For example, going from 0 to a target
    // of 90, or from 359 to a target of 1, snaps straight to the target.
    if (std::fabs(state.currentHead - state.targetHead) > 10)
        state.currentHead = state.targetHead;
    e.SetCameraHeadAngle(camera, state.currentHead);
}

std::string UnloadedBitmapsText(const std::string& root)
{
    std::string text;
    for (const std::string& name : Engine3D().UnloadedBitmapNames())
        text += "\r" + BitmapFileFault(root + "\\world\\bitmaps\\", name);
    // Each fault starts with "\r". The text stays empty when every bitmap loaded.
    return text.empty() ? "" : "The 3D world is drawn without these bitmaps:" + text;
}

}  // namespace Drovik3D

void ShowUnloadedWorldBitmaps()
{
    // Without the world's objects there is no loaded world to list bitmaps for.
    if (!Drovik3D::Route().worldObjects)
        return;
    const std::string text = Drovik3D::UnloadedBitmapsText(SimState.paths.root);
    if (!text.empty())
        ShowMessage(text);
}
