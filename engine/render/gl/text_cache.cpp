#include <epoxy/gl.h>

#include "engine/render/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <stdexcept>

namespace r20::gl {

TextCache::TextCache(std::string regular_font, std::string bold_font, std::size_t capacity)
    : regular_path_(std::move(regular_font)),
      bold_path_(std::move(bold_font)),
      capacity_(std::max<std::size_t>(capacity, 1)) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("text: ") + TTF_GetError());
  // Open one size now so a missing font file fails at start-up, not in the first menu.
  if (!font(16, false)) {
    const std::string why = TTF_GetError();
    TTF_Quit();
    throw std::runtime_error("text: cannot open font " + regular_path_ + ": " + why);
  }
}

TextCache::~TextCache() {
  for (auto& e : lru_) glDeleteTextures(1, &e.tex.texture);
  release_retired();
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  TTF_Quit();
}

void TextCache::release_retired() {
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
    ++stats_.hits;
    return &lru_.front().tex;
  }

  const TextTexture tex = render(text, size, bold, wrap_width, align);
  if (!tex.texture) {
    ++stats_.failures;
    return nullptr;
  }
  ++stats_.renders;
  if (lru_.size() >= capacity_) {
    retired_.push_back(lru_.back().tex.texture);
    index_.erase(lru_.back().key);
    lru_.pop_back();
    ++stats_.evictions;
  }
  lru_.push_front(Entry{key_, tex});
  index_.emplace(key_, lru_.begin());
  stats_.entries = lru_.size();
  return &lru_.front().tex;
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
  // ABGR8888 is R, G, B, A in memory on a little-endian machine: what GL_RGBA reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return {};

  TextTexture tex{0, rgba->w, rgba->h};
  glGenTextures(1, &tex.texture);
  glBindTexture(GL_TEXTURE_2D, tex.texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Drawn at whole pixels and its own size, so nearest keeps every glyph edge as rendered.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return tex;
}

}  // namespace r20::gl
