// Thread priority of the calling thread.
#pragma once

// Lowers the calling thread one step below normal priority (background
// workers). False when the system refused; the thread then runs on as it was.
bool host_thread_lower_priority();
