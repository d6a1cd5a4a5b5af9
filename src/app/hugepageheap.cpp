#include "app/hugepageheap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
constexpr int defaultTopPad = 128 << 10; // the C library's own
constexpr std::size_t probeSize = 256 << 10;

// Kept for the life of the process; see below.
void *skippedSpace = nullptr;

std::uintptr_t alignUp(std::uintptr_t at) { return (at + hugePage - 1) & ~(hugePage - 1); }
std::uintptr_t alignDown(std::uintptr_t at) { return at & ~(hugePage - 1); }

} // namespace

std::size_t backHeapWithHugePages(std::size_t bytes)
{
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    // A block larger than any free one at this point comes from the heap's
    // top, which grows by the block and the padding asked here.
    mallopt(M_TOP_PAD, int(bytes));
    auto *probe = static_cast<char *>(std::malloc(probeSize));
    mallopt(M_TOP_PAD, defaultTopPad);
    if (!probe)
        return 0;
    const auto probeAt = reinterpret_cast<std::uintptr_t>(probe);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Had a free block served the probe, the heap would not end the padding past it.
    const bool fromTheTop = heapEnd >= probeAt + probeSize + bytes && heapEnd <= probeAt + probeSize + bytes + hugePage;
    // The allocator has already written the header of the free space after
    // the probe: a page already there would keep its 2 MB span from becoming
    // one page, so the marked spans start past it.
    const std::uintptr_t from = alignUp(probeAt + probeSize + std::uintptr_t(sysconf(_SC_PAGESIZE)));
    const std::uintptr_t to = alignDown(heapEnd);
    std::free(probe);
    if (!fromTheTop || to <= from || madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE) != 0)
        return 0;

    // What follows is carved from the top in order: a block that is never
    // written fills the space before the first 2 MB span, so that the next
    // blocks start in it rather than in small pages below it.
    if (!skippedSpace)
        skippedSpace = std::malloc(from - probeAt - 4 * sizeof(std::size_t));
    return to - from;
}

#else

std::size_t backHeapWithHugePages(std::size_t) { return 0; }

#endif
