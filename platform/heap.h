// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program's heap: allocations are counted against a budget, so that the "largest
// free block" is a figure the memory rules can test before they allocate.

#include <cstdint>

namespace platform {

struct Heap {
    // Room for a diary of hundreds of thousands of lines, read anew beside its old copy.
    std::uint32_t budget = 1024u * 1024u * 1024u;
    std::uint32_t used = 0;

    std::uint32_t largestFreeBlock() const { return used < budget ? budget - used : 0; }
    // Allocates size bytes. A request the budget cannot meet is a fatal run-time error
    // (exit code 203, heap overflow): callers test largestFreeBlock first.
    void* allocate(std::uint32_t size);
    void release(void* block, std::uint32_t size);
};

}  // namespace platform
