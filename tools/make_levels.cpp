// Builds the twenty level groups of the gameplay scene from compact course descriptions:
//   make_levels [ASSETS_DIR]     (default: the source tree's assets/)
// writes assets/levels/level01.json .. level20.json and assets/levels/start_markers.json, and
// prints each course's length against its time limit. The output is committed; run it again
// after changing a course here. The generated files are written compact (no indentation: it was
// over half their size and of the time to read them at launch); tools/levels/ stays indented for
// people to edit.
//
// A course is a road given as pieces along a centre line (straights, curves, hills, tabletop
// jumps), 10 m wide so the bus fits. Each course starts at its own spot of its setting's ground,
// facing its own way, and opens on its own intro flight (an IntroShot that hands the shared intro
// camera this level's keys); only one level group is active at a time, so the courses may
// overlap. The generator places, along the road:
//   - one BoxCollider per road segment (static, the road surface; the scene's ground lies under it),
//   - exactly the level's number of checkpoint gates (prefab), each with a roadside lamp that the
//     gate lights when it is passed (its next1),
//   - the finish line (prefab) at the end, wired to the HUD's panels,
//   - scenery: trees, houses, barriers on the outside of curves,
//   - empty "Slot_*" markers where later mechanics go (bus stops, crossings, hazards, ramps),
//   - the DrivingLine the autopilot follows through every gate to the finish.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
constexpr float kPi = 3.14159265358979f;
constexpr float kRoadWidth = 10.0f;
constexpr float kRoadThickness = 0.4f;
constexpr float kRoadTop = 0.02f;    // just above the scene's ground (top at 0)
// Gates, the finish, stars and zones stand 1 m above the road (their prefabs reach down), so a
// vehicle put on one by the console settles instead of starting inside the road.
constexpr float kPropLift = 1.0f;
constexpr float kSegment = 8.0f;     // metres of road per collider on straights
constexpr float kArcStep = 6.0f;     // metres of road per collider on curves
constexpr float kJumpSpeed = 15.0f;

// ---- course descriptions --------------------------------------------------------------------

enum class Kind { Straight, Curve, Jump };
struct Piece {
  Kind kind;
  float a;  // straight: weight of the straight length; curve: angle in degrees (+ toward +x)
  float b;  // straight/curve: rise in metres over the piece; jump: height of the tabletop
  float radius = 0.0f;
  int tabletops = 0;  // straight: tabletop jumps spread along it (a level straight only)
};
Piece S(float weight, float rise = 0.0f) { return {Kind::Straight, weight, rise}; }
// A level straight with `n` tabletops evenly along it: every vehicle slows to take them, so the
// quick motorbikes gain less on the bus there than on open road. The piece keeps its place in the
// list, so mechanics hung from its ends stay where they were.
Piece ST(float weight, int n) { return {Kind::Straight, weight, 0.0f, 0.0f, n}; }
Piece C(float angle, float radius, float rise = 0.0f) { return {Kind::Curve, angle, rise, radius}; }
Piece J(float height = 1.0f) { return {Kind::Jump, 0.0f, height}; }

struct Slot {
  const char* kind;  // BusStop, Crossing, Hazard, Ramp, Traffic, Arrival...
  float at;          // fraction of the course length
  float side;        // metres from the centre line (+ toward the right of the driving direction)
};

// The places the courses run through. Each level group carries its own ground, road surface,
// roadside scenery and sky (an Environment component).
enum class Scenery { Trees, Houses, Pines, Warehouses, Reeds };
struct Setting {
  const char* name;
  const char* ground;
  const char* road;
  const char* verge;        // the strip along the road's edges
  Scenery scenery;
  float density;            // scenery objects per 100 m of road, each side
  float sky_top[3], sky_horizon[3], fog[3];
  float fog_start, fog_end;
  float sun_dir[3], sun[3];
  float ambient;
};

enum SettingId { Country, Town, Riverside, Industrial, Mountain };
const Setting kSettings[] = {
    {"open country", "ground_meadow", "road_asphalt", "verge_grass", Scenery::Trees, 5.0f,
     {0.3f, 0.52f, 0.9f}, {0.72f, 0.84f, 0.96f}, {0.72f, 0.84f, 0.96f}, 140, 520,
     {-0.4f, -1.0f, -0.3f}, {1.0f, 0.97f, 0.88f}, 0.38f},
    {"town streets", "ground_paving", "road_town", "verge_kerb", Scenery::Houses, 7.0f,
     {0.42f, 0.56f, 0.78f}, {0.8f, 0.82f, 0.86f}, {0.78f, 0.8f, 0.84f}, 90, 380,
     {0.5f, -0.8f, -0.35f}, {1.0f, 0.95f, 0.86f}, 0.42f},
    {"riverside", "ground_sand", "road_tarmac_light", "verge_sand", Scenery::Reeds, 5.0f,
     {0.2f, 0.5f, 0.85f}, {0.62f, 0.82f, 0.92f}, {0.62f, 0.8f, 0.9f}, 120, 480,
     {-0.7f, -0.6f, 0.3f}, {1.0f, 0.92f, 0.78f}, 0.4f},
    {"industrial yard", "ground_concrete", "road_dark", "verge_hazard", Scenery::Warehouses, 4.0f,
     {0.46f, 0.5f, 0.6f}, {0.92f, 0.78f, 0.6f}, {0.88f, 0.78f, 0.64f}, 90, 380,
     {0.6f, -0.75f, 0.35f}, {1.0f, 0.9f, 0.74f}, 0.5f},
    {"mountain road", "ground_rock", "road_asphalt", "verge_gravel", Scenery::Pines, 6.0f,
     {0.22f, 0.36f, 0.62f}, {0.85f, 0.88f, 0.92f}, {0.86f, 0.88f, 0.92f}, 60, 300,
     {-0.2f, -0.9f, 0.5f}, {0.95f, 0.96f, 1.0f}, 0.45f},
};

struct Course {
  int level;
  int gates;
  float limit;
  float metres;   // length of the course; straights stretch to make it
  SettingId setting;
  const char* name;
  const char* theme;
  std::vector<Piece> pieces;
  std::vector<Slot> slots;
};

// The level plan: 1 tutorial; 2-4 bus routes with stops and traffic; 5 stunts; 6 the first
// motorbike course; later levels mix. All three vehicles can drive every course. The lengths rise
// faster than the time limits, so the time to spare shrinks through the set; the piece lists keep
// their order (the mechanics hang from piece boundaries).
const std::vector<Course>& courses() {
  static const std::vector<Course> c = {
      {1, 3, 20, 70, Country, "Depot Lane", "tutorial: gates, a star and a slow-motion zone",
       {S(1), C(30, 90), S(1)}, {}},
      {2, 4, 50, 310, Town, "Market Street", "first bus route: a pick-up stop at the kerb (the bus's), yielding traffic crossing the street, a house door that a walker opens and closes",
       {S(1), C(60, 50), S(1.2f), C(-75, 45), S(1)},
       {{"BusStop", 0.25f, 7.5f}, {"Crossing", 0.5f, 0}, {"BusStop", 0.78f, 7.5f}}},
      {3, 4, 35, 215, Riverside, "Floodplain Road", "hazards: water and a burning wreck at the road's edges, coins, braking traffic sharing the road, a mud pit, the drop-off stop at the finish (the bus's)",
       {S(1), C(-45, 80), S(1, 2), C(45, 80, -2), S(1)},
       {{"Hazard", 0.3f, -9}, {"Hazard", 0.55f, 9}, {"Traffic", 0.7f, 0}, {"Hazard", 0.85f, -11}}},
      {4, 3, 25, 100, Industrial, "Station Yard", "station yard: a pick-up stop with a shelter door (the bus's), a boom gate across the road, a station tram beside it",
       {S(1), C(80, 40), S(1)},
       {{"BusStop", 0.35f, 7.5f}, {"Crossing", 0.65f, 0}, {"Hazard", 0.8f, 12}}},
      {5, 4, 30, 170, Mountain, "Quarry Leap", "first stunts: a jump ramp (the motorbikes'), hitters at the road's edges, a crate over the road, a mud pit",
       {S(1), J(1.0f), S(1), C(40, 80), S(1)},
       {{"Ramp", 0.22f, 0}, {"Hazard", 0.55f, 6}, {"Hazard", 0.75f, -6}}},
      {6, 8, 100, 1400, Mountain, "Ridge Trail", "first motorbike course: hills, a jump ramp and knock-down boxes (the motorbikes'), the track's verge along a straight",
       {S(1), C(50, 80, 2), S(1, 3), J(1.0f), S(1, -3), C(-70, 80, -2), S(1.5f), C(60, 90), S(1)},
       {{"Hazard", 0.3f, 6}, {"Hazard", 0.6f, -6}, {"Ramp", 0.4f, 0}}},
      {7, 4, 30, 205, Town, "Old Town Loop", "old town: yielding traffic crossing, braking traffic sharing the road, a mud pit",
       {S(1), C(-85, 40), S(1), C(70, 45), S(1)}, {{"Crossing", 0.45f, 0}, {"Traffic", 0.7f, 0}}},
      {8, 4, 35, 295, Country, "Orchard Run", "bus route with a stop at the kerb (the bus's), a flooded road edge, coins",
       {S(1), C(50, 80), S(1, 2), C(-30, 90, -2), S(1)}, {{"BusStop", 0.4f, 7.5f}, {"Hazard", 0.7f, 9}}},
      {9, 5, 40, 365, Mountain, "Hilltop Hop", "hill road: a jump ramp and a knock-down box (the motorbikes'), a mud pit on the climb",
       {S(1, 6), C(40, 90, 2), J(1.0f), S(1, -8), C(-40, 90), S(1)}, {{"Ramp", 0.45f, 0}, {"Hazard", 0.75f, 6}}},
      {10, 4, 25, 220, Riverside, "Harbour Sprint", "short sprint past braking traffic and a mud pit, a windmill",
       {S(1), C(-30, 100), S(1)}, {{"Traffic", 0.5f, 0}}},
      {11, 6, 40, 370, Country, "Winding Valley", "winding valley: a burning wreck, yielding traffic crossing, a mud pit",
       {S(1), C(-70, 55), S(1), C(80, 50), S(1), C(-45, 70), S(1)}, {{"Hazard", 0.35f, 9}, {"Crossing", 0.6f, 0}}},
      {12, 5, 70, 805, Town, "Crosstown Express", "long bus route: a pick-up stop (the bus's), yielding traffic crossing, a walker, an arrival point at the terminal",
       {S(1), C(90, 45), S(1, 2), C(-90, 45), S(1, -2), C(90, 45), S(1)},
       {{"BusStop", 0.2f, 7.5f}, {"Crossing", 0.45f, 0}, {"BusStop", 0.7f, 7.5f}, {"Arrival", 0.96f, 7.5f}}},
      {13, 4, 40, 405, Industrial, "Scrapyard Stunts", "stunt yard: a jump ramp (the motorbikes'), hitters, a falling crate, a mud pit",
       {S(1), C(-95, 40), S(1), J(1.0f), S(1), C(60, 60), S(1)}, {{"Ramp", 0.5f, 0}, {"Hazard", 0.3f, 6}, {"Hazard", 0.75f, -6}}},
      {14, 4, 35, 320, Riverside, "River Bend", "river hairpins: water and a burning wreck at the road's edges, braking traffic",
       {S(1), C(110, 42), S(1, 2), C(-120, 40, -2), S(1)}, {{"Hazard", 0.3f, -9}, {"Hazard", 0.6f, 9}, {"Traffic", 0.8f, 0}}},
      {15, 5, 40, 395, Town, "Rush Hour", "city blocks: braking traffic in both lanes, yielding traffic crossing, a mud pit",
       {S(1), C(-90, 35), S(1), C(90, 35), S(1)}, {{"Traffic", 0.3f, 0}, {"Crossing", 0.55f, 0}, {"Traffic", 0.8f, 0}}},
      {16, 7, 70, 860, Mountain, "Pass Descent", "mountain pass: knock-down boxes and a jump ramp (the motorbikes'), two tabletops after the second bend, the track's verge, a mud pit",
       {S(1, 8), C(110, 45, 3), S(1, -4), J(1.0f), S(1, -7), C(-95, 50), ST(1, 2), C(70, 60), S(1)},
       {{"Hazard", 0.25f, 6}, {"Ramp", 0.45f, 0}, {"Hazard", 0.7f, -6}}},
      {17, 7, 45, 470, Industrial, "Dockside Dash", "dock run: a jump ramp (the motorbikes'), tabletops on the last two straights, hitters, a mud pit",
       {S(1), C(75, 50), S(1), J(1.0f), ST(1, 1), C(-85, 45), ST(1, 1)}, {{"Ramp", 0.5f, 0}, {"Hazard", 0.3f, 6}, {"Hazard", 0.8f, -6}}},
      {18, 5, 50, 600, Riverside, "Ferry Terminal", "riverside run to the ferry: four tabletops along the first straight, a boom gate, a mud pit, an arrival point",
       {ST(1, 4), C(-80, 55), S(1, 2), C(100, 45, -2), S(1)},
       {{"BusStop", 0.3f, 7.5f}, {"Crossing", 0.6f, 0}, {"Arrival", 0.96f, 7.5f}}},
      {19, 3, 30, 310, Industrial, "Night Freight", "night freight: a mud pit and a tabletop on the first straight, a burning wreck, braking traffic",
       {ST(1, 1), C(85, 45), S(1)}, {{"Hazard", 0.5f, 9}, {"Traffic", 0.75f, 0}}},
      {20, 7, 150, 2060, Country, "The Grand Tour", "the grand tour: four tabletops on the first straight and three more on the last two, crossing and braking traffic, water, fire, a mud pit, a jump ramp (the motorbikes'), a tram, an arrival point",
       {S(0.34f), J(1.0f), ST(0.33f, 1), J(1.0f), ST(0.33f, 1), C(120, 45), S(1, 3), C(-150, 45), S(1, -3), J(1.0f), ST(1, 1),
        C(170, 45), S(1.5f), C(-100, 45), ST(1, 2)},
       {{"BusStop", 0.12f, 7.5f}, {"Crossing", 0.25f, 0}, {"Hazard", 0.35f, 9}, {"Ramp", 0.5f, 0},
        {"BusStop", 0.62f, 7.5f}, {"Traffic", 0.75f, 0}, {"Hazard", 0.85f, -9}, {"Arrival", 0.97f, 7.5f}}},
  };
  return c;
}

// Where each course starts and which way it sets off (degrees, 0 = +z, growing toward +x). Each
// lies on its own spot so that no two starts share their surroundings or their intro framing.
struct Start {
  float x, z, heading;
};
Start start_of(int level) {
  static const Start kStarts[20] = {
      {0, 0, 0},        {-120, 60, 35},   {90, -140, -60},  {160, 40, 110},   {-60, -90, 160},
      {40, 180, -125},  {-170, -30, 75},  {70, 90, -20},    {-110, 150, 200}, {150, -60, 140},
      {-30, -180, 55},  {200, 120, -90},  {-200, 80, 20},   {20, 60, 250},    {130, -200, -40},
      {-150, -150, 95}, {110, 200, 170},  {-80, 20, -150},  {60, -40, 300},   {-40, 120, 125},
  };
  return kStarts[std::clamp(level, 1, 20) - 1];
}

// ---- the centre line ------------------------------------------------------------------------

struct Sample {
  float x, y, z;   // y is the road top
  float heading;   // radians, 0 = +z, growing toward +x
  float s;         // metres from the start
  float curvature; // 1/radius, 0 on straights
  bool jump;       // on a tabletop
};

constexpr float kJumpRamp = 8.0f, kJumpTop = 8.0f;
constexpr float kJumpLength = kJumpRamp * 2 + kJumpTop + 8.0f;  // with 4 m run-in and run-out

float fixed_length(const Course& c, float& weights) {
  float fixed = 0.0f;
  weights = 0.0f;
  for (const Piece& p : c.pieces) {
    if (p.kind == Kind::Curve) fixed += std::abs(p.a) * kPi / 180.0f * p.radius;
    else if (p.kind == Kind::Jump) fixed += kJumpLength;
    else fixed += static_cast<float>(p.tabletops) * kJumpLength, weights += p.a;
  }
  return fixed;
}

float target_length(const Course& c) { return c.metres; }

// Walks the pieces and returns samples every metre (enough for segments, gates and scenery).
std::vector<Sample> centre_line(const Course& c, float& length, std::vector<float>* bounds = nullptr) {
  float weights = 0.0f;
  const float fixed = fixed_length(c, weights);
  const float straight_total = std::max(target_length(c) - fixed, 20.0f * weights);
  std::vector<Sample> out;
  const Start st = start_of(c.level);
  Sample cur{st.x, kRoadTop, st.z, st.heading * kPi / 180.0f, 0, 0, false};
  out.push_back(cur);
  auto advance = [&](float metres, float turn_per_metre, float rise, bool jump) {
    const int n = std::max(1, static_cast<int>(std::round(metres)));
    const float step = metres / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      cur.heading += turn_per_metre * step * 0.5f;
      cur.x += std::sin(cur.heading) * step;
      cur.z += std::cos(cur.heading) * step;
      cur.heading += turn_per_metre * step * 0.5f;
      // Hills follow a smooth cosine profile so the grade changes gently.
      const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
      cur.y += rise * 0.5f * (std::cos(kPi * t0) - std::cos(kPi * t1));
      cur.s += step;
      cur.curvature = std::abs(turn_per_metre);
      cur.jump = jump;
      out.push_back(cur);
    }
  };
  if (bounds) bounds->assign(1, 0.0f);
  for (const Piece& p : c.pieces) {
    if (bounds && &p != &c.pieces.front()) bounds->push_back(cur.s);
    if (p.kind == Kind::Straight && p.tabletops > 0) {
      const float run = straight_total * p.a / weights / static_cast<float>(p.tabletops + 1);
      for (int k = 0; k < p.tabletops; ++k) {
        advance(run, 0.0f, 0.0f, false);
        advance(kJumpLength, 0.0f, 0.0f, true);
      }
      advance(run, 0.0f, 0.0f, false);
    } else if (p.kind == Kind::Straight) advance(straight_total * p.a / weights, 0.0f, p.b, false);
    else if (p.kind == Kind::Curve) {
      const float len = std::abs(p.a) * kPi / 180.0f * p.radius;
      advance(len, (p.a > 0 ? 1.0f : -1.0f) / p.radius, p.b, false);
    } else advance(kJumpLength, 0.0f, 0.0f, true);
  }
  length = cur.s;
  if (bounds) bounds->push_back(cur.s);
  return out;
}

const Sample& at(const std::vector<Sample>& line, float s) {
  std::size_t i = static_cast<std::size_t>(std::max(0.0f, std::round(s)));
  return line[std::min(i, line.size() - 1)];
}

// ---- JSON helpers -----------------------------------------------------------------------------

double r2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }
Json vec(float x, float y, float z) { return Json::array({r2(x), r2(y), r2(z)}); }
float deg(float rad) { return rad * 180.0f / kPi; }

Json renderer(const char* mesh, const char* material) {
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
}
Json box_collider(bool trigger = false) {
  Json j = {{"type", "BoxCollider"}};
  if (trigger) j["isTrigger"] = true;
  return j;
}
Json object(const std::string& id, const std::string& name, Json position, Json rotation, Json scale) {
  Json o;
  if (!id.empty()) o["id"] = id;
  o["name"] = name;
  o["position"] = std::move(position);
  if (!rotation.is_null()) o["rotation"] = std::move(rotation);
  if (!scale.is_null()) o["scale"] = std::move(scale);
  return o;
}

// The centre of a box of thickness `t` whose top face has its middle at (x, y, z), for a box
// turned by `yaw` and pitched nose-up by `pitch` (radians): half the thickness down its own up.
Json under_top(float x, float y, float z, float yaw, float pitch, float t) {
  const float ux = -std::sin(pitch) * std::sin(yaw), uy = std::cos(pitch), uz = -std::sin(pitch) * std::cos(yaw);
  return vec(x - ux * t / 2, y - uy * t / 2, z - uz * t / 2);
}

// A point beside the centre line: `side` metres to the right of the driving direction.
void beside(const Sample& p, float side, float& x, float& z) {
  x = p.x + std::cos(p.heading) * side;
  z = p.z - std::sin(p.heading) * side;
}


// ---- mechanics placed along the course ---------------------------------------------------------
//
// A level's mechanics are written in tools/levels/levelNN.json in course terms, so they follow the
// road when a course is reshaped: every object carries "at": [piece, along, side, up], the
// boundary it hangs from (0 = the start, k = the end of the k-th piece), metres along the road
// from there (negative = before it), metres to the right of the centre line and metres above the
// road; its rotation's yaw is relative to the road's heading there. Every "points" list inside it
// (path movers, station movers) holds such anchors too, and "orients" yaws are relative to the
// heading at their points. The generator writes the placed file assets/levels/levelNN_mechanics.json.

// The centre line at `s` metres, between samples; straight on beyond either end.
Sample sample_at(const std::vector<Sample>& line, float s) {
  if (s <= 0.0f || s >= line.back().s) {
    const Sample& e = s <= 0.0f ? line.front() : line.back();
    const float d = s <= 0.0f ? s : s - e.s;
    Sample o = e;
    o.x += std::sin(e.heading) * d;
    o.z += std::cos(e.heading) * d;
    o.s = s;
    return o;
  }
  const auto it = std::upper_bound(line.begin(), line.end(), s, [](float v, const Sample& p) { return v < p.s; });
  const std::size_t i = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - line.begin(), 1) - 1), line.size() - 2);
  const Sample &a = line[i], &b = line[i + 1];
  const float t = std::clamp((s - a.s) / std::max(b.s - a.s, 1e-4f), 0.0f, 1.0f);
  Sample o = a;
  o.x += (b.x - a.x) * t;
  o.y += (b.y - a.y) * t;
  o.z += (b.z - a.z) * t;
  o.heading += (b.heading - a.heading) * t;
  o.s = s;
  return o;
}

struct Anchor {
  int piece;
  float along, side, up;
};

struct CourseLine {
  std::vector<Sample> line;
  std::vector<float> bounds;
  float length = 0.0f;

  Anchor project(float x, float y, float z) const {
    std::size_t best = 0;
    float bd = 1e30f;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const float dx = x - line[i].x, dz = z - line[i].z, d = dx * dx + dz * dz;
      if (d < bd) bd = d, best = i;
    }
    const Sample& c = line[best];
    const float dx = x - c.x, dz = z - c.z;
    float s = c.s + dx * std::sin(c.heading) + dz * std::cos(c.heading);
    for (int i = 0; i < 4; ++i) {  // settle on the foot of the perpendicular
      const Sample q = sample_at(line, s);
      s += (x - q.x) * std::sin(q.heading) + (z - q.z) * std::cos(q.heading);
    }
    const Sample p = sample_at(line, s);
    const float side = (x - p.x) * std::cos(p.heading) - (z - p.z) * std::sin(p.heading);
    int k = 0;
    for (int i = 1; i < static_cast<int>(bounds.size()); ++i)
      if (std::abs(s - bounds[i]) < std::abs(s - bounds[k])) k = i;
    return {k, s - bounds[k], side, y - p.y};
  }

  Sample place(const Anchor& a, float& x, float& y, float& z) const {
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(a.piece, 0)), bounds.size() - 1);
    const Sample p = sample_at(line, bounds[k] + a.along);
    x = p.x + std::cos(p.heading) * a.side;
    z = p.z - std::sin(p.heading) * a.side;
    y = p.y + a.up;
    return p;
  }
};

Json anchor_json(const Anchor& a) { return Json::array({a.piece, r2(a.along), r2(a.side), r2(a.up)}); }
Anchor anchor_of(const Json& j) {
  return {j.at(0).get<int>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
}
bool is_vec3_list(const Json& j) {
  return j.is_array() && !j.empty() && j[0].is_array() && j[0].size() == 3;
}
bool is_anchor_list(const Json& j) {
  return j.is_array() && !j.empty() && j[0].is_array() && j[0].size() == 4;
}

// World positions inside an object (path points) into anchors, and back; yaws likewise.
void anchor_points(Json& j, const CourseLine& cl) {
  if (j.is_object()) {
    std::vector<float> headings;
    if (j.contains("points") && is_vec3_list(j["points"]))
      for (Json& pt : j["points"]) {
        const Anchor a = cl.project(pt[0].get<float>(), pt[1].get<float>(), pt[2].get<float>());
        float x, y, z;
        headings.push_back(deg(cl.place(a, x, y, z).heading));
        pt = anchor_json(a);
      }
    if (j.contains("orients") && is_vec3_list(j["orients"]))
      for (std::size_t i = 0; i < j["orients"].size() && i < headings.size(); ++i)
        j["orients"][i][1] = r2(j["orients"][i][1].get<float>() - headings[i]);
    for (auto& [k, v] : j.items())
      if (k != "points" && k != "orients") anchor_points(v, cl);
  } else if (j.is_array()) {
    for (Json& v : j) anchor_points(v, cl);
  }
}

void place_points(Json& j, const CourseLine& cl) {
  if (j.is_object()) {
    std::vector<float> headings;
    if (j.contains("points") && is_anchor_list(j["points"]))
      for (Json& pt : j["points"]) {
        float x, y, z;
        headings.push_back(deg(cl.place(anchor_of(pt), x, y, z).heading));
        pt = vec(x, y, z);
      }
    if (j.contains("orients") && is_vec3_list(j["orients"]))
      for (std::size_t i = 0; i < j["orients"].size() && i < headings.size(); ++i)
        j["orients"][i][1] = r2(j["orients"][i][1].get<float>() + headings[i]);
    for (auto& [k, v] : j.items())
      if (k != "points" && k != "orients") place_points(v, cl);
  } else if (j.is_array()) {
    for (Json& v : j) place_points(v, cl);
  }
}

// A placed mechanics file (world positions) into course terms: run once to move hand-made files
// into tools/levels/.
Json anchor_mechanics(const Json& placed, const CourseLine& cl) {
  Json out = placed;
  for (Json& o : out["objects"]) {
    const Json p = o.value("position", Json::array({0, 0, 0}));
    const Anchor a = cl.project(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    float x, y, z;
    const Sample s = cl.place(a, x, y, z);
    Json rot = o.value("rotation", Json::array({0, 0, 0}));
    rot[1] = r2(rot[1].get<float>() - deg(s.heading));
    Json fresh;
    for (auto& [k, v] : o.items()) {
      if (k == "position") fresh["at"] = anchor_json(a);
      else if (k != "rotation") fresh[k] = v;
      if (k == "position") fresh["rotation"] = rot;
    }
    anchor_points(fresh, cl);
    o = fresh;
  }
  return out;
}

// A stretch of road where the driving line keeps to one side: `side` metres right of the centre
// from `from` to `to` metres along the road, for every vehicle or one kind ("car", "bike").
struct Lane {
  float from, to, side;
  std::string kind;
};

// An object's "lane" list (metres relative to the object's place) is the generator's own note:
// it goes into the driving line, not into the scene.
// Replaces the placeholders of a vehicle's kit in every text of an object: {VEH} the vehicle,
// {RIDER} its rider, {BIKECAM} the camera that follows it, {K} the kit's id suffix.
void fill_kit(Json& j, int k) {
  static const char* cams[] = {"#drive_cam:Camera", "#bikecam1:Camera", "#bikecam2:Camera"};
  if (j.is_string()) {
    std::string t = j.get<std::string>();
    auto swap = [&](const std::string& from, const std::string& to) {
      for (std::size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size())) t.replace(at, from.size(), to);
    };
    swap("{VEH}", "#veh" + std::to_string(k));
    swap("{RIDER}", "#veh" + std::to_string(k) + "/rider");
    swap("{BIKECAM}", cams[k]);
    swap("{K}", "_k" + std::to_string(k));
    j = t;
  } else if (j.is_structured()) {
    for (auto& v : j) fill_kit(v, k);
  }
}

// Objects marked "for": "bus" or "bikes" act on one vehicle only (a stop for the bus, a ramp or a
// knock-down box for each motorbike): they go into that vehicle's kit, a group that the level's
// KitSwitch (a cameraSwitch without a camera) activates for the vehicle chosen in the menu. A
// "bikes" object is made once per motorbike, its ids ending in _k1 and _k2.
Json into_kits(const Json& placed, const std::string& pfx) {
  Json out = placed;
  Json kits[3] = {Json::array(), Json::array(), Json::array()};
  Json rest = Json::array();
  for (const Json& o : placed["objects"]) {
    const std::string who = o.value("for", std::string());
    if (who.empty()) { rest.push_back(o); continue; }
    for (int k = 0; k < 3; ++k) {
      if ((who == "bus") != (k == 0)) continue;
      Json copy = o;
      copy.erase("for");
      if (k > 0) copy["id"] = o.at("id").get<std::string>() + "_k" + std::to_string(k);
      fill_kit(copy, k);
      kits[k].push_back(copy);
    }
  }
  if (kits[0].empty() && kits[1].empty()) return out;
  static const char* names[] = {"BusKit", "BikeAKit", "BikeBKit"};
  Json cars = Json::array();
  for (int k = 0; k < 3; ++k) {
    Json kit = {{"id", pfx + "kit" + std::to_string(k)}, {"name", names[k]}, {"active", false}, {"children", kits[k]}};
    rest.push_back(kit);
    cars.push_back("#" + pfx + "kit" + std::to_string(k));
  }
  rest.push_back({{"id", pfx + "kit_switch"}, {"name", "KitSwitch"},
                  {"components", Json::array({{{"type", "cameraSwitch"}, {"cars", cars}}})}});
  out["objects"] = rest;
  return out;
}

Json place_mechanics(const Json& source, const CourseLine& cl, std::vector<Lane>& lanes) {
  Json out = source;
  out.erase("comment");
  for (Json& o : out["objects"]) {
    float x, y, z;
    const Anchor anchor = anchor_of(o.at("at"));
    const Sample s = cl.place(anchor, x, y, z);
    if (o.contains("lane")) {
      for (const Json& l : o["lane"]) {
        float from = s.s + l.value("from", 0.0f), to = s.s + l.value("to", 0.0f);
        if (l.value("over", std::string()) == "path") {  // the whole stretch its path mover drives
          from = 1e9f, to = -1e9f;
          for (const Json& pt : o.at("set").at("#car:PathMover").at("points")) {
            const Anchor a = anchor_of(pt);
            const float at = cl.bounds[static_cast<std::size_t>(a.piece)] + a.along;
            from = std::min(from, at - 15.0f), to = std::max(to, at + 15.0f);
          }
        }
        lanes.push_back({from, to, l.at("side").get<float>(), l.value("for", std::string("all"))});
      }
      o.erase("lane");
    }
    Json rot = o.value("rotation", Json::array({0, 0, 0}));
    rot[1] = r2(rot[1].get<float>() + deg(s.heading));
    Json fresh;
    for (auto& [k, v] : o.items()) {
      if (k == "at") {
        fresh["position"] = vec(x, y, z);
        fresh["rotation"] = rot;
      } else if (k != "rotation") {
        fresh[k] = v;
      }
    }
    place_points(fresh, cl);
    o = fresh;
  }
  return out;
}

// ---- level pieces ---------------------------------------------------------------------------

struct Builder {
  const Course& course;
  std::vector<Sample> line;
  float length = 0.0f;
  std::string pfx;  // id prefix, "l07_"
  Json children = Json::array();
  int serial = 0;
  std::vector<Lane> lanes = {};

  // The lane offset at `s` for one kind of vehicle: each stretch eased in and out over 12 m.
  float lane_offset(float s, const std::string& kind) const {
    constexpr float kEase = 12.0f;
    float off = 0.0f;
    for (const Lane& l : lanes) {
      if (l.kind != kind && l.kind != "all") continue;
      const float in = std::clamp((s - (l.from - kEase)) / kEase, 0.0f, 1.0f);
      const float out = std::clamp(((l.to + kEase) - s) / kEase, 0.0f, 1.0f);
      const float w = std::min(in, out);
      if (std::abs(l.side * w) > std::abs(off)) off = l.side * w;
    }
    return off;
  }

  std::string id(const std::string& what) { return pfx + what; }
  const Setting& setting() const { return kSettings[course.setting]; }

  // The place's ground under the course (the scene's own ground only catches what falls off it),
  // its sky and the level's name in the screen's top left corner, clear of the HUD.
  void place() {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const Sample& p : line) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    const float margin = 400.0f;
    Json ground = object(id("ground"), "Ground", vec((x0 + x1) / 2, -0.25f, (z0 + z1) / 2), nullptr,
                         vec(x1 - x0 + 2 * margin, 0.5f, z1 - z0 + 2 * margin));
    ground["components"] = Json::array({renderer("box", setting().ground), box_collider()});
    children.push_back(ground);
    Json title = object(id("title"), "LevelTitle", vec(0, 0, 0), nullptr, nullptr);
    title["components"] = Json::array({{{"type", "Canvas"}, {"order", 1}}});
    Json label = object(id("title_text"), "LevelName", vec(0, 0, 0), nullptr, nullptr);
    label["components"] = Json::array(
        {{{"type", "UiRect"}, {"anchor", {0, 0}}, {"pivot", {0, 0}}, {"offset", {16, 20}}, {"size", {350, 32}}},
         {{"type", "Text"},
          {"text", "Level " + std::to_string(course.level) + " - " + course.name},
          {"fontSize", 22},
          {"bold", true},
          {"color", {1, 0.95, 0.8, 1}}}});
    title["children"] = Json::array({label});
    children.push_back(title);
  }

  Json environment() const {
    const Setting& e = setting();
    auto col = [](const float* c) { return Json::array({c[0], c[1], c[2], 1}); };
    return {{"type", "Environment"},
            {"skyTop", col(e.sky_top)},
            {"skyHorizon", col(e.sky_horizon)},
            {"fogColor", col(e.fog)},
            {"fogStart", e.fog_start},
            {"fogEnd", e.fog_end},
            {"sunDirection", {e.sun_dir[0], e.sun_dir[1], e.sun_dir[2]}},
            {"sunColor", col(e.sun)},
            {"ambient", e.ambient}};
  }

  // Road segments: straights every kSegment metres, curves every kArcStep, each a box whose top
  // face follows the centre line; a little overlap closes the joints in curves.
  void road() {
    Json road = object(id("road"), "Road", vec(0, 0, 0), nullptr, nullptr);
    road["children"] = Json::array();
    float s = 0.0f;
    while (s < length - 0.5f) {
      const Sample& here = at(line, s);
      const float step = here.curvature > 0 ? kArcStep : kSegment;
      float e = std::min(length, s + step);
      // A straight of even grade is one box for up to four segments' length: the same surface
      // in fewer objects.
      while (here.curvature <= 0.0f && e + kSegment <= length && e + kSegment - s <= 4.0f * kSegment &&
             even_grade(s, e + kSegment))
        e += kSegment;
      const Sample& a = at(line, s);
      const Sample& b = at(line, e);
      const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
      const float flat = std::sqrt(dx * dx + dz * dz);
      const float len = std::sqrt(flat * flat + dy * dy);
      const float yaw = std::atan2(dx, dz), pitch = std::atan2(dy, flat);
      const float overlap = a.curvature > 0 ? kRoadWidth * 0.5f * kArcStep * a.curvature + 0.2f : 0.05f;
      Json seg = object("", "RoadSegment", under_top((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, yaw, pitch, kRoadThickness),
                        vec(-deg(pitch), deg(yaw), 0), vec(kRoadWidth, kRoadThickness, len + overlap));
      seg["components"] = Json::array({renderer("box", setting().road), box_collider()});
      road["children"].push_back(seg);
      s = e;
    }
    jumps(road["children"]);
    children.push_back(road);
  }

  // Road behind the start: a straight run-off back along the start's heading, up to 30 m, so the
  // chase camera and the intro's last seconds look over road rather than the road's cut end on
  // open ground (and a vehicle backing off the start finds road). It stops where it would meet the
  // course's own road further on, or come near a mechanic or a mover's path behind the start.
  static constexpr float kRunOff = 30.0f;
  float run_off_length = 0.0f;
  void run_off(const Json& placed) {
    const Sample& s0 = line.front();
    const float fx = std::sin(s0.heading), fz = std::cos(s0.heading);
    std::vector<std::pair<float, float>> in_the_way = mechanics_at;
    auto paths = [&](const Json& j, auto&& self) -> void {
      if (j.is_object()) {
        if (j.contains("points") && j["points"].is_array())
          for (const Json& p : j["points"])
            if (p.is_array() && p.size() == 3 && p[0].is_number()) in_the_way.emplace_back(p[0].get<float>(), p[2].get<float>());
        for (const auto& [k, v] : j.items()) self(v, self);
      } else if (j.is_array()) {
        for (const Json& v : j) self(v, self);
      }
    };
    if (!placed.is_null()) paths(placed, paths);
    float len = 0.0f;
    for (float d = 1.0f; d <= kRunOff; d += 1.0f) {
      const float x = s0.x - fx * d, z = s0.z - fz * d;
      bool clear = true;
      for (const Sample& p : line)
        if (p.s > 20.0f && std::hypot(p.x - x, p.z - z) < kRoadWidth + 2.0f) clear = false;
      for (const auto& [mx, mz] : in_the_way) {
        const float along = (mx - s0.x) * fx + (mz - s0.z) * fz;  // ahead of the start line: not in the way
        if (along < 0.0f && std::hypot(mx - x, mz - z) < kRoadWidth / 2 + 3.0f) clear = false;
      }
      if (!clear) break;
      len = d;
    }
    run_off_length = len;
    if (len < 1.0f) return;
    const float cx = s0.x - fx * len / 2, cz = s0.z - fz * len / 2;
    Json seg = object(id("run_off"), "RoadRunOff", under_top(cx, s0.y, cz, s0.heading, 0.0f, kRoadThickness),
                      vec(0, deg(s0.heading), 0), vec(kRoadWidth, kRoadThickness, len + 0.05f));
    seg["components"] = Json::array({renderer("box", setting().road), box_collider()});
    children.push_back(seg);
  }
  // On the run-off's strip (with a margin for a tree's crown or a house's half-width).
  bool on_run_off(float x, float z, float margin) const {
    if (run_off_length < 1.0f) return false;
    const Sample& s0 = line.front();
    const float fx = std::sin(s0.heading), fz = std::cos(s0.heading);
    const float along = (x - s0.x) * fx + (z - s0.z) * fz, across = (x - s0.x) * fz - (z - s0.z) * fx;
    return along < 0.0f && along > -run_off_length - margin && std::abs(across) < kRoadWidth / 2 + margin;
  }

  // No bend, jump or change of grade between `from` and `to`: every metre lies within 2 cm of the
  // straight chord between them.
  bool even_grade(float from, float to) const {
    const Sample &a = at(line, from), &b = at(line, to);
    for (float m = from; m <= to; m += 1.0f) {
      const Sample& p = at(line, m);
      const float t = (m - from) / std::max(to - from, 1e-3f);
      if (p.curvature > 0.0f || p.jump || std::abs(p.y - (a.y + (b.y - a.y) * t)) > 0.02f) return false;
    }
    return true;
  }

  // Tabletop jumps: an 8 m ramp up, an 8 m top, an 8 m ramp down, laid on the road.
  void jumps(Json& into) {
    float s = 0.0f;
    int n = 0;
    while (s < length) {
      const Sample& p = at(line, s);
      if (!p.jump) { s += 1.0f; continue; }
      float start = s + 4.0f;
      float h = 1.0f;
      for (const Piece& pc : course.pieces)
        if (pc.kind == Kind::Jump) h = pc.b;
      const float angle = std::atan2(h, kJumpRamp);
      const float ramp_len = std::sqrt(kJumpRamp * kJumpRamp + h * h);
      const Sample& base = at(line, start);
      auto piece = [&](float from, float run, float pitch, float top_mid_height, const char* name, float slen) {
        const Sample& m = at(line, from + run / 2);
        const float t = 0.3f;
        Json o = object(id("jump" + std::to_string(n) + name), std::string("Jump") + name,
                        under_top(m.x, base.y + top_mid_height, m.z, m.heading, pitch, t),
                        vec(-deg(pitch), deg(m.heading), 0), vec(kRoadWidth - 2.0f, t, slen + 0.1f));
        o["components"] = Json::array({renderer("box", "ramp_surface"), box_collider()});
        into.push_back(o);
      };
      piece(start, kJumpRamp, angle, h / 2, "Up", ramp_len);
      piece(start + kJumpRamp, kJumpTop, 0.0f, h, "Top", kJumpTop);
      piece(start + kJumpRamp + kJumpTop, kJumpRamp, -angle, h / 2, "Down", ramp_len);
      ++n;
      s = start + kJumpLength;
    }
  }

  bool on_jump(float s) const {
    for (float d = -14.0f; d <= 14.0f; d += 1.0f)
      if (at(line, s + d).jump) return true;
    return false;
  }

  // A jump is taken straight: no lane change of the bus's onto it (a wide bus would put a wheel
  // off the tabletop) and no mechanic on the road from 6 m before it to its end, save the
  // motorbikes' own ramp and landing that belong to it. Says which and fails otherwise.
  bool clear_of_jumps(const Json& placed) const {
    std::vector<std::pair<float, float>> jumps;
    for (const Sample& p : line) {
      if (!p.jump) continue;
      if (!jumps.empty() && p.s - jumps.back().second <= 1.5f) jumps.back().second = p.s;
      else jumps.emplace_back(p.s, p.s);
    }
    bool ok = true;
    for (const auto& [from, to] : jumps) {
      for (const Lane& l : lanes)
        if (l.side != 0.0f && l.kind != "bike" && l.from - 12.0f < to && l.to + 12.0f > from) {
          std::fprintf(stderr, "level %d: a lane change at %.0f-%.0f m runs into the jump at %.0f-%.0f m\n", course.level,
                       l.from, l.to, from, to);
          ok = false;
        }
      if (placed.is_null()) continue;
      for (const Json& o : placed["objects"]) {
        const std::string name = o.value("name", std::string());
        if (name == "Ramp" || name == "RampLanding" || !o.contains("position")) continue;
        const Json& p = o["position"];
        const float x = p[0].get<float>(), z = p[2].get<float>();
        const Sample* near = &line.front();
        for (const Sample& q : line)
          if (std::hypot(q.x - x, q.z - z) < std::hypot(near->x - x, near->z - z)) near = &q;
        if (near->s >= from - 6.0f && near->s <= to && std::hypot(near->x - x, near->z - z) < kRoadWidth / 2 + 1.0f) {
          std::fprintf(stderr, "level %d: %s stands on the road at %.0f m, by the jump at %.0f-%.0f m\n", course.level,
                       name.c_str(), near->s, from, to);
          ok = false;
        }
      }
    }
    return ok;
  }

  // Gates spread evenly over the road that is not a jump (nor within 14 m of one), from 30 m
  // after the start to 25 m before the end.
  std::vector<float> gate_positions() const {
    std::vector<float> free;  // every metre a gate may stand on
    for (float s = 30.0f; s <= length - 25.0f; s += 1.0f)
      if (!on_jump(s)) free.push_back(s);
    std::vector<float> out;
    const int n = course.gates;
    for (int k = 0; k < n; ++k) {
      const float f = n == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(n - 1);
      out.push_back(free[static_cast<std::size_t>(std::round(f * static_cast<float>(free.size() - 1)))]);
    }
    return out;
  }

  void gates() {
    const auto pos = gate_positions();
    for (std::size_t k = 0; k < pos.size(); ++k) {
      const Sample& p = at(line, pos[k]);
      const std::string n = std::to_string(k + 1);
      // The roadside lamp the gate lights when it is passed.
      float lx, lz;
      beside(p, kRoadWidth / 2 + 4.0f, lx, lz);
      Json lamp = object(id("passed" + n), "GatePassedLamp" + n, vec(lx, p.y + 3.0f, lz), nullptr, vec(1, 1, 1));
      lamp["active"] = false;
      lamp["components"] = Json::array({renderer("sphere", "lamp_green")});
      children.push_back(lamp);
      // The post the lamp sits on, standing whether or not the lamp is lit.
      Json post = object("", "LampPost" + n, vec(lx, p.y + 1.25f, lz), nullptr, vec(0.25f, 2.5f, 0.25f));
      post["components"] = Json::array({renderer("cylinder", "gate_post")});
      children.push_back(post);
      Json gate = {{"prefab", "prefabs/level/gate.json"},
                   {"id", id("gate" + n)},
                   {"name", "Gate" + n},
                   {"position", vec(p.x, p.y + kPropLift, p.z)},
                   {"rotation", vec(0, deg(p.heading), 0)},
                   {"set", {{"#gate:Check_Points", {{"next1", "#" + id("passed" + n)}}}}}};
      children.push_back(gate);
    }
  }

  void finish() {
    const Sample& p = at(line, length - 8.0f);
    Json f = {{"prefab", "prefabs/level/finish.json"},
              {"id", id("finish")},
              {"name", "FinishLine"},
              {"position", vec(p.x, p.y + kPropLift, p.z)},
              {"rotation", vec(0, deg(p.heading), 0)},
              {"set",
               {{"#finish:LevelComplete",
                 {{"complete", "#hud_complete"},
                  {"bike", "#vehicles"},
                  {"DRV_CAMERA", "#drive_cam"},
                  {"CheckMissedText", "#hud_missed"},
                  {"LevelFailedPenal", "#hud_checkpoint_fail"}}}}}};
    children.push_back(f);
  }

  // Level 1 teaches: a star between gates 1 and 2, a slow-motion zone between gates 2 and 3.
  void tutorial() {
    if (course.level != 1) return;
    const auto g = gate_positions();
    const Sample& s1 = at(line, (g[0] + g[1]) / 2);
    children.push_back({{"prefab", "prefabs/level/star.json"}, {"id", id("star1")}, {"name", "Star"},
                        {"position", vec(s1.x, s1.y + kPropLift, s1.z)}, {"rotation", vec(0, deg(s1.heading), 0)}});
    const Sample& s2 = at(line, (g[1] + g[2]) / 2);
    children.push_back({{"prefab", "prefabs/level/slowmo_zone.json"}, {"id", id("slowmo1")},
                        {"name", "SlowMotionZone"}, {"position", vec(s2.x, s2.y + kPropLift, s2.z)},
                        {"rotation", vec(0, deg(s2.heading), 0)}});
  }

  // The level's intro flight (5 s, as long as the intro), in one of five styles by level: down
  // the road from its first landmark (the first gate, or the first bend when that comes sooner),
  // a sweep round the start from one side, a look from behind the start out to the landmark that
  // comes down onto the vehicle, a turn overhead, or a low swing round the vehicle. Each opens
  // wide and closes in on the waiting vehicle within a second and a half, before the countdown,
  // then keeps it 8 to 13 m away: a motorbike stays large, the bus fills the frame. The flight is
  // keyed every half second, each key looking just over the vehicle (at the landmark, at first,
  // from behind) so it sits in the lower part of the frame, clear of the countdown's digits in
  // the middle; between keys far apart the camera would turn away from it. Heights and
  // sides vary by level; each flight settles behind the vehicle looking down the road, where the
  // chase camera takes over.
  void intro() {
    const float lvl = static_cast<float>(course.level);
    float landmark = gate_positions().front();
    for (const Sample& p : line)
      if (p.curvature > 0.0f) { landmark = std::min(landmark, p.s + 10.0f); break; }
    landmark = std::clamp(landmark, 40.0f, 140.0f);
    const float side = course.level % 2 ? 1.0f : -1.0f;
    const float lift = std::fmod(lvl * 7.0f, 9.0f);  // 0..8 m more height, by level
    const Sample& start = at(line, 4.0f);
    const Sample& far = at(line, landmark);
    const Sample& ahead = at(line, 34.0f);
    // A point beside the start: `fwd` metres along its heading, `right` to its right.
    auto near_start = [&](float fwd, float right, float& x, float& z) {
      x = start.x + std::sin(start.heading) * fwd + std::cos(start.heading) * right;
      z = start.z + std::cos(start.heading) * fwd - std::sin(start.heading) * right;
    };
    // `up` degrees above the line from the camera to its target.
    auto key = [&](float time, float cx, float cy, float cz, float tx, float ty, float tz, float up = 0.0f) {
      const float dx = tx - cx, dy = ty - cy, dz = tz - cz;
      const float yaw = std::atan2(dx, dz), pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz));
      return Json{{"time", time}, {"position", vec(cx, cy, cz)}, {"rotation", vec(deg(pitch) - up, deg(yaw), 0)}};
    };
    const float sy = start.y + 1.0f;
    // The flight's turning points, beside the start: time, metres ahead, to the right, up.
    struct Point {
      float t, fwd, right, up;
    };
    std::vector<Point> path;
    bool from_landmark = false;  // the first key looks out to the landmark instead
    // Yards are cluttered, so those intros (and the pass, which would otherwise frame like the
    // grand tour) stay close: a low swing round the vehicle instead.
    const int style = course.setting == Industrial || course.level == 16 ? 4 : course.level % 4;
    switch (style) {
      case 1: {  // down the road from the landmark
        const float from = std::min(landmark, 45.0f);
        path = {{0.0f, from, side * (3.0f + std::fmod(lvl * 5.0f, 5.0f)), 12.0f + lift * 0.5f},
                {1.5f, 12.0f, side * 4.0f, 3.5f + lift * 0.1f},
                {3.5f, 1.0f, side * 10.0f, 3.2f}};
        break;
      }
      case 2:  // a sweep round the start
        path = {{0.0f, 16.0f, side * 20.0f, 16.0f + lift * 0.5f},
                {1.5f, 7.0f, side * 9.0f, 7.0f + lift * 0.2f},
                {3.0f, -3.0f, side * 8.5f, 5.5f}};
        break;
      case 3:  // from behind the start out to the landmark, then down onto the vehicle
        from_landmark = true;
        path = {{0.0f, -24.0f, side * 4.0f, 12.0f + lift * 0.5f},
                {1.5f, -12.0f, -side * 3.0f, 6.5f},
                {3.0f, -7.0f, -side * 7.0f, 3.5f}};
        break;
      case 4: {  // a low swing from in front of the vehicle round to its side
        const float fwd = 9.0f + std::fmod(lvl * 3.0f, 4.0f);
        path = {{0.0f, fwd, side * 6.5f, 3.0f + lift * 0.2f}, {2.6f, -1.0f, side * 9.5f, 4.5f + lift * 0.2f}};
        break;
      }
      default:  // a turn overhead
        path = {{0.0f, 6.0f, side * 2.0f, 22.0f + lift * 0.5f},
                {1.5f, 1.0f, -side * 3.0f, 12.5f + lift * 0.2f},
                {3.0f, -6.0f, -side * 6.0f, 7.0f}};
        break;
    }
    path.push_back({5.0f, -11.0f, 0.0f, 4.2f});  // where the chase camera takes over
    Json keys = Json::array();
    for (int k = 0; k <= 10; ++k) {
      const float t = 0.5f * static_cast<float>(k);
      std::size_t i = 0;
      while (i + 2 < path.size() && path[i + 1].t <= t) ++i;
      const Point &a = path[i], &b = path[i + 1];
      const float u0 = std::clamp((t - a.t) / (b.t - a.t), 0.0f, 1.0f);
      const float u = u0 * u0 * (3.0f - 2.0f * u0);  // eased in and out at each turning point
      float x, z;
      near_start(a.fwd + (b.fwd - a.fwd) * u, a.right + (b.right - a.right) * u, x, z);
      const float y = start.y + a.up + (b.up - a.up) * u;
      if (k == 10) keys.push_back(key(t, x, y, z, ahead.x, ahead.y + 1.0f, ahead.z));
      else if (k == 0 && from_landmark) keys.push_back(key(t, x, y, z, far.x, far.y + 2.0f, far.z));
      else keys.push_back(key(t, x, y, z, start.x, sy, start.z, k == 0 ? 0.0f : 15.0f));
    }
    // The camera turns between keys the short way round: each yaw within half a turn of the last.
    for (std::size_t k = 1; k < keys.size(); ++k) {
      const double before = keys[k - 1]["rotation"][1].get<double>();
      double yaw = keys[k]["rotation"][1].get<double>();
      while (yaw - before > 180.0) yaw -= 360.0;
      while (yaw - before < -180.0) yaw += 360.0;
      keys[k]["rotation"][1] = r2(static_cast<float>(yaw));
    }
    Json shot = object(id("intro"), "IntroShot", vec(0, 0, 0), nullptr, nullptr);
    shot["components"] = Json::array({{{"type", "IntroShot"}, {"camera", "#intro_cam:Animator"}, {"keys", keys}}});
    children.push_back(shot);
  }

  // Places named after what the next mechanics need, aligned with the road.
  void slots() {
    int n = 0;
    for (const Slot& sl : course.slots) {
      const Sample& p = at(line, sl.at * length);
      float x, z;
      beside(p, sl.side, x, z);
      Json o = object(id("slot" + std::to_string(++n)), std::string("Slot_") + sl.kind, vec(x, p.y, z),
                      vec(0, deg(p.heading), 0), nullptr);
      children.push_back(o);
    }
  }

  // Where the level's mechanics stand (ground positions), which the roadside rails leave open.
  std::vector<std::pair<float, float>> mechanics_at = {};
  void keep_clear_of(const Json& objects) {
    for (const Json& o : objects) {
      if (o.contains("position")) mechanics_at.emplace_back(o["position"][0].get<float>(), o["position"][2].get<float>());
      if (o.contains("children")) keep_clear_of(o["children"]);
    }
  }
  bool near_mechanic(float x, float z) const {
    constexpr float kClear = 14.0f;
    for (const auto& [mx, mz] : mechanics_at)
      if ((mx - x) * (mx - x) + (mz - z) * (mz - z) < kClear * kClear) return true;
    return false;
  }

  // Deterministic scatter: trees and houses well off the road, barriers outside curves.
  unsigned rng = 1;
  float rand01() {
    rng = rng * 1664525u + 1013904223u;
    return static_cast<float>((rng >> 8) & 0xFFFF) / 65535.0f;
  }

  float clearance(float x, float z) const {
    float best = 1e9f;
    for (std::size_t i = 0; i < line.size(); i += 2) {
      const float dx = line[i].x - x, dz = line[i].z - z;
      best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
  }

  void scenery() {
    rng = 7919u * static_cast<unsigned>(course.level);
    Json group = object(id("scenery"), "Scenery", vec(0, 0, 0), nullptr, nullptr);
    group["children"] = Json::array();
    const float spacing = 100.0f / setting().density;
    int trees = 0, houses = 0;
    auto part = [](const char* name, Json pos, Json scale, const char* mesh, const char* material) {
      Json o = object("", name, std::move(pos), nullptr, std::move(scale));
      o["components"] = Json::array({renderer(mesh, material)});
      return o;
    };
    // A tree is its trunk and its crown side by side in the scenery group: both are round, so a
    // turn or a parent of their own would add objects and show nothing.
    auto tree = [&](float x, float z) {
      const float h = 4.0f + rand01() * 4.0f;
      rand01();  // the turn a tree once had: the scatter after it stays as it was
      Json trunk = part("Trunk", vec(x, h * 0.3f, z), vec(0.6f, h * 0.6f, 0.6f), "cylinder", "tree_trunk");
      trunk["components"].push_back(box_collider());  // solid
      group["children"].push_back(trunk);
      group["children"].push_back(part("Crown", vec(x, h * 0.75f, z), vec(h * 0.6f, h * 0.6f, h * 0.6f), "sphere",
                                       rand01() < 0.5f ? "tree_leaves" : "tree_leaves_dark"));
      ++trees;
    };
    auto pine = [&](float x, float z) {  // a tall narrow fir: stacked crowns, or a grey boulder
      if (rand01() < 0.3f) {
        const float r = 1.5f + rand01() * 3.0f;
        Json rock = part("Boulder", vec(x, r * 0.3f, z), vec(r * 1.4f, r, r * 1.2f), "sphere", "rock_grey");
        rock["rotation"] = vec(0, rand01() * 360.0f, 0);
        group["children"].push_back(rock);
        return;
      }
      const float h = 7.0f + rand01() * 6.0f;
      Json trunk = part("Trunk", vec(x, h * 0.25f, z), vec(0.5f, h * 0.5f, 0.5f), "cylinder", "tree_trunk");
      trunk["components"].push_back(box_collider());  // solid
      group["children"].push_back(trunk);
      group["children"].push_back(
          part("PineLower", vec(x, h * 0.45f, z), vec(h * 0.42f, h * 0.4f, h * 0.42f), "sphere", "pine_needles"));
      group["children"].push_back(
          part("PineUpper", vec(x, h * 0.78f, z), vec(h * 0.26f, h * 0.42f, h * 0.26f), "sphere", "pine_needles"));
      ++trees;
    };
    auto house = [&](float x, float z, float heading, bool town) {
      const float w = 6.0f + rand01() * 4.0f, d = 6.0f + rand01() * 4.0f;
      const float h = town ? 6.0f + rand01() * 9.0f : 3.5f + rand01() * 3.0f;
      static const char* walls[] = {"house_wall", "house_wall_blue", "house_wall_brick", "house_wall_ochre"};
      Json o = object("", "House", vec(x, h / 2, z), vec(0, deg(heading), 0), vec(w, h, d));
      o["components"] = Json::array({renderer("box", walls[static_cast<int>(rand01() * 3.99f)]), box_collider()});
      if (town) {  // flat roof and a row of windows toward the street
        o["children"] = Json::array({part("Windows", vec(0, 0.1f, 0), vec(1.01f, 0.5f, 0.7f), "box", "window_glass")});
      } else {
        Json roof = object("", "Roof", vec(0, 0.5f + 0.25f, 0), vec(0, 90, 0), vec(1.0f, 0.5f, 1.05f));
        roof["components"] = Json::array({renderer("wedge", "house_roof")});
        o["children"] = Json::array({roof});
      }
      group["children"].push_back(o);
      ++houses;
    };
    auto shed = [&](float x, float z, float heading) {  // a warehouse, a container stack or a chimney
      const float r = rand01();
      if (r < 0.45f) {
        const float w = 12.0f + rand01() * 10.0f, d = 10.0f + rand01() * 12.0f, h = 6.0f + rand01() * 5.0f;
        Json o = object("", "Warehouse", vec(x, h / 2, z), vec(0, deg(heading), 0), vec(w, h, d));
        o["components"] = Json::array({renderer("box", rand01() < 0.5f ? "warehouse_metal" : "warehouse_metal_blue"), box_collider()});
        o["children"] = Json::array({part("Door", vec(0, -0.2f, 0), vec(0.4f, 0.6f, 1.01f), "box", "warehouse_door")});
        group["children"].push_back(o);
      } else if (r < 0.85f) {
        static const char* paints[] = {"container_red", "container_blue", "container_green"};
        const int n = 1 + static_cast<int>(rand01() * 2.99f);
        for (int k = 0; k < n; ++k) {
          Json o = object("", "Container", vec(x, 1.3f + 2.6f * k, z), vec(0, deg(heading) + rand01() * 10.0f, 0), vec(2.5f, 2.6f, 6.1f));
          o["components"] = Json::array({renderer("box", paints[static_cast<int>(rand01() * 2.99f)]), box_collider()});
          group["children"].push_back(o);
        }
      } else {
        const float h = 18.0f + rand01() * 10.0f;
        Json o = part("Chimney", vec(x, h / 2, z), vec(1.6f, h, 1.6f), "cylinder", "chimney_brick");
        group["children"].push_back(o);
      }
      ++houses;
    };
    auto reeds = [&](float x, float z) {  // a clump of reeds, or a willow
      if (rand01() < 0.35f) { tree(x, z); return; }
      for (int k = 0; k < 4; ++k) {
        const float dx = rand01() * 2 - 1, dz = rand01() * 2 - 1;
        group["children"].push_back(
            part("Reed", vec(x + dx, 0.8f, z + dz), vec(0.12f, 1.6f + rand01(), 0.12f), "cylinder", "reed_green"));
      }
    };
    for (float s = 10.0f; s < length; s += spacing) {
      const Sample& p = at(line, s);
      for (float side : {-1.0f, 1.0f}) {
        const Scenery kind = setting().scenery;
        const float near = kind == Scenery::Houses ? 8.0f : kind == Scenery::Warehouses ? 14.0f : 9.0f;
        const float off = side * (kRoadWidth / 2 + near + rand01() * (kind == Scenery::Houses ? 8.0f : 25.0f));
        float x, z;
        beside(p, off, x, z);
        if (clearance(x, z) < kRoadWidth / 2 + near - 2.0f) continue;
        switch (kind) {
          case Scenery::Trees:
            if (rand01() < 0.8f) tree(x, z);
            else if (clearance(x, z) > kRoadWidth / 2 + 14.0f) house(x, z, p.heading, false);
            break;
          case Scenery::Houses:
            if (clearance(x, z) > kRoadWidth / 2 + 8.0f && rand01() < 0.85f) house(x, z, p.heading, true);
            else tree(x, z);
            break;
          case Scenery::Pines: pine(x, z); break;
          case Scenery::Warehouses:
            if (clearance(x, z) > kRoadWidth / 2 + 12.0f) shed(x, z, p.heading);
            break;
          case Scenery::Reeds: reeds(x, z); break;
        }
      }
    }
    // Riverside: the river runs beside the road on the left, 30 m out (scenery, no collider).
    if (setting().scenery == Scenery::Reeds) {
      for (float s = 0.0f; s < length; s += 24.0f) {
        const Sample& p = at(line, s);
        float x, z;
        beside(p, -(kRoadWidth / 2 + 36.0f), x, z);
        if (clearance(x, z) < kRoadWidth / 2 + 22.0f) continue;
        Json w = part("River", vec(x, 0.03f, z), vec(40.0f, 0.02f, 26.0f), "box", "river_water");
        w["rotation"] = vec(0, deg(p.heading), 0);
        group["children"].push_back(w);
      }
    }
    // Barriers on the outside of curves: an unbroken rail just past the kerb, each piece along the
    // road and a little longer than the step, so a vehicle that runs wide meets it side-on and
    // slides along it. A rail further out, or with gaps, let a wide bus nose in and wedge itself.
    // No rail where a mechanic stands near the road (crossing traffic, stops, walkers).
    // Each end of a rail turns away from the road (a 6 m piece at 15 degrees): a vehicle that runs
    // wide into the start of a bend meets that slanted face and glances off along the rail,
    // where a square end stopped a bus dead.
    constexpr float kRailStep = 4.0f;
    constexpr float kFlare = 15.0f * kPi / 180.0f, kFlareLength = 6.0f;
    int barriers = 0, ends = 0;
    auto rail_end = [&](float x, float z, float heading, float outside, float ahead) {
      // `ahead` -1: the rail's near end, met by traffic coming down the road; +1: its far end.
      // The piece runs from the rail's end `back` (away from the rail) and out from the road.
      const float fx = std::sin(heading), fz = std::cos(heading);
      const float bx = fx * ahead, bz = fz * ahead, ox = std::cos(heading) * outside, oz = -std::sin(heading) * outside;
      const float ca = std::cos(kFlare), sa = std::sin(kFlare);
      const float dx = bx * ca + ox * sa, dz = bz * ca + oz * sa;  // along the end piece, away
      const float half = 0.25f;                                     // half the rail's thickness
      float ix, iz;  // the end piece's inner end, on its middle line
      if (ahead < 0.0f) {
        // Its road face crosses the rail's road face just short of the rail's end and runs on a
        // little past it, so the square corner of the rail lies behind the slanted face.
        const float nx = -ox * ca + bx * sa, nz = -oz * ca + bz * sa;  // its road face's normal
        const float px = x + bx * (kRailStep / 2 + 0.3f) - ox * half, pz = z + bz * (kRailStep / 2 + 0.3f) - oz * half;
        const float u = 0.6f / ca;
        ix = px - nx * half - dx * u, iz = pz - nz * half - dz * u;
      } else {
        // Traffic comes along the rail: the end piece starts where the rail stops.
        ix = x + bx * kRailStep / 2, iz = z + bz * kRailStep / 2;
      }
      const float cx = ix + dx * kFlareLength / 2, cz = iz + dz * kFlareLength / 2;
      Json e = object("", "RailEnd", vec(cx, 0, cz), vec(0, deg(std::atan2(dx, dz)), 0), vec(0.5f, 1.0f, kFlareLength));
      e["components"] = Json::array({renderer("box", "barrier_white"), box_collider()});
      return e;
    };
    struct Piece { float x, z, y, heading, outside; };
    std::vector<Piece> run;  // the rail being laid, to give it its ends
    auto close_run = [&]() {
      if (run.empty()) return;
      for (const auto& [which, ahead] : {std::pair<const Piece*, float>{&run.front(), -1.0f}, {&run.back(), 1.0f}}) {
        Json e = rail_end(which->x, which->z, which->heading, which->outside, ahead);
        e["position"][1] = r2(which->y);
        group["children"].push_back(e);
        ++ends;
      }
      run.clear();
    };
    for (float s = 0.0f; s < length; s += kRailStep) {
      const Sample& p = at(line, s);
      if (p.curvature <= 0.0f) { close_run(); continue; }
      const Sample& q = at(line, s + 1.0f);
      const float outside = (q.heading - p.heading) > 0 ? -1.0f : 1.0f;
      float x, z;
      beside(p, outside * (kRoadWidth / 2 + 0.8f), x, z);
      if (near_mechanic(x, z)) { close_run(); continue; }
      if (!run.empty() && run.back().outside != outside) close_run();
      Json b = object("", "Barrier", vec(x, p.y + 0.5f, z), vec(0, deg(p.heading), 0),
                      vec(0.5f, 1.0f, kRailStep + 0.4f));
      b["components"] = Json::array({renderer("box", (barriers % 2) ? "barrier_red" : "barrier_white"), box_collider()});
      group["children"].push_back(b);
      run.push_back({x, z, p.y + 0.5f, p.heading, outside});
      ++barriers;
    }
    close_run();
    // Nothing stands on the run-off; dropped after the scatter, so the rest keeps its places.
    Json& kids = group["children"];
    for (std::size_t k = kids.size(); k-- > 0;) {
      const Json& p = kids[k]["position"];
      if (on_run_off(p[0].get<float>(), p[2].get<float>(), 4.0f)) kids.erase(k);
    }
    children.push_back(group);
    std::printf("    scenery: %d trees, %d houses, %d barriers, %d rail ends\n", trees, houses, barriers, ends);
  }

  // The autopilot's line: a point every 6 m, 0.5 m above the road, up to the finish line (the
  // autopilot runs on through it), with a speed limit in km/h from the sharpest curve in the next
  // 30 m, and slower over jumps.
  Json driving_line() {
    Json pts = Json::array(), speeds = Json::array(), car = Json::array(), bike = Json::array();
    const float end = length - 8.0f;
    for (float s = 0.0f; s <= end + 0.01f; s += 6.0f) {
      const Sample& p = at(line, s);
      bool jump = false;
      for (float d = 0.0f; d <= 30.0f; d += 2.0f) jump = jump || at(line, s + d).jump;
      // Bends are left to the driver (each vehicle corners as it can); only jumps are limited.
      const float v = jump ? kJumpSpeed : 0.0f;
      pts.push_back(vec(p.x, p.y + 0.5f, p.z));
      speeds.push_back(std::round(v * 3.6f));
      car.push_back(r2(lane_offset(s, "car")));
      bike.push_back(r2(lane_offset(s, "bike")));
    }
    Json dl = {{"type", "DrivingLine"}, {"points", pts}, {"speeds", speeds}, {"finish", "#" + id("finish")}};
    auto any = [](const Json& a) { return std::any_of(a.begin(), a.end(), [](const Json& v) { return v.get<double>() != 0.0; }); };
    if (any(car)) dl["carOffsets"] = car;
    if (any(bike)) dl["bikeOffsets"] = bike;
    dl["yieldTo"] = "Traffic";
    return dl;
  }
};

std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  bool anchor = false;
  std::filesystem::path assets = std::filesystem::path(R20_SOURCE_DIR) / "assets";
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--anchor") anchor = true;
    else assets = argv[i];
  }
  const auto dir = assets / "levels";
  const auto sources = std::filesystem::path(R20_SOURCE_DIR) / "tools" / "levels";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(sources);
  Json markers = Json::array();
  for (const Course& c : courses()) {
    Builder b{c, {}, 0.0f, "l" + two(c.level) + "_"};
    CourseLine cl;
    cl.line = centre_line(c, cl.length, &cl.bounds);
    b.line = cl.line;
    b.length = cl.length;
    std::printf("level %2d (%s, %s): %4.0f m, %d gates, limit %3.0f s: %.1f s at 12 m/s, %.1f s at 20 m/s\n",
                c.level, c.name, kSettings[c.setting].name, b.length, c.gates, c.limit, b.length / 12.0f,
                b.length / 20.0f);
    b.place();
    b.road();
    b.gates();
    b.finish();
    b.tutorial();
    b.intro();
    b.slots();
    // A level's mechanics (stops, traffic, hazards, stunts) live in their own file, placed at the
    // Slot_* markers; the group includes it when it exists.
    const std::string mechanics = "level" + two(c.level) + "_mechanics.json";
    const auto source = sources / ("level" + two(c.level) + ".json");
    if (anchor && std::filesystem::exists(dir / mechanics)) {
      std::ifstream in(dir / mechanics);
      std::ofstream(source) << anchor_mechanics(Json::parse(in), cl).dump(1) << "\n";
    }
    Json placed;
    if (std::filesystem::exists(source)) {
      std::ifstream in(source);
      placed = place_mechanics(Json::parse(in), cl, b.lanes);
      b.keep_clear_of(placed["objects"]);
    }
    if (!b.clear_of_jumps(placed)) return 1;
    b.run_off(placed);
    std::printf("    run-off behind the start: %.0f m\n", b.run_off_length);
    b.scenery();
    if (!placed.is_null()) {
      placed = into_kits(placed, b.pfx);
      Json doc = {{"comment", "Level " + std::to_string(c.level) + ", " + c.name + ": " + c.theme +
                                  ". Placed on the course by tools/make_levels.cpp from tools/levels/level" + two(c.level) +
                                  ".json; what acts on one vehicle only sits in its kit (BusKit, BikeAKit, BikeBKit), "
                                  "which KitSwitch activates for the vehicle chosen in the menu."}};
      doc["objects"] = placed["objects"];
      std::ofstream(dir / mechanics) << doc.dump() << "\n";
    }
    if (std::filesystem::exists(dir / mechanics)) b.children.push_back({{"include", "levels/" + mechanics}});
    Json group;
    group["id"] = "L" + std::to_string(c.level);
    group["name"] = "L" + std::to_string(c.level);
    group["active"] = false;
    group["components"] = Json::array({b.environment(), b.driving_line()});
    group["children"] = b.children;
    Json doc;
    char note[512];
    std::snprintf(note, sizeof note,
                  "Level %d, %s (%s): %s. vehicles: all three (0 Bus, 1 Bike A, 2 Bike B). %.0f m of road, %d "
                  "gates, %.0f s. Slot_* objects mark the places of the mechanics in levelNN_mechanics.json. "
                  "DrivingLine speeds are km/h. Generated by tools/make_levels.cpp from tools/levels/.",
                  c.level, c.name, kSettings[c.setting].name, c.theme, b.length, c.gates, c.limit);
    doc["comment"] = note;
    doc["objects"] = Json::array({group});
    std::ofstream(dir / ("level" + two(c.level) + ".json")) << doc.dump() << "\n";
    // Start marker: 4 m along the course, facing down it, raised a little so the vehicle settles
    // on the road.
    const Sample& st = at(b.line, 4.0f);
    markers.push_back({{"id", "RL" + std::to_string(c.level)},
                       {"name", "RL" + std::to_string(c.level)},
                       {"position", vec(st.x, st.y + 1.0f, st.z)},
                       {"rotation", vec(0, deg(st.heading), 0)}});
  }
  Json doc;
  doc["comment"] = "Start markers RL1..RL20. Generated by tools/make_levels.cpp.";
  doc["objects"] = markers;
  std::ofstream(dir / "start_markers.json") << doc.dump() << "\n";
  return 0;
}
