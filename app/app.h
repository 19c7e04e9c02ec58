#pragma once
namespace r20 {
// The route20 program: parses the command line, then plays in a window or headless.
int run_app(int argc, char** argv);
}  // namespace r20
