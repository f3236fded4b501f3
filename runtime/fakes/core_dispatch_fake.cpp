// Vertical-sync query shortcut until it is built: no query is answered
// without running the compiled function. The call is logged with the
// address and the pc the dispatch has set by then.
#include "runtime/core/dispatch_table.h"
#include "runtime/fakes/fake_log.h"

int psx_vsync_query_hle_try(CPUState* cpu, u32 addr) {
    fake_log_note("vsync_query_hle_try", addr, cpu ? cpu->pc : 0);
    return 0;
}
