// Auto-capture and the two capture writers: a periodic snapshot of the
// overlay evidence while new code runs interpreted, written on a background
// thread and handed to the compile command; snapshots of code a DMA transfer
// is about to overwrite, written by the preserve writer.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_capture.h"
#include "features/overlays/overlay_internal.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/scheduler_services.h"

namespace {

bool s_autocap_enabled = false;
std::atomic<int> s_autocap_write_state{0};
OverlayCaptureSnapshot* s_autocap_write_job = nullptr;
// Never destroyed: a writer still running when the process ends must not
// terminate it.
std::thread& s_autocap_write_thread = *new std::thread;
int s_autocap_gate_hit = 0;
u64 s_autocap_last_check = 0, s_autocap_last_check_ms = 0, s_autocap_last_sample_ms = 0;
u64 s_autocap_last_disp = 0, s_autocap_last_insns = 0, s_autocap_last_delta = 0, s_autocap_last_insns_delta = 0;
u64 s_autocap_next_ok = 0, s_autocap_next_ok_ms = 0;
u64 s_autocap_provider_sig_pending = 0, s_autocap_provider_retry_frame = 0;
u32 s_autocap_provider_attempts = 0;
u64 s_autocap_sig_at_req = 0;
i32 s_autocap_reg_at_req = -1;
u32 s_autocap_backoff = 1, s_autocap_futile = 0, s_autocap_triggers = 0;

std::mutex& s_preserve_mutex = *new std::mutex;
std::condition_variable& s_preserve_cond = *new std::condition_variable;
std::thread& s_preserve_thread = *new std::thread;
bool s_preserve_running = false;
bool s_preserve_stop = false;
OverlayCaptureSnapshot* s_preserve_head = nullptr;
OverlayCaptureSnapshot* s_preserve_tail = nullptr;

u64 now_ms() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void low_priority() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10); }

u64 commit(OverlayCaptureSnapshot* s, const char* reason) {
    return write_and_commit_snapshot(s->word_count, s->page_bits.data(), s->dispatch_bits.data(), s->segment_bits.data(),
                                     s->executed_bits.data(), s->ram.data(), reason, s->sequence);
}

void autocap_write_thread_main(OverlayCaptureSnapshot* job) {
    low_priority();
    job->result = commit(job, "autocap");
    s_autocap_write_state = 2;
}

void drop_pending_signature() {
    s_autocap_provider_sig_pending = 0;
    s_autocap_provider_retry_frame = 0;
    s_autocap_provider_attempts = 0;
}

void schedule_retry(OverlayCaptureSnapshot* job, u64 frame) {
    ++job->retries;
    const u64 wait = 6ull * job->retries;
    job->retry_frame = frame + (wait < 60 ? wait : 60);
}

void autocap_provider_request_try(const OverlayCodeProvider* p, u64 frame) {
    if (!s_autocap_provider_sig_pending || frame < s_autocap_provider_retry_frame || p->busy()) return;
    const i32 count = overlay_loader_registered_count();
    if (s_autocap_provider_sig_pending == s_autocap_sig_at_req && count == s_autocap_reg_at_req) {
        ++s_autocap_futile;
        if (s_autocap_backoff <= 63) s_autocap_backoff = s_autocap_backoff * 2 > 64 ? 64 : s_autocap_backoff * 2;
        s_autocap_next_ok = frame + u64(s_autocap_backoff) * 300;
        s_autocap_next_ok_ms = now_ms() + u64(s_autocap_backoff) * 5000;
        drop_pending_signature();
        return;
    }
    if (p->request()) {
        s_autocap_backoff = 1;
        s_autocap_sig_at_req = s_autocap_provider_sig_pending;
        s_autocap_reg_at_req = count;
        ++s_autocap_triggers;
        drop_pending_signature();
    } else {
        ++s_autocap_provider_attempts;
        const u64 wait = 6ull * s_autocap_provider_attempts;
        s_autocap_provider_retry_frame = frame + (wait < 60 ? wait : 60);
    }
}

bool start_writer(OverlayCaptureSnapshot* job) {
    s_autocap_write_state = 1;
    try {
        s_autocap_write_thread = std::thread(autocap_write_thread_main, job);
    } catch (...) {
        s_autocap_write_state = 0;
        return false;
    }
    return true;
}

int autocap_write_start() {
    OverlayCaptureSnapshot* s = capture_snapshot_create(0, g_psx_ram_size);
    if (!s) return 0;
    s->result = 0;
    s_autocap_write_job = s;
    if (!start_writer(s)) {
        s_autocap_write_job = nullptr;
        delete s;
        return 0;
    }
    // The next snapshot holds only what runs from now on.
    std::memset(g_dirty_ram_exec_pc_bitmap, 0, sizeof g_dirty_ram_exec_pc_bitmap);
    std::memset(g_dirty_ram_dispatch_pc_bitmap, 0, sizeof g_dirty_ram_dispatch_pc_bitmap);
    std::memset(g_dirty_ram_dispatch_seg_bitmap, 0, sizeof g_dirty_ram_dispatch_seg_bitmap);
    std::memset(g_dirty_ram_exec_page_bitmap, 0, sizeof g_dirty_ram_exec_page_bitmap);
    return 1;
}

void preserve_write_thread_main() {
    low_priority();
    std::unique_lock<std::mutex> lk(s_preserve_mutex);
    for (;;) {
        s_preserve_cond.wait(lk, [] { return s_preserve_head || s_preserve_stop; });
        if (!s_preserve_head) return;  // stop requested and drained
        OverlayCaptureSnapshot* s = s_preserve_head;
        s_preserve_head = s->next;
        if (!s_preserve_head) s_preserve_tail = nullptr;
        s->next = nullptr;
        lk.unlock();
        s->result = commit(s, "preserve-outgoing");
        lk.lock();
        if (s->result) {
            delete s;
            continue;
        }
        ++s->preserve_retries;
        if (s_preserve_stop && s->preserve_retries > 4) {
            std::fprintf(stderr, "corvane: ERROR: outgoing overlay snapshot could not be retained after shutdown retries\n");
            delete s;
            continue;
        }
        if (s_preserve_tail) s_preserve_tail->next = s;
        else s_preserve_head = s;
        s_preserve_tail = s;
        const u32 wait = s->preserve_retries >= 4 ? 1000 : s->preserve_retries * 100;
        lk.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        lk.lock();
    }
}

}  // namespace

int preserve_writer_start() {
    std::lock_guard<std::mutex> g(s_preserve_mutex);
    if (!s_preserve_running) {
        s_preserve_stop = false;
        try {
            s_preserve_thread = std::thread(preserve_write_thread_main);
            s_preserve_running = true;
        } catch (...) {
            return 0;
        }
    }
    return 1;
}

void preserve_writer_queue(OverlayCaptureSnapshot* s) {
    std::lock_guard<std::mutex> g(s_preserve_mutex);
    s->next = nullptr;
    if (s_preserve_tail) s_preserve_tail->next = s;
    else s_preserve_head = s;
    s_preserve_tail = s;
    s_preserve_cond.notify_all();
}

void overlay_autocapture_set_enabled(int on) { s_autocap_enabled = on != 0; }

void overlay_autocapture_tick() {
    const OverlayCodeProvider* p = code_provider_active();
    const u64 frame = s_frame_count;
    if (s_autocap_write_state.load() == 2) {
        s_autocap_gate_hit = 1;
        if (s_autocap_write_thread.joinable()) s_autocap_write_thread.join();
        s_autocap_write_state = 0;
        OverlayCaptureSnapshot* job = s_autocap_write_job;
        if (!job) return;
        if (job->result) {
            s_autocap_write_job = nullptr;
            s_autocap_provider_sig_pending = job->result;
            s_autocap_provider_retry_frame = frame;
            s_autocap_provider_attempts = 0;
            autocap_provider_request_try(p, frame);
            delete job;
        } else {
            schedule_retry(job, frame);
        }
        return;
    }
    if (s_autocap_write_job) {
        s_autocap_gate_hit = 2;
        if (s_autocap_write_state.load() != 0 || frame < s_autocap_write_job->retry_frame) return;
        s_autocap_write_job->result = 0;
        if (!start_writer(s_autocap_write_job)) schedule_retry(s_autocap_write_job, frame);
        return;
    }
    if (s_autocap_provider_sig_pending) {
        s_autocap_gate_hit = 3;
        autocap_provider_request_try(p, frame);
        return;
    }
    if (!s_autocap_enabled || !overlay_capture_active()) {
        s_autocap_gate_hit = 4;
        return;
    }
    if (s_autocap_write_state.load() != 0) {
        s_autocap_gate_hit = 5;
        return;
    }
    const u64 ms = now_ms();
    if (frame - s_autocap_last_check < 120 && ms - s_autocap_last_check_ms < 2000) {
        s_autocap_gate_hit = 6;
        return;
    }
    s_autocap_gate_hit = 0;
    s_autocap_last_check = frame;
    s_autocap_last_check_ms = s_autocap_last_sample_ms = ms;
    s_autocap_last_delta = g_dirty_window_dispatches - s_autocap_last_disp;
    s_autocap_last_insns_delta = g_dirty_ram_insns_run - s_autocap_last_insns;
    s_autocap_last_disp = g_dirty_window_dispatches;
    s_autocap_last_insns = g_dirty_ram_insns_run;
    if (s_autocap_last_delta < 128 && s_autocap_last_insns_delta < 100000) return;
    if (cdrom_load_in_progress() || p->busy()) return;
    if (frame < s_autocap_next_ok && ms < s_autocap_next_ok_ms) return;
    s_autocap_next_ok = frame + 300;
    s_autocap_next_ok_ms = ms + 5000;
    autocap_write_start();
}

void overlay_autocapture_shutdown() {
    if (s_autocap_write_state.load() == 0) return;
    if (s_autocap_write_thread.joinable()) s_autocap_write_thread.join();
    OverlayCaptureSnapshot* job = s_autocap_write_job;
    s_autocap_write_job = nullptr;
    s_autocap_write_state = 0;
    if (!job) return;
    // A periodic snapshot whose write failed is not lost: the preserve
    // writer retries it while the program shuts down.
    if (!job->result && preserve_writer_start()) preserve_writer_queue(job);
    else delete job;
}

void overlay_capture_wait_pending() {
    if (s_autocap_write_job) {
        if (s_autocap_write_thread.joinable()) s_autocap_write_thread.join();
        OverlayCaptureSnapshot* job = s_autocap_write_job;
        s_autocap_write_job = nullptr;
        s_autocap_write_state = 0;
        if (job->result) {
            delete job;
        } else if (preserve_writer_start()) {
            preserve_writer_queue(job);
        } else {
            std::fprintf(stderr, "corvane: ERROR: periodic overlay snapshot could not be queued for shutdown retry\n");
            delete job;
        }
    }
    {
        std::lock_guard<std::mutex> g(s_preserve_mutex);
        if (!s_preserve_running) return;
        s_preserve_stop = true;
        s_preserve_cond.notify_all();
    }
    if (s_preserve_thread.joinable()) s_preserve_thread.join();
    std::lock_guard<std::mutex> g(s_preserve_mutex);
    s_preserve_running = false;
}

void overlay_autocapture_get_status(int* enabled, u32* triggers, u64* last_delta) {
    if (enabled) *enabled = s_autocap_enabled ? 1 : 0;
    if (triggers) *triggers = s_autocap_triggers;
    if (last_delta) *last_delta = s_autocap_last_delta;
}
u64 overlay_autocapture_last_insns_delta() { return s_autocap_last_insns_delta; }
void overlay_autocapture_get_futility(u32* backoff, u32* futile) {
    if (backoff) *backoff = s_autocap_backoff;
    if (futile) *futile = s_autocap_futile;
}
const char* overlay_autocapture_gate_name() {
    switch (s_autocap_gate_hit) {
    case 1: return "write-join";
    case 2: return "write-retry";
    case 3: return "provider-pending";
    case 4: return "disabled";
    case 5: return "write-busy";
    case 6: return "interval";
    default: return "none";
    }
}
u64 overlay_autocapture_ms_since_sample() {
    const u64 now = now_ms();
    return s_autocap_last_sample_ms && now >= s_autocap_last_sample_ms ? now - s_autocap_last_sample_ms : 0;
}
void overlay_autocapture_get_gates(int* capture_active, int* write_state, int* job, u32* job_attempts,
                                   int* provider_pending, u32* provider_attempts) {
    if (capture_active) *capture_active = overlay_capture_active();
    if (write_state) *write_state = s_autocap_write_state.load();
    if (job) *job = s_autocap_write_job ? 1 : 0;
    if (job_attempts) *job_attempts = s_autocap_write_job ? s_autocap_write_job->retries : 0;
    if (provider_pending) *provider_pending = s_autocap_provider_sig_pending ? 1 : 0;
    if (provider_attempts) *provider_attempts = s_autocap_provider_attempts;
}
