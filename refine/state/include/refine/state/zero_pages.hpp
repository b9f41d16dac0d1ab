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
#include <mutex>
#include <new>
#include <vector>
#include <algorithm>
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
// bits). Zero pages would gain nothing there: such a block comes from the heap, whose pages are large
// (the programs ask for them), where mapped pages would each be faulted in.
inline bool zero_pages_mapped(std::size_t bytes, bool filled) { return bytes >= Zero_Page_Threshold && !filled; }

// Mapped blocks are cut in turn from reservations of address space, so that the hundred stores of a
// state cost one mapping call rather than one each (a call costs what a dozen page faults do where the
// machine is virtual); a block goes back by the unmapping of its pages, as a block of its own would.
// A reservation is kept small, as the address space of a job may be limited, and a block larger than a
// quarter of one is mapped on its own.
namespace zero_pages_detail {

inline constexpr std::size_t Reservation = std::size_t(64) << 20;

struct Arena {
    std::mutex lock;
    char* next = nullptr;
    char* end = nullptr;
};

inline void* map(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

inline void* take(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t len = (bytes + page - 1) / page * page;
    if (len > Reservation / 4) return map(len);
    static Arena arena;
    std::lock_guard hold(arena.lock);
    if (static_cast<std::size_t>(arena.end - arena.next) < len) {
        char* r = static_cast<char*>(map(Reservation));
        if (!r) return map(len);
        if (arena.next != arena.end) ::munmap(arena.next, static_cast<std::size_t>(arena.end - arena.next));
        arena.next = r;
        arena.end = r + Reservation;
    }
    void* p = arena.next;
    arena.next += len;
    return p;
}

} // namespace zero_pages_detail

inline void* zero_pages_allocate(std::size_t bytes, bool filled = false) {
    if (zero_pages_mapped(bytes, filled)) {
        void* p = zero_pages_detail::take(bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* p = filled ? std::malloc(bytes == 0 ? 1 : bytes) : std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

inline void zero_pages_free(void* p, std::size_t bytes, bool filled = false) {
    if (!p) return;
    if (zero_pages_mapped(bytes, filled)) ::munmap(p, bytes);
    else std::free(p);
}

// While one lives on a thread, the whole pages that the thread's clears give back are gathered, and
// given back when it ends, pages next to each other in one call: a reset clears a hundred stores, which
// lie side by side. Nothing may write into a store cleared under it before it ends.
class Zero_Page_Batch {
public:
    Zero_Page_Batch() : outer_(current()) { current() = this; }
    Zero_Page_Batch(const Zero_Page_Batch&) = delete;
    Zero_Page_Batch& operator=(const Zero_Page_Batch&) = delete;
    ~Zero_Page_Batch() {
        current() = outer_;
        std::sort(ranges_.begin(), ranges_.end());
        for (std::size_t i = 0; i < ranges_.size();) {
            std::uintptr_t b = ranges_[i].first, e = ranges_[i].second;
            for (++i; i < ranges_.size() && ranges_[i].first <= e; ++i) e = std::max(e, ranges_[i].second);
            if (::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED) != 0)
                std::memset(reinterpret_cast<void*>(b), 0, e - b);
        }
    }
    static Zero_Page_Batch*& current() {
        thread_local Zero_Page_Batch* batch = nullptr;
        return batch;
    }
    void add(std::uintptr_t b, std::uintptr_t e) { ranges_.emplace_back(b, e); }

private:
    Zero_Page_Batch* outer_;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges_;
};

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
    // A mapped block fills its last page: a clear to its end takes that page whole.
    const std::uintptr_t pb = (b + page - 1) / page * page,
                         pe = at + bytes == block_bytes ? (e + page - 1) / page * page : e / page * page;
    if (Zero_Page_Batch* batch = Zero_Page_Batch::current(); batch && pe > pb) {
        batch->add(pb, pe);
    } else if (pe <= pb || ::madvise(reinterpret_cast<void*>(pb), pe - pb, MADV_DONTNEED) != 0) {
        std::memset(first, 0, bytes);
        return;
    }
    std::memset(first, 0, pb - b);
    if (e > pe) std::memset(reinterpret_cast<char*>(pe), 0, e - pe);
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
    void deallocate(T* p, std::size_t n) { zero_pages_free(p, n * sizeof(T), !Zero_Construction<T>); }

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
