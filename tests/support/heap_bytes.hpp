/*
 * Keeps a running total of heap bytes and its high-water mark in two atomics that all threads
 * share. Every operator new passes its block through taken(), which adds to the total and raises
 * the peak if needed; every operator delete ends in given_back(), which subtracts and frees. Both
 * sides ask the allocator for the block's size, so no header is stored and the totals balance
 * whichever form of delete is used.
 */
#pragma once
// Replaces the global operator new and delete in a test program that measures how many bytes it
// holds on the heap through them: live_bytes() now and peak_bytes() since reset_peak(), each block
// counted at its usable size. Memory taken with malloc directly (C libraries) is not counted.
// Include this in one source file of the program.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_support::heap_bytes_detail {
inline std::atomic<long long> live{0};
inline std::atomic<long long> peak{0};

// A null block passes through uncounted, leaving the caller to throw or return it. fetch_add
// yields the total before the addition, so the size is added again to get the total this block
// produced.
inline void* taken(void* p) {
    if (!p) return p;
    const long long now = live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    // A failed exchange reloads seen, so the loop ends once this thread has stored its total or
    // another has stored one at least as high. The peak therefore never drops here.
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}
inline void given_back(void* p) {
    if (!p) return;
    // The size has to be read before free, after which the block may no longer be queried.
    live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
inline void* aligned(std::size_t n, std::align_val_t a) {
    const std::size_t al = static_cast<std::size_t>(a);
    // Rounds the size up to a whole multiple of the alignment, as aligned_alloc asks: 20 bytes at
    // alignment 16 become 32.
    return std::aligned_alloc(al, (n + al - 1) / al * al);
}
}  // namespace test_support::heap_bytes_detail

namespace test_support {
inline long long live_bytes() {
    return heap_bytes_detail::live.load();
}
inline long long peak_bytes() {
    return heap_bytes_detail::peak.load();
}
// The peak restarts from what is held now, not from zero, so peak_bytes() less the live_bytes() at
// the reset is the extra memory the measured code needed.
inline void reset_peak() {
    heap_bytes_detail::peak.store(heap_bytes_detail::live.load());
}
}  // namespace test_support

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = test_support::heap_bytes_detail::taken(std::malloc(n ? n : 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Forwarding to the single-object form counts the block once.
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = test_support::heap_bytes_detail::taken(test_support::heap_bytes_detail::aligned(n, a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Failure comes back as null and leaves both totals untouched.
    return test_support::heap_bytes_detail::taken(std::malloc(n ? n : 1));
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return test_support::heap_bytes_detail::taken(test_support::heap_bytes_detail::aligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
    return operator new(n, a, t);
}
void operator delete(void* p) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
// The size passed in is ignored: it is the requested size, which can be smaller than the usable
// size that was added.
void operator delete(void* p, std::size_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
// Memory from aligned_alloc goes back through plain free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
// The language calls the nothrow deletes when a constructor throws after a nothrow new, so that
// block leaves the total too.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    test_support::heap_bytes_detail::given_back(p);
}
