#pragma once
// Rendered text, kept in a least-recently-used cache so a steady frame draws its labels without
// rendering a single glyph. Only the ink of a label is kept (text_ink.h), as coverage in one
// shared atlas texture, so the labels of a frame draw together; text is tinted when drawn, so a
// label that changes only colour (a blinking timer) reuses the same pixels.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/text_cache_stats.h"
#include "engine/render/gl/text_ink.h"

typedef struct _TTF_Font TTF_Font;

namespace r20::gl {

struct TextPiece {
  InkRect rect;  // in pixels of the label, from its top left
  glm::vec4 uv;  // u0, v0, u1, v1 in `TextTexture::texture`
};

struct TextTexture {
  GLuint texture = 0;  // one channel of coverage: the atlas, or the label's own when it was full
  int width = 0;       // the whole label's box, as laid out
  int height = 0;
  std::vector<TextPiece> pieces;  // where it has ink; empty for a label of spaces
};

class TextCache {
 public:
  // Throws std::runtime_error if the regular font cannot be opened. `atlas_size` is the side of
  // the shared texture in pixels.
  TextCache(std::string regular_font, std::string bold_font, std::size_t capacity,
            int atlas_size = 1024);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The label for this text, rendered on a miss; nullptr for empty text or a render failure.
  // `wrap_width` > 0 breaks lines to that many pixels; `align` places the lines of a
  // multi-line text against each other. The pointer lives until the next get().
  const TextTexture* get(const std::string& text, int size, bool bold, int wrap_width,
                         HAlign align);
  // Renders the label now if it is not kept, so that a later get() finds it; counts no hit.
  void prepare(const std::string& text, int size, bool bold, int wrap_width, HAlign align);
  // Between frames: deletes the textures given up since the last call, and starts the atlas
  // afresh if it ran out of room (the labels still in use are rendered again as they are
  // asked for). Until then nothing is deleted or overwritten, so every label handed out stays
  // valid while this frame's overlay waits to be drawn.
  void release_retired();
  const TextCacheStats& stats() const { return stats_; }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string key;
    TextTexture tex;
  };
  const TextTexture* lookup(const std::string& text, int size, bool bold, int wrap_width,
                            HAlign align, bool counted);
  TTF_Font* font(int size, bool bold);
  TextTexture render(const std::string& text, int size, bool bold, int wrap_width, HAlign align);
  bool place(int w, int h, int& x, int& y);  // room in the atlas, or false
  void retire(const TextTexture& t);

  std::string regular_path_, bold_path_;
  std::size_t capacity_;
  std::map<int, TTF_Font*> fonts_;  // by size * 2 + bold
  std::list<Entry> lru_;            // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::vector<GLuint> retired_;
  std::string key_;  // reused to look up without allocating
  TextCacheStats stats_;

  // The atlas: shelves of pieces, filled left to right, top to bottom; room is taken back only
  // when it is started afresh.
  struct Shelf {
    int y, height, used;
  };
  GLuint atlas_ = 0;
  int atlas_size_;
  std::vector<Shelf> shelves_;
  int atlas_top_ = 0;  // first row under the last shelf
  bool atlas_full_ = false;
  std::vector<std::uint8_t> coverage_;  // scratch: the label being rendered, one byte a pixel
  std::vector<InkRect> ink_;            // scratch
};

}  // namespace r20::gl
