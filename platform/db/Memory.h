#pragma once

namespace db {

// Data sets keep their rows in many small allocations. By default the C library hands the top
// of the heap back to the system as soon as a large data set is freed, and the next one pays
// for every page again. A process that opens data sets repeatedly (the host, benchmarks) calls
// this once at start-up so freed rows are reused instead.
void keepFreedRowMemory();

} // namespace db
