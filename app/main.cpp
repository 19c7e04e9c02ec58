#include "app/app.h"

int main(int argc, char** argv) { return r20::run_app(argc, argv); }
