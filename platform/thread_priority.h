// Scheduling priority of the calling thread.
#pragma once

// Lowers the calling thread one step below normal priority (its nice value
// one above the process's); false when the system refuses.
bool host_thread_lower_priority();
