#include "common/heap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace ardentix {

void KeepFreedMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Setting either figure also stops the library from moving them itself.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace ardentix
