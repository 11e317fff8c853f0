#pragma once
// Whether this build can start threads. A browser build without -pthread cannot (std::thread
// throws), and needs none: the services that use a worker elsewhere do that work on the main
// thread there, at the point where they would have waited for the worker anyway.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BAMBOO_THREADS 0
#else
#define BAMBOO_THREADS 1
#endif
