#include "engine/render/render_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gpu_cache.h"
#include "engine/scene/assets.h"
#include "engine/scene/primitives.h"
#include "engine/ui/widgets.h"

namespace r20 {

namespace {

constexpr float kPatch = 96.0f;     // metres a side of a merged patch of scenery
constexpr int kSettleFrames = 20;   // frames without change before still pieces are merged
constexpr int kAlone = -2;          // still, but with nothing to merge with
constexpr int kQuietFrames = 30;    // frames without a move before a piece counts as at rest

gl::Surface to_gl(Surface s) {
  switch (s) {
    case Surface::road: return gl::Surface::road;
    case Surface::grass: return gl::Surface::grass;
    case Surface::water: return gl::Surface::water;
    case Surface::fire: return gl::Surface::fire;
    case Surface::mud: return gl::Surface::mud;
    case Surface::verge: return gl::Surface::verge;
    case Surface::slowmo: return gl::Surface::slowmo;
    default: return gl::Surface::plain;
  }
}

// Ground-like surfaces, and the plain ground whose material says so, take shadows but cast none
// (they lie flat under everything else).
bool casts_shadow(const Material* m) {
  if (!m) return true;
  if (!m->casts_shadow) return false;
  switch (m->surface) {
    case Surface::road: case Surface::grass: case Surface::water: case Surface::mud:
    case Surface::verge: case Surface::slowmo: case Surface::fire: return false;
    default: return !m->unlit;
  }
}

// The six planes of the view volume, pointing inwards (Gribb and Hartmann).
void frustum_planes(const Mat4& m, glm::vec4 out[6]) {
  const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]},
      r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  out[0] = r3 + r0;
  out[1] = r3 - r0;
  out[2] = r3 + r1;
  out[3] = r3 - r1;
  out[4] = r3 + r2;
  out[5] = r3 - r2;
}

// An axis-aligned box in world space, from a box in model space.
void world_box(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& centre, Vec3& extent) {
  const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  centre = Vec3(model * glm::vec4(c, 1.0f));
  extent = Vec3(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(Vec3(model[i])) * e[i];
}

bool visible(const glm::vec4 planes[6], Vec3 centre, Vec3 extent) {
  for (int i = 0; i < 6; ++i) {
    const Vec3 n(planes[i]);
    if (glm::dot(n, centre) + glm::dot(glm::abs(n), extent) + planes[i].w < 0.0f) return false;
  }
  return true;
}

// Only what stands inside the square the sun's shadows cover casts into it.
bool near_shadows(const gl::Shadows& s, Vec3 centre, Vec3 extent) {
  const float reach = s.radius + std::max(extent.x, extent.z);
  const Vec3 area = s.area_centre();
  return std::abs(centre.x - area.x) < reach && std::abs(centre.z - area.z) < reach;
}

bool is_behaviour_or_body(const Component& c) {
  return dynamic_cast<const Behaviour*>(&c) != nullptr || c.type_name() == "RigidBody";
}

bool moves_itself(const SceneObject* o) {
  for (const auto& c : o->components())
    if (is_behaviour_or_body(*c)) return true;
  return false;
}

// What carries a piece: the nearest object at or above it with a behaviour or a body; nullptr
// when nothing of its own or above it moves it (it is still).
SceneObject* carrier_of(SceneObject* o) {
  for (SceneObject* p = o; p; p = p->parent())
    if (moves_itself(p)) return p;
  return nullptr;
}

// A piece's matrix in its carrier's frame, from the local matrices between them; false when the
// carrier is no longer above it.
bool place_on(const SceneObject* o, const SceneObject* carrier, Mat4& out) {
  out = Mat4(1.0f);
  for (const SceneObject* p = o; p != carrier; p = p->parent()) {
    if (!p) return false;
    out = p->local_matrix() * out;
  }
  return true;
}

Mesh* mesh_of(const Renderer* r) { return r->current_mesh(); }

// Beyond these distances from the camera to an item's box, rounded shapes are drawn with fewer
// sides (the plainer shapes their meshes carry): at 45 m a tree's crown is some 80 pixels across,
// at 220 m some 10, half in the fog, where a software driver would set up a triangle a pixel.
constexpr float kCoarseFrom[] = {45.0f, 110.0f, 220.0f};
constexpr int kLevels = static_cast<int>(std::size(kCoarseFrom)) + 1;
constexpr int kShadowLevel = 1;  // what casts into the sun's shadows, near or far

// From the camera to the nearest point of an item's box (0 inside it).
float box_distance(Vec3 eye, Vec3 centre, Vec3 extent) {
  return glm::length(glm::max(glm::abs(eye - centre) - extent, Vec3(0.0f)));
}

int detail_level(Vec3 eye, Vec3 centre, Vec3 extent) {
  const float d = box_distance(eye, centre, extent);
  int level = 0;
  while (level + 1 < kLevels && d > kCoarseFrom[level]) ++level;
  return level;
}

// The mesh drawn at a level of detail: the plainest the mesh has, down to that level.
Mesh* at_level(Mesh* m, int level) {
  while (level-- > 0 && m->coarse && m->version == m->coarse_for) m = m->coarse.get();
  return m;
}

}  // namespace

struct RenderList::Batch {
  const Material* material = nullptr;
  std::unique_ptr<Mesh> mesh;  // its members as they are
  std::unique_ptr<Mesh> coarse[kLevels - 1];  // with fewer sides, where any member has them
  std::vector<int> members;
  Vec3 centre{0.0f}, extent{0.0f};
  bool alive = true;
  // A group of carried pieces: drawn with its carrier's matrix, moving while the carrier does.
  SceneObject* carrier = nullptr;
  Mat4 last_model{0.0f};
  int quiet_frames = 0;
  // Its mesh at a level of detail: the plainest it has, down to that level.
  Mesh* at_level(int level) const {
    for (; level > 0; --level)
      if (coarse[level - 1]) return coarse[level - 1].get();
    return mesh.get();
  }
};

RenderList::RenderList(GpuCache& gpu) : gpu_(gpu), top_(make_primitive_mesh("plane")) {}
RenderList::~RenderList() = default;

bool RenderList::stale(const World& world) const {
  if (world.scene_loads() != scene_loads_ || world.objects().size() != object_count_) return true;
  if (!world.objects().empty() && world.objects().back() != last_object_) return true;
  for (const ObjectRef& r : watched_)
    if (!r) return true;
  for (const Entry& e : entries_)
    if (!e.ref) return true;
  return false;
}

void RenderList::refresh(World& world) {
  if (world.scene_loads() != scene_loads_) gpu_.drop_private();
  scene_loads_ = world.scene_loads();
  object_count_ = world.objects().size();
  last_object_ = world.objects().empty() ? nullptr : world.objects().back();
  entries_.clear();
  batches_.clear();
  groups_.clear();
  particles_.clear();
  cameras_.clear();
  lights_.clear();
  environments_.clear();
  all_canvases_.clear();
  watched_.clear();
  settled_frames_ = 0;
  ++stats_.rebuilds;
  for (SceneObject* o : world.objects()) {
    bool watch = false;
    for (const auto& c : o->components()) {
      Component* comp = c.get();
      if (auto* r = dynamic_cast<Renderer*>(comp)) {
        Entry e{o->ref(), o, r};
        e.carrier = carrier_of(o);
        e.still = e.carrier == nullptr;
        entries_.push_back(e);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        particles_.push_back(ps), watch = true;
      } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
        cameras_.push_back(cam), watch = true;
      } else if (auto* light = dynamic_cast<DirectionalLight*>(comp)) {
        lights_.push_back(light), watch = true;
      } else if (auto* env = dynamic_cast<Environment*>(comp)) {
        environments_.push_back(env), watch = true;
      } else if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
        all_canvases_.push_back(canvas), watch = true;
      }
    }
    if (watch) watched_.push_back(o->ref());
  }
  stats_.renderers = static_cast<int>(entries_.size());
}

void RenderList::dissolve(int b) {
  Batch& batch = *batches_[static_cast<std::size_t>(b)];
  for (int i : batch.members) entries_[static_cast<std::size_t>(i)].batch = -1;
  batch.members.clear();
  batch.mesh.reset();  // its GPU copy goes with it
  for (auto& c : batch.coarse) c.reset();
  batch.alive = false;
  settled_frames_ = 0;
}

// Still, live pieces are merged by material into one world-space mesh per patch of ground.
void RenderList::merge() {
  for (std::size_t b = 0; b < batches_.size(); ++b)
    if (batches_[b]->alive) dissolve(static_cast<int>(b));
  batches_.clear();
  std::map<std::tuple<const Material*, int, int>, std::vector<int>> groups;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.still || e.batch >= 0 || !e.renderer->live()) continue;
    e.batch = kAlone;  // until a patch takes it
    const Mesh* m = mesh_of(e.renderer);
    const Material* mat = e.renderer->sharedMaterial;
    if (!m || (mat && (mat->surface == Surface::sky || mat->color.a < 1.0f))) continue;
    // A piece wider than a patch (the ground) would only make its patch's bounds vast.
    Vec3 centre, extent;
    world_box(e.object->world_matrix(), m->bounds_min, m->bounds_max, centre, extent);
    if (std::max(extent.x, extent.z) > 0.5f * kPatch) continue;
    const Vec3 p = e.object->world_matrix()[3];
    groups[{mat, static_cast<int>(std::floor(p.x / kPatch)), static_cast<int>(std::floor(p.z / kPatch))}]
        .push_back(static_cast<int>(i));
  }
  for (auto& [key, members] : groups) {
    if (members.size() < 2) continue;  // nothing to gain
    auto batch = std::make_unique<Batch>();
    batch->material = std::get<0>(key);
    merge_into(*batch, members, false);
    for (int i : members) {
      Entry& e = entries_[static_cast<std::size_t>(i)];
      e.batch = static_cast<int>(batches_.size());
      e.merged_at = e.object->world_matrix();
      e.material = batch->material;
      e.mesh = mesh_of(e.renderer);
      e.mesh_version = e.mesh->version;
    }
    batch->centre = (batch->mesh->bounds_min + batch->mesh->bounds_max) * 0.5f;
    batch->extent = (batch->mesh->bounds_max - batch->mesh->bounds_min) * 0.5f;
    batch->members = std::move(members);
    batches_.push_back(std::move(batch));
  }
}

// The pieces a moving thing carries and that have kept their place on it for a while are merged
// by material into one mesh in its frame, drawn as one item with its matrix: a vehicle is a
// handful of draws instead of one per panel. Groups already made stay as they are.
void RenderList::group_carried() {
  std::map<std::pair<const SceneObject*, const Material*>, std::vector<int>> groups;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.carrier || e.loose || e.group >= 0 || e.placed_frames < kSettleFrames || !e.renderer->live()) continue;
    e.group = kAlone;  // until a group takes it
    const Mesh* m = mesh_of(e.renderer);
    const Material* mat = e.renderer->sharedMaterial;
    if (!m || (mat && (mat->surface == Surface::sky || mat->surface == Surface::road || mat->color.a < 1.0f))) continue;
    Vec3 centre, extent;
    world_box(e.object->world_matrix(), m->bounds_min, m->bounds_max, centre, extent);
    if (std::max(extent.x, extent.z) > 0.5f * kPatch) continue;
    groups[{e.carrier, mat}].push_back(static_cast<int>(i));
  }
  for (auto& [key, members] : groups) {
    if (members.size() < 2) continue;
    // The slot of a group that went, or a new one.
    std::size_t slot = 0;
    while (slot < groups_.size() && groups_[slot]->alive) ++slot;
    if (slot == groups_.size()) groups_.push_back(nullptr);
    auto group = std::make_unique<Batch>();
    group->carrier = const_cast<SceneObject*>(key.first);
    group->material = key.second;
    merge_into(*group, members, true);
    // As quiet as its quietest member: a group of pieces at rest joins the shadows' kept map
    // at once, instead of a while later (which would draw the kept map again then).
    group->last_model = group->carrier->world_matrix();
    group->quiet_frames = kQuietFrames;
    for (int i : members) {
      Entry& e = entries_[static_cast<std::size_t>(i)];
      group->quiet_frames = std::min(group->quiet_frames, e.quiet_frames);
      e.group = static_cast<int>(slot);
      e.material = group->material;
      e.mesh = mesh_of(e.renderer);
      e.mesh_version = e.mesh->version;
    }
    group->members = std::move(members);
    groups_[slot] = std::move(group);
  }
}

void RenderList::dissolve_group(int g) {
  Batch& group = *groups_[static_cast<std::size_t>(g)];
  for (int i : group.members) {
    Entry& e = entries_[static_cast<std::size_t>(i)];
    e.group = -1;
    e.placed_frames = 0;  // settles again before it joins another group
    e.last_model = e.object->world_matrix();  // it moved while the group did
    e.quiet_frames = group.quiet_frames;
  }
  group.members.clear();
  group.mesh.reset();
  for (auto& c : group.coarse) c.reset();
  group.alive = false;
}

// Carried pieces that moved on their carrier, went or changed looks leave their group (one that
// moved for good); the others count the frames they have kept their place, and join groups
// once enough of them have.
void RenderList::track_carried() {
  bool settled = false;
  for (Entry& e : entries_) {
    if (!e.carrier || e.loose) continue;
    if (!e.renderer->live()) {  // most of them: the levels not played
      if (e.group >= 0) dissolve_group(e.group);
      e.placed_frames = 0;
      continue;
    }
    Mat4 place;
    const bool on = place_on(e.object, e.carrier, place);
    if (e.group >= 0) {
      const Mesh* m = mesh_of(e.renderer);
      if (!on || place != e.on_carrier) e.loose = true;
      if (e.loose || e.renderer->sharedMaterial != e.material || m != e.mesh || (m && m->version != e.mesh_version))
        dissolve_group(e.group);
      continue;
    }
    if (!on) {
      e.loose = true;
      continue;
    }
    if (place != e.on_carrier) {
      e.on_carrier = place;
      e.placed_frames = 0;
      e.group = -1;
      continue;
    }
    if (e.placed_frames < kSettleFrames) {
      if (++e.placed_frames < kSettleFrames) continue;
      e.group = -1;  // settled anew: worth a look even if it was alone before
    }
    if (e.group == -1) settled = true;
  }
  if (settled) group_carried();
}

void RenderList::push_groups(Vec3 eye, float fog_out, gl::SceneView& view, const glm::vec4 planes[6]) {
  for (const auto& g : groups_) {
    if (!g->alive || !g->mesh) continue;
    const Mat4 model = g->carrier->world_matrix();
    if (model != g->last_model) g->quiet_frames = 0, g->last_model = model;
    else if (g->quiet_frames < kQuietFrames) ++g->quiet_frames;
    Vec3 centre, extent;
    world_box(model, g->mesh->bounds_min, g->mesh->bounds_max, centre, extent);
    const Material* mat = g->material;
    const bool caster = casts_shadow(mat) && near_shadows(view.shadows, centre, extent);
    const bool seen = visible(planes, centre, extent) && box_distance(eye, centre, extent) < fog_out;
    if (!seen) ++stats_.culled;
    if (!seen && !caster) continue;
    gl::DrawItem item;
    item.mesh = gpu_.mesh(g->at_level(detail_level(eye, centre, extent)));
    if (caster) item.shadow_mesh = gpu_.mesh(g->at_level(kShadowLevel));
    item.model = model;
    dress(item, mat);
    item.casts_shadow = caster;
    item.shadow_only = !seen;
    item.moving = g->quiet_frames < kQuietFrames;
    view.items.push_back(item);
    if (!seen) continue;
    ++stats_.groups;
    stats_.grouped += static_cast<int>(g->members.size());
  }
}

// What an item takes from the material it is drawn with.
void RenderList::dress(gl::DrawItem& item, const Material* mat) {
  item.colour = mat ? mat->color : Color(1.0f);
  item.texture = mat ? gpu_.texture(mat->texture) : 0;
  item.unlit = mat && mat->unlit;
  item.surface = mat ? to_gl(mat->surface) : gl::Surface::plain;
}

// The members' meshes as one, and as one at each plainer level where any member has a plainer shape.
void RenderList::merge_into(Batch& batch, const std::vector<int>& members, bool carried) const {
  batch.mesh = merged(members, 0, carried);
  for (int level = 1; level < kLevels; ++level) {
    bool plainer = false;
    for (int i : members) {
      Mesh* m = mesh_of(entries_[static_cast<std::size_t>(i)].renderer);
      plainer = plainer || at_level(m, level) != at_level(m, level - 1);
    }
    if (plainer) batch.coarse[level - 1] = merged(members, level, carried);
  }
}

// One mesh of the members' meshes at a level of detail, in the world or in their carrier's frame.
std::unique_ptr<Mesh> RenderList::merged(const std::vector<int>& members, int level, bool carried) const {
  auto batch_mesh = std::make_unique<Mesh>();
  Mesh& out = *batch_mesh;
  out.name = "merged scenery";
  out.shared = false;
  out.submeshes.resize(1);
  Vec3 lo(1e30f), hi(-1e30f);
  for (int i : members) {
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    const Mesh& m = *at_level(mesh_of(e.renderer), level);
    const Material* mat = e.renderer->sharedMaterial;
    const bool road = mat && mat->surface == Surface::road;
    const Mat4 model = carried ? e.on_carrier : e.object->world_matrix();
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(model));
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    const Vec2 uv_scale = road ? Vec2(1.0f, e.object->local_scale().z) : Vec2(1.0f);
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
      const Vec3 p(model * glm::vec4(m.positions[v], 1.0f));
      out.positions.push_back(p);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      const Vec3 n = v < m.normals.size() ? normal_matrix * m.normals[v] : Vec3(0, 1, 0);
      out.normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0, 1, 0));
      out.uvs.push_back((v < m.uvs.size() ? m.uvs[v] : Vec2(0.0f)) * uv_scale);
    }
    for (const auto& sub : m.submeshes)
      for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
        // A mirrored piece has its triangles turned; merged into world space they turn back.
        if (mirrored) out.submeshes[0].insert(out.submeshes[0].end(), {base + sub[t], base + sub[t + 2], base + sub[t + 1]});
        else out.submeshes[0].insert(out.submeshes[0].end(), {base + sub[t], base + sub[t + 1], base + sub[t + 2]});
      }
  }
  out.bounds_min = lo;
  out.bounds_max = hi;
  return batch_mesh;
}

void RenderList::push_item(Entry& e, Mesh* mesh, Vec3 eye, float fog_out, gl::SceneView& view,
                           const glm::vec4 planes[6]) {
  const Mat4 model = e.object->world_matrix();
  Vec3 centre, extent;
  world_box(model, mesh->bounds_min, mesh->bounds_max, centre, extent);
  const Material* mat = e.renderer->sharedMaterial;
  // Whatever stands in the shadows' square casts, seen or not, so its shadow does not come and
  // go as the camera turns.
  const bool caster = casts_shadow(mat) && near_shadows(view.shadows, centre, extent);
  const bool seen = visible(planes, centre, extent) && box_distance(eye, centre, extent) < fog_out;
  if (!seen) ++stats_.culled;
  if (!seen && !caster) return;
  gl::DrawItem item;
  item.mesh = gpu_.mesh(at_level(mesh, detail_level(eye, centre, extent)));
  if (caster) item.shadow_mesh = gpu_.mesh(at_level(mesh, kShadowLevel));
  item.model = model;
  dress(item, mat);
  item.casts_shadow = caster;
  item.shadow_only = !seen;
  // What could move but has kept still for a while joins the shadows' kept map; it leaves it
  // the frame it moves again.
  if (model != e.last_model) e.quiet_frames = 0, e.last_model = model;
  else if (e.quiet_frames < kQuietFrames) ++e.quiet_frames;
  item.moving = !e.still && e.quiet_frames < kQuietFrames;
  if (item.surface == gl::Surface::road) item.uv_scale = Vec2(1.0f, e.object->local_scale().z);
  if (seen && split_ground(item, *mesh, mat, eye, view, planes, fog_out)) return;
  view.items.push_back(item);
}

// The ground's fog costs a software driver dearly at every pixel, although most of what shows
// of it lies nearer than where the fog starts. A wide, flat, plain box is drawn in pieces: a
// square about the camera small enough to need no fog, and four strips around it, each culled
// on its own. The pieces overlap a little so no seam can open between them; where they do, both
// show the same colours, there being no fog so near.
bool RenderList::split_ground(const gl::DrawItem& whole, const Mesh& mesh, const Material* mat, Vec3 eye,
                              gl::SceneView& view, const glm::vec4 planes[6], float fog_out) {
  if (!view.fog.enabled || mesh.shape != "box" || mesh.version != mesh.coarse_for) return false;
  if ((mat && mat->texture) || whole.surface == gl::Surface::road) return false;  // uvs per face
  const Mat4& model = whole.model;
  const Vec3 top = Vec3(model * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
  const float sx = glm::length(Vec3(model[0])), sz = glm::length(Vec3(model[2]));
  // Within the fog's start, seen from the eye's height above the top, by the reach the scene
  // pass measures (to a corner of the piece).
  const float half = (view.fog.start - std::abs(eye.y - top.y) - 1.0f) * 0.69f;
  if (half < 8.0f || sx < 4.0f * half || sz < 4.0f * half) return false;
  const Vec3 local = Vec3(glm::inverse(model) * glm::vec4(eye, 1.0f));
  const float hx = half / sx, hz = half / sz, mx = 0.5f / sx, mz = 0.5f / sz;  // the overlap: 0.5 m
  const float x0 = std::max(local.x - hx, -0.5f), x1 = std::min(local.x + hx, 0.5f);
  const float z0 = std::max(local.z - hz, -0.5f), z1 = std::min(local.z + hz, 0.5f);
  if (x0 >= x1 || z0 >= z1) return false;  // the camera is not over it
  // Seen from above, only the pieces' tops can show: the sides between them lie under their
  // neighbours' tops (and the outer ones far in the fog), yet would be shaded before being hidden.
  const bool above = local.y > 0.5f;
  const gl::MeshId top_mesh = above ? gpu_.mesh(top_.get()) : 0;
  if (whole.casts_shadow) {  // it casts as it is
    gl::DrawItem caster = whole;
    caster.shadow_only = true;
    view.items.push_back(caster);
  }
  const auto piece = [&](float ax, float bx, float az, float bz) {
    if (ax >= bx || az >= bz) return;
    const Mat4 m = model * glm::translate(Mat4(1.0f), Vec3((ax + bx) * 0.5f, above ? 0.5f : 0.0f, (az + bz) * 0.5f)) *
                   glm::scale(Mat4(1.0f), Vec3(bx - ax, 1.0f, bz - az));
    Vec3 centre, extent;
    world_box(m, above ? top_->bounds_min : Vec3(-0.5f), above ? top_->bounds_max : Vec3(0.5f), centre, extent);
    if (!visible(planes, centre, extent) || box_distance(eye, centre, extent) >= fog_out) return;
    gl::DrawItem p = whole;
    p.model = m;
    if (above) p.mesh = top_mesh;
    p.casts_shadow = false;
    p.shadow_mesh = 0;
    p.backdrop = true;
    view.items.push_back(p);
  };
  piece(x0, x1, z0, z1);
  piece(-0.5f, x0 + mx, -0.5f, 0.5f);
  piece(x1 - mx, 0.5f, -0.5f, 0.5f);
  piece(x0, x1, -0.5f, z0 + mz);
  piece(x0, x1, z1 - mz, 0.5f);
  return true;
}

bool RenderList::build_view(World& world, float aspect, gl::SceneView& view, Color& background) {
  gpu_.collect();
  if (stale(world)) refresh(world);
  view.items.clear();
  stats_.batches = stats_.batched = stats_.groups = stats_.grouped = stats_.culled = 0;

  const Camera* cam = nullptr;
  for (const Camera* c : cameras_)
    if (c->live() && (!cam || c->depth > cam->depth)) cam = c;
  if (!cam) return false;
  const DirectionalLight* light = nullptr;
  for (const DirectionalLight* l : lights_)
    if (l->live()) light = l;  // the last live one, as before
  const Environment* env = nullptr;
  for (const Environment* e : environments_)
    if (e->live()) {
      env = e;
      break;
    }

  background = cam->background;
  view.light = {};
  view.fog = {};
  if (light) {
    view.light.direction = light->object().forward();
    view.light.colour = Vec3(light->color);
    view.light.ambient = Vec3(light->ambient);
    view.fog = gl::Fog{true, Vec3(light->fogColor), light->fogStart, light->fogEnd};
  }
  view.sky = gl::Sky{true, Vec3(cam->background), view.fog.enabled ? view.fog.colour : Vec3(cam->background)};
  if (env) {
    view.light.direction = env->sunDirection;
    view.light.colour = Vec3(env->sunColor);
    view.light.ambient = Vec3(env->ambient);
    view.fog = gl::Fog{true, Vec3(env->fogColor), env->fogStart, env->fogEnd};
    view.sky = gl::Sky{true, Vec3(env->skyTop), Vec3(env->skyHorizon)};
  }
  background = Color(view.sky.horizon, 1.0f);

  const SceneObject& eye = cam->object();
  const Mat4 eye_matrix = glm::translate(Mat4(1.0f), eye.position()) * glm::mat4_cast(eye.rotation());
  view.camera.view = glm::inverse(eye_matrix);
  view.camera.fov_y_deg = cam->fov;
  view.camera.near_plane = cam->nearClip;
  view.camera.far_plane = cam->farClip;
  view.camera.aspect = aspect;
  view.time = static_cast<float>(world.real_time());
  const float shadow_radius = 55.0f;
  // An 8 m step: the kept map of still casters is drawn again half as often as with 4 m, and the
  // area still reaches 47 m or more around where the camera looks.
  view.shadows = gl::Shadows{true, eye.position() + eye.forward() * (shadow_radius * 0.6f), shadow_radius, 8.0f};
  glm::vec4 planes[6];
  frustum_planes(view.camera.projection(aspect) * view.camera.view, planes);
  // Wholly past the fog's end an item is all fog colour, which the sky and the cleared screen
  // already show there: not drawn.
  const float fog_out = view.fog.enabled ? view.fog.end : std::numeric_limits<float>::infinity();

  // Pieces that moved, went or changed looks leave their patch; patches draw as one item.
  bool unmerged_still = false;
  for (Entry& e : entries_) {
    if (e.batch < 0) {
      if (e.batch == -1 && e.still && e.renderer->live()) unmerged_still = true;
      continue;
    }
    const Mesh* m = mesh_of(e.renderer);
    const bool moved = e.object->world_matrix() != e.merged_at;
    if (moved) e.still = false;  // it moves after all: drawn on its own from now on
    if (moved || !e.renderer->live() || e.renderer->sharedMaterial != e.material || m != e.mesh ||
        (m && m->version != e.mesh_version))
      dissolve(e.batch);
  }
  if (unmerged_still) {
    if (++settled_frames_ >= kSettleFrames) {
      merge();
      settled_frames_ = 0;
    }
  }
  track_carried();
  push_groups(eye.position(), fog_out, view, planes);
  for (const auto& b : batches_) {
    if (!b->alive || !b->mesh) continue;
    const Material* mat = b->material;
    const bool caster = casts_shadow(mat) && near_shadows(view.shadows, b->centre, b->extent);
    const bool seen = visible(planes, b->centre, b->extent) && box_distance(eye.position(), b->centre, b->extent) < fog_out;
    if (!seen) ++stats_.culled;
    if (!seen && !caster) continue;
    gl::DrawItem item;
    item.mesh = gpu_.mesh(b->at_level(detail_level(eye.position(), b->centre, b->extent)));
    if (caster) item.shadow_mesh = gpu_.mesh(b->at_level(kShadowLevel));
    dress(item, mat);
    item.casts_shadow = caster;
    item.shadow_only = !seen;
    view.items.push_back(item);
    if (!seen) continue;
    ++stats_.batches;
    stats_.batched += static_cast<int>(b->members.size());
  }
  for (Entry& e : entries_) {
    if (e.batch >= 0 || e.group >= 0 || !e.renderer->live()) continue;
    const Material* mat = e.renderer->sharedMaterial;
    if (mat && mat->surface == Surface::sky) continue;  // the sky pass paints it
    if (Mesh* m = mesh_of(e.renderer)) push_item(e, m, eye.position(), fog_out, view, planes);
  }
  for (ParticleSystem* ps : particles_) {
    if (!ps->live() || !ps->is_playing() || ps->particles().empty()) continue;
    // A burst out of view, or wholly in the fog (a fire far down the road), is culled whole.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& p : ps->particles()) lo = glm::min(lo, p.position), hi = glm::max(hi, p.position);
    const Vec3 centre = (lo + hi) * 0.5f, extent = (hi - lo) * 0.5f + Vec3(0.75f * std::abs(ps->size));
    if (!visible(planes, centre, extent) || box_distance(eye.position(), centre, extent) >= fog_out) {
      ++stats_.culled;
      continue;
    }
    const gl::MeshId particle_mesh = gpu_.mesh(world.assets().mesh("box"));
    for (const auto& p : ps->particles()) {
      const float fade = p.life > 0 ? std::max(0.0f, 1.0f - p.age / p.life) : 0.0f;
      gl::DrawItem item;
      item.mesh = particle_mesh;
      item.model = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(ps->size * (0.5f + fade)));
      item.colour = Color(Vec3(ps->color), ps->color.a * fade);
      item.unlit = true;
      item.casts_shadow = false;
      view.items.push_back(item);
    }
  }
  return true;
}

const std::vector<const Canvas*>& RenderList::canvases(World& world) {
  if (stale(world)) refresh(world);
  canvases_.clear();
  for (const Canvas* c : all_canvases_)
    if (c->live()) canvases_.push_back(c);
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
  return canvases_;
}

}  // namespace r20
