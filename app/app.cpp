#include "app/app.h"

namespace r20 {
int run_app(int, char**) { return 0; }
}  // namespace r20
