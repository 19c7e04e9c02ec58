#pragma once
// The browser build's GL header, standing where the desktop's loader header stands so the
// renderer includes one name in both builds. WebGL 2 (OpenGL ES 3.0) needs no loader: its
// functions are linked in directly.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

// WebGL 2 has everything the renderer takes from OpenGL 3.3 (vertex arrays, instancing,
// sRGB-free RGBA8 textures, GLSL ES 3.00 for the same shader sources).
inline int epoxy_gl_version() { return 33; }
inline bool epoxy_has_gl_extension(const char* name) { return SDL_GL_ExtensionSupported(name) == SDL_TRUE; }
