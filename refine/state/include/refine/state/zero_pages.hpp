// Storage of the engine's arrays: large blocks are mapped pages that the system fills with zeros when
// they are first touched, so an array sized by a generous limit of corvalin.dim costs resident memory
// only for the part a job writes. Value-initialised trivial elements are left to those zero pages, and
// clearing a large range gives its whole pages back instead of writing zeros over them.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace refine {

// Blocks from this size on are mapped; smaller ones come zeroed from calloc. Low, because the reset
// clears every store at each start: a block below it is written over with zeros, its pages made
// resident, where a mapped one gives them back (the stores between 64 KB and 1 MB cost a tiny job
// 2,700 page faults and 11 MB that way). calloc writes its zeros over heap memory too: the stores
// between 16 and 64 KB cost every run some 160 page faults where the pages of the few it writes would do.
inline constexpr std::size_t Zero_Page_Threshold = std::size_t(1) << 14;

// filled: every element is to be written at once (an element type whose default is not all zero
// bits), so the pages are mapped in one call rather than faulted in one by one.
inline void* zero_pages_allocate(std::size_t bytes, bool filled = false) {
    if (bytes >= Zero_Page_Threshold) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | (filled ? MAP_POPULATE : 0),
                         -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
    void* p = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

inline void zero_pages_free(void* p, std::size_t bytes) {
    if (!p) return;
    if (bytes >= Zero_Page_Threshold) ::munmap(p, bytes);
    else std::free(p);
}

// Zero bytes over [at, at + bytes) of a block of block_bytes from zero_pages_allocate: the whole pages
// of a mapped block are given back (they read as zeros and are resident again only once written).
inline void zero_pages_clear(void* block, std::size_t block_bytes, std::size_t at, std::size_t bytes) {
    if (!block || bytes == 0) return;
    char* first = static_cast<char*>(block) + at;
    if (block_bytes < Zero_Page_Threshold || bytes < 2 * Zero_Page_Threshold / 16) {
        std::memset(first, 0, bytes);
        return;
    }
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(first), e = b + bytes;
    const std::uintptr_t pb = (b + page - 1) / page * page, pe = e / page * page;
    if (pe <= pb || ::madvise(reinterpret_cast<void*>(pb), pe - pb, MADV_DONTNEED) != 0) {
        std::memset(first, 0, bytes);
        return;
    }
    std::memset(first, 0, pb - b);
    std::memset(reinterpret_cast<char*>(pe), 0, e - pe);
}

// Element types whose default value is all zero bits though they are not trivial.
template <class T> struct Zero_Bits_Default : std::false_type {};
template <class T> struct Zero_Bits_Default<std::complex<T>> : std::is_floating_point<T> {};

// Types whose value-initialisation the allocator leaves to the zero pages.
template <class T>
inline constexpr bool Zero_Construction = std::is_trivially_default_constructible_v<T> || Zero_Bits_Default<T>::value;

template <class T> struct Zero_Page_Allocator {
    using value_type = T;
    Zero_Page_Allocator() = default;
    template <class U> Zero_Page_Allocator(const Zero_Page_Allocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(zero_pages_allocate(n * sizeof(T), !Zero_Construction<T>));
    }
    void deallocate(T* p, std::size_t n) { zero_pages_free(p, n * sizeof(T)); }

    // Value-initialising a trivial element (or a complex number, whose zero is all zero bits) would
    // write zeros over zeros: left out, so that untouched pages stay unmapped. Every other
    // construction as usual.
    template <class U> void construct(U* p) {
        if constexpr (!Zero_Construction<U>)
            ::new (static_cast<void*>(p)) U();
    }
    template <class U, class A, class... Args> void construct(U* p, A&& a, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a), std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const Zero_Page_Allocator<U>&) const { return true; }
};

} // namespace refine
