#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

bool host_thread_lower_priority() {
    // On Linux the nice value is per thread: one step is one nice level.
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0) return false;
    return setpriority(PRIO_PROCESS, tid, current + 1) == 0;
}
