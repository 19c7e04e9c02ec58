#include "engine/render/gpu_cache.h"

#include <algorithm>

#include "engine/render/gl/renderer.h"
#include "engine/scene/assets.h"

namespace r20 {

// What the handles and the cache share: the ids to free, kept alive by the cache alone, so a
// handle that outlives the cache (its asset lives on in the world) frees nothing.
struct GpuCache::Shared {
  std::vector<gl::MeshId> dead_meshes;
  std::vector<gl::TextureId> dead_textures;
  std::vector<std::weak_ptr<Handle>> private_meshes;
  std::size_t live_meshes = 0;
};

struct GpuCache::Handle {
  std::weak_ptr<Shared> owner;
  std::uint32_t id = 0;
  std::uint32_t version = 0;
  bool texture = false;
  ~Handle() {
    auto s = owner.lock();
    if (!s || id == 0) return;
    if (texture) {
      s->dead_textures.push_back(id);
    } else {
      s->dead_meshes.push_back(id);
    }
  }
};

GpuCache::GpuCache(gl::Renderer& renderer) : renderer_(renderer), shared_(std::make_shared<Shared>()) {}

GpuCache::~GpuCache() {
  collect();
  // Assets still holding handles keep them; with the shared part gone they free nothing, and the
  // renderer's own end frees the GL objects.
  for (auto& w : shared_->private_meshes)
    if (auto h = w.lock()) h->owner.reset();
}

gl::MeshId GpuCache::mesh(Mesh* m) {
  if (!m) return 0;
  auto h = std::static_pointer_cast<Handle>(m->gpu);
  const bool mine = h && !h->texture && h->owner.lock() == shared_;
  if (mine && h->id != 0 && h->version == m->version) return h->id;
  if (mine && h->id != 0) {
    renderer_.update_mesh(h->id, *m);
    h->version = m->version;
    return h->id;
  }
  if (!mine) {
    h = std::make_shared<Handle>();
    h->owner = shared_;
    m->gpu = h;
  }
  if (!m->shared) shared_->private_meshes.push_back(h);
  h->id = renderer_.upload_mesh(*m);
  h->version = m->version;
  ++shared_->live_meshes;
  return h->id;
}

gl::TextureId GpuCache::texture(Texture* t) {
  if (!t) return 0;
  auto h = std::static_pointer_cast<Handle>(t->gpu);
  if (h && h->texture && h->owner.lock() == shared_) return h->id;
  h = std::make_shared<Handle>();
  h->owner = shared_;
  h->texture = true;
  if (!t->path.empty()) {
    try {
      h->id = renderer_.load_texture_png(t->path);
    } catch (const std::exception&) {
      h->id = 0;  // a missing picture draws as its colour
    }
  } else {
    const auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const std::uint8_t px[4] = {byte(t->color.r), byte(t->color.g), byte(t->color.b), byte(t->color.a)};
    h->id = renderer_.upload_texture(1, 1, px);
  }
  t->gpu = h;
  return h->id;
}

void GpuCache::collect() {
  for (gl::MeshId id : shared_->dead_meshes) {
    renderer_.free_mesh(id);
    --shared_->live_meshes;
  }
  for (gl::TextureId id : shared_->dead_textures) renderer_.free_texture(id);
  shared_->dead_meshes.clear();
  shared_->dead_textures.clear();
}

void GpuCache::drop_private() {
  for (auto& w : shared_->private_meshes)
    if (auto h = w.lock(); h && h->id != 0) {
      renderer_.free_mesh(h->id);
      --shared_->live_meshes;
      h->id = 0;
    }
  shared_->private_meshes.clear();
  collect();
}

std::size_t GpuCache::meshes_on_gpu() const { return shared_->live_meshes; }

}  // namespace r20
