#pragma once

// Heap allocations through operator new since the program started; linked into every benchmark.
long long AllocationCount();
