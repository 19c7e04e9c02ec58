# The browser build (Emscripten): the libraries tools/web/deps.sh built from Debian's sources,
# under the names the desktop build uses, so the layer libraries link the same way.
set(R20_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Where tools/web/deps.sh installed the web libraries")
set(p ${R20_WEB_PREFIX})
foreach(lib BulletDynamics BulletCollision LinearMath SDL2 SDL2_mixer SDL2_ttf freetype)
  if(NOT EXISTS ${p}/lib/lib${lib}.a)
    message(FATAL_ERROR "web build: ${p}/lib/lib${lib}.a is missing; run tools/web/build.sh")
  endif()
endforeach()

# Every archive by its full path: a bare -lSDL2_mixer would make emcc fetch a port.
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${p}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${p}/lib/libBulletDynamics.a ${p}/lib/libBulletCollision.a
  ${p}/lib/libLinearMath.a)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${p}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${p}/lib/libSDL2.a)
add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE ${p}/lib/libSDL2_mixer.a SDL2::SDL2)
add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE ${p}/lib/libSDL2_ttf.a ${p}/lib/libfreetype.a SDL2::SDL2)
# WebGL 2 needs no loader; tools/web/include stands in for the loader's header.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/tools/web/include)
# Header-only libraries, copied from the Debian packages by deps.sh; stb's code is compiled in.
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${p}/include/stb)
add_library(r20_web_stb STATIC ${CMAKE_SOURCE_DIR}/tools/web/stb_impl.cpp)
target_include_directories(r20_web_stb SYSTEM PRIVATE ${p}/include/stb)
target_link_libraries(PkgConfig::STB INTERFACE r20_web_stb)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${p}/include/host)
add_library(Threads::Threads INTERFACE IMPORTED)  # the game runs on one thread in the browser

# libc++ 13 has coroutines only under std::experimental (engine/core/compat.h), which clang 14
# calls deprecated on every coroutine.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The game as a page: the program's link flags and what it preloads.
function(r20_web_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME route20 SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMODULARIZE=1 -sEXPORT_NAME=createRoute20 -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,ccall -sINVOKE_RUN=1
    # SDL's audio needs these two from Emscripten's JS library (a port build would add them).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library_funcs.json
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenarios@/scenarios"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
endfunction()
