#pragma once

#include <cstddef>

/// \brief Backs the main heap's next megabytes with 2 MB pages, where the
/// system offers them.
///
/// Start-up writes a few megabytes of fresh heap: the widgets, the font
/// caches, the first page's layout and the window images. The first write to
/// each fresh 4 KB page traps into the kernel, and on a virtual machine into
/// the host as well; measured at about 10 microseconds a page, one window image
/// of 800 x 600 costs some 5 ms. With 2 MB pages the same memory comes in a few
/// faults.
///
/// To be called once, first thing in main(), before other threads exist. Blocks
/// of up to 16 MB (window images) are then served from the heap rather than
/// from mappings of their own, and freed memory at the heap's top is kept for
/// reuse rather than returned and faulted in again. Elsewhere than on Linux
/// with the GNU C library it does nothing.
///
/// Returns how many bytes of the heap were marked for 2 MB pages (0 when none).
std::size_t backHeapWithHugePages(std::size_t bytes = 8u << 20);
