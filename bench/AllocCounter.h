#pragma once

// Heap allocations made through operator new so far, in a benchmark binary that links
// bench/AllocCounter.cpp (which replaces the global allocation functions).
long long AllocationCount();
// The same, made by the calling thread only (a frame's own work, without loader or mixer threads).
long long ThreadAllocationCount();

// Finding an allocation: the calling thread's next `count` allocations each print their call stack to standard
// error (names need the binary linked with exported symbols, ENABLE_EXPORTS). 0 stops it.
// Returns how many were still to be traced before the call.
int TraceAllocations(int count);
// The count a benchmark should trace: the environment variable `name` (BAMBOO_ALLOC_TRACE unless a
// benchmark traces parts apart), 0 when unset.
int AllocationTraceRequest(const char* name = "BAMBOO_ALLOC_TRACE");
