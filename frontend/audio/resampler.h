// Rate-adaptive audio resampler: the SPU pushes 16-bit stereo frames at its
// rate on the emulation thread, the host audio device pulls frames at its
// own rate on SDL's audio thread. A polyphase windowed-sinc interpolator
// reads the ring with a step that a small latency controller trims so that
// the ring holds about a target number of milliseconds. The unit keeps no
// global state: every call takes the state record, and the caller
// serialises pushes and pulls (they both move the read position).
#pragma once
#include <cstdint>

struct RabConfig {
    int32_t channels;          // 1 or 2, interleaved
    double in_rate;            // Hz of pushed frames
    double out_rate;           // Hz of pulled frames
    int32_t taps;              // filter length: even, at least 4
    int32_t phases;            // sub-sample positions of the table: at least 16
    double target_ms;          // buffered input the controller aims for
    double buffer_ms;          // sizes the ring together with the target
    double kp;                 // proportional gain on the filtered relative error
    double ki;                 // integral gain per second (0: off)
    double max_adjust;         // largest ratio correction
    double smoothing_ms;       // time constant of the error filter
    double slew_pct_per_s;     // percent of ratio change per second
    double deadband_ms;        // error counts as 0 this close to the target
};

struct RabStats {
    uint64_t frames_pushed;
    uint64_t frames_pulled;
    uint64_t underrun_frames;
    uint64_t overflow_frames;
    double fill_ms;
    double ratio_adjust;
};

struct RabState {
    RabConfig cfg;
    int32_t half_taps;
    float* table;              // phases rows of taps coefficients
    float* ring;               // capacity x channels samples
    int64_t capacity;          // frames
    uint64_t write_pos;        // frames pushed since start, never wrapped
    double read_pos;           // fractional input frame of the next output frame
    double step;               // input frames per output frame
    double err_filtered;
    double adjust;             // slewed ratio correction
    double integral;
    double gain;               // output fade 0..1
    int32_t primed;
    float held[2];             // last interpolated value per channel
    RabStats stats;
};

// Return codes of rab_init.
enum : int {
    RAB_OK = 0,
    RAB_ERR_NULL = 1,
    RAB_ERR_CHANNELS = 2,
    RAB_ERR_TAPS = 3,
    RAB_ERR_PHASES = 4,
    RAB_ERR_RATE = 5,
    RAB_ERR_TABLE_ALLOC = 6,
    RAB_ERR_RING_ALLOC = 7,
};

void rab_config_defaults(RabConfig* cfg);
int rab_init(RabState* st, const RabConfig* cfg);
void rab_free(RabState* st);
double rab_fill_ms(const RabState* st);
int rab_push(RabState* st, const int16_t* frames, int count);
int rab_pull(RabState* st, int16_t* out, int count);
void rab_get_stats(const RabState* st, RabStats* out);
