// Included first in every file of a build for the race detector. The C++ library tells a race
// detector how its reference counts order threads only through these two macros; without
// them, a shared pointer released last on one thread after another thread read the object
// looks like a race, since the library's fast path reads both counts in one wider load.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
void __tsan_acquire(void* address);
void __tsan_release(void* address);
#ifdef __cplusplus
}
#endif

#define _GLIBCXX_SYNCHRONIZATION_HAPPENS_BEFORE(address) __tsan_release((void*)(address))
#define _GLIBCXX_SYNCHRONIZATION_HAPPENS_AFTER(address) __tsan_acquire((void*)(address))
