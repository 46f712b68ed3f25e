// How the program's heap gives memory back to the system.
//
// KeepFreedMemory is called once at start-up, before any thread is made.
// The parts of a file are cut, exported and freed one after the other, on
// several threads, each taking a few megabytes; left to its defaults the C
// library hands such blocks back to the system as they are freed (its
// per-thread heaps are trimmed, large blocks are unmapped), and the next
// part's block costs the kernel a fresh clearing of every page. Blocks of up
// to 32 MB are therefore taken from the heap and kept there for reuse, and a
// heap is trimmed only when more than 64 MB of it is free. Larger blocks (the
// segment list of a whole file) are still mapped and unmapped on their own,
// so what stays with the process is bounded by those figures, not by the
// file.
#ifndef ARDENTIX_COMMON_HEAP_H_
#define ARDENTIX_COMMON_HEAP_H_

namespace ardentix {

void KeepFreedMemory();

}  // namespace ardentix

#endif  // ARDENTIX_COMMON_HEAP_H_
