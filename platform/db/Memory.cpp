#include "platform/db/Memory.h"

#include <malloc.h>

namespace db {

void keepFreedRowMemory() {
    // Up to 256 MiB of free memory at the top of the heap stays with the process.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace db
