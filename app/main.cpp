#include "app/app.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int main(int argc, char** argv) {
  const int status = r20::run_app(argc, argv);
#ifdef __EMSCRIPTEN__
  // A headless run in a page ends here; the page reports the status (a window run keeps going).
  EM_ASM({ if (Module.onRunEnd) Module.onRunEnd($0); }, status);
#endif
  return status;
}
