#include <epoxy/gl.h>

#include "engine/render/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <stdexcept>

namespace r20::gl {
namespace {

// An empty gap inside a line is left out when it spares this many pixels: about what drawing
// one rectangle more costs a software renderer.
constexpr int kMinGapArea = 96;
constexpr int kPad = 1;  // empty texels between pieces in the atlas

GLuint coverage_texture(int w, int h, const std::uint8_t* data) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Drawn at whole pixels and its own size, so nearest keeps every glyph edge as rendered.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

TextCache::TextCache(std::string regular_font, std::string bold_font, std::size_t capacity,
                     int atlas_size)
    : regular_path_(std::move(regular_font)),
      bold_path_(std::move(bold_font)),
      capacity_(std::max<std::size_t>(capacity, 1)),
      atlas_size_(std::max(atlas_size, 16)) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("text: ") + TTF_GetError());
  // Open one size now so a missing font file fails at start-up, not in the first menu.
  if (!font(16, false)) {
    const std::string why = TTF_GetError();
    TTF_Quit();
    throw std::runtime_error("text: cannot open font " + regular_path_ + ": " + why);
  }
}

TextCache::~TextCache() {
  for (auto& e : lru_) retire(e.tex);
  if (atlas_) retired_.push_back(atlas_);
  release_retired();
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  TTF_Quit();
}

void TextCache::retire(const TextTexture& t) {
  if (t.texture && t.texture != atlas_) retired_.push_back(t.texture);
}

void TextCache::release_retired() {
  if (atlas_full_) {
    // Labels with a texture of their own stay: were they put back in the atlas, a frame whose
    // labels never fit together would start it afresh every time.
    for (auto it = lru_.begin(); it != lru_.end();)
      if (it->tex.texture == atlas_) {
        index_.erase(it->key);
        it = lru_.erase(it);
      } else {
        ++it;
      }
    shelves_.clear();
    atlas_top_ = 0;
    atlas_full_ = false;
    ++stats_.atlas_resets;
    stats_.entries = lru_.size();
  }
  if (retired_.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
  retired_.clear();
}

TTF_Font* TextCache::font(int size, bool bold) {
  const int key = size * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? bold_path_ : regular_path_).c_str(), size);
  if (!f && bold) f = TTF_OpenFont(regular_path_.c_str(), size);  // plain beats nothing
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

const TextTexture* TextCache::get(const std::string& text, int size, bool bold, int wrap_width,
                                  HAlign align) {
  return lookup(text, size, bold, wrap_width, align, true);
}

void TextCache::prepare(const std::string& text, int size, bool bold, int wrap_width, HAlign align) {
  lookup(text, size, bold, wrap_width, align, false);
}

const TextTexture* TextCache::lookup(const std::string& text, int size, bool bold, int wrap_width,
                                     HAlign align, bool counted) {
  if (text.empty() || size <= 0) return nullptr;
  wrap_width = std::max(wrap_width, 0);
  // Alignment only moves lines against each other; one line renders the same either way.
  if (wrap_width == 0 && text.find('\n') == std::string::npos) align = HAlign::left;
  // The text, then a tail of fixed length with the other parameters as raw bytes.
  const int params[4] = {size, bold ? 1 : 0, static_cast<int>(align), wrap_width};
  key_.assign(text);
  key_.append(reinterpret_cast<const char*>(params), sizeof params);

  if (auto it = index_.find(key_); it != index_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    if (counted) ++stats_.hits;
    return &lru_.front().tex;
  }

  TextTexture tex = render(text, size, bold, wrap_width, align);
  if (tex.width <= 0) {
    ++stats_.failures;
    return nullptr;
  }
  ++stats_.renders;
  if (lru_.size() >= capacity_) {
    retire(lru_.back().tex);
    index_.erase(lru_.back().key);
    lru_.pop_back();
    ++stats_.evictions;
  }
  lru_.push_front(Entry{key_, std::move(tex)});
  index_.emplace(key_, lru_.begin());
  stats_.entries = lru_.size();
  return &lru_.front().tex;
}

bool TextCache::place(int w, int h, int& x, int& y) {
  w += kPad;
  h += kPad;
  if (w > atlas_size_ || h > atlas_size_) return false;
  if (!atlas_) {
    atlas_ = coverage_texture(atlas_size_, atlas_size_, nullptr);
  }
  Shelf* best = nullptr;  // the lowest shelf that takes it
  for (Shelf& s : shelves_)
    if (s.height >= h && s.used + w <= atlas_size_ && (!best || s.height < best->height)) best = &s;
  if (!best) {
    if (atlas_top_ + h > atlas_size_) return false;
    shelves_.push_back({atlas_top_, h, 0});
    atlas_top_ += h;
    best = &shelves_.back();
  }
  x = best->used;
  y = best->y;
  best->used += w;
  return true;
}

TextTexture TextCache::render(const std::string& text, int size, bool bold, int wrap_width,
                              HAlign align) {
  TTF_Font* f = font(size, bold);
  if (!f) return {};
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  if (wrap_width > 0 || text.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(f, align == HAlign::centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == HAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_LEFT);
    surface =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap_width));
  } else {
    surface = TTF_RenderUTF8_Blended(f, text.c_str(), white);
  }
  if (!surface) return {};
  // ABGR8888 is R, G, B, A in memory on a little-endian machine: the coverage is every 4th byte.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return {};
  const int w = rgba->w, h = rgba->h;
  coverage_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < w; ++x) coverage_[static_cast<std::size_t>(y * w + x)] = row[x * 4 + 3];
  }
  SDL_FreeSurface(rgba);

  TextTexture tex{0, w, h, {}};
  ink_.clear();
  find_ink(coverage_.data(), w, h, w, kMinGapArea, ink_);
  if (ink_.empty()) return tex;  // only spaces: laid out, nothing to draw

  tex.pieces.reserve(ink_.size());
  const float side = static_cast<float>(atlas_size_);
  bool fits = true;
  for (const InkRect& r : ink_) {
    int ax = 0, ay = 0;
    if (!(fits = place(r.w, r.h, ax, ay))) break;
    tex.pieces.push_back({r, {ax / side, ay / side, (ax + r.w) / side, (ay + r.h) / side}});
  }
  if (fits) {
    tex.texture = atlas_;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    for (const TextPiece& p : tex.pieces) {
      int ax = static_cast<int>(p.uv.x * side + 0.5f), ay = static_cast<int>(p.uv.y * side + 0.5f);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, p.rect.x);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, p.rect.y);
      glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, p.rect.w, p.rect.h, GL_RED, GL_UNSIGNED_BYTE,
                      coverage_.data());
    }
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return tex;
  }
  // No room left: this label gets a texture of its own for now, and the atlas starts afresh
  // before the next frame.
  atlas_full_ = true;
  tex.texture = coverage_texture(w, h, coverage_.data());
  tex.pieces.clear();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (const InkRect& r : ink_)
    tex.pieces.push_back({r, {r.x / fw, r.y / fh, (r.x + r.w) / fw, (r.y + r.h) / fh}});
  return tex;
}

}  // namespace r20::gl
