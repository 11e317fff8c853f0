#pragma once

// Heap allocations made through operator new so far, in a benchmark binary that links
// bench/AllocCounter.cpp (which replaces the global allocation functions).
long long AllocationCount();
