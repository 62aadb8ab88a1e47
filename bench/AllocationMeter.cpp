/*
 * Replaces the program's global allocation functions with ones that raise a shared counter and
 * then take memory from the C heap. Plain and aligned requests go through one helper each, which
 * returns null on failure; the throwing forms turn that null into std::bad_alloc and the nothrow
 * forms pass it on. Deletes leave the counter alone, so it holds the number of requests so far,
 * not of live blocks.
 */
#include "bench/AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed: only the total matters, and the benchmark library may allocate from its own threads.
std::atomic<std::uint64_t> g_allocations{0};

void* allocate(std::size_t size) {
    // Counted before the attempt, so a request that fails is included.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for exhausted memory, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    // Size 20 with alignment 16 gives (20 + 15) / 16 * 16 = 32. Size 0 rounds to 0 and takes one
    // whole alignment unit instead.
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

} // namespace

// A meter subtracts the reading it took at construction, so requests from other threads in between
// count towards its result.
std::uint64_t hovrin::AllocationMeter::total() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Every form of the global operator new and delete, so none bypasses the count and every
// delete matches the allocator behind its new.
void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is also released by free, so the aligned forms need neither the
// alignment nor a path of their own.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
