// The suite's version: every program shows this one, in --version and in its own banners.
// The build reads it from here too (the top CMakeLists.txt), so it is written in one place.
#pragma once

#define TESSERA_SUITE_VERSION "1.0.0"
