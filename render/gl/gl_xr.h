// OpenXR head-mounted display layer and Vulkan renderer entry points. Neither
// back end is built into this program: the entry points keep their records
// in the idle form and report themselves unavailable, so callers can use them
// unconditionally. The pose maths a headset path needs to turn tracked head
// and eye poses into console-side view parameters sits here as well.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

struct OpenXrInput {
    u32 struct_size;  // 96
    u32 focused;
    u32 active[2];
    u32 synthetic;
    float stick[2][2];
    u64 sequence;
    float trigger[2], squeeze[2];
    u32 trigger_active[2], squeeze_active[2], buttons[2], buttons_active[2];
};
static_assert(sizeof(OpenXrInput) == 96, "input record layout");

struct OpenXrHandPose {
    u32 active, flags;
    float position[3];
    float orientation[4];
};
struct OpenXrHands {
    u32 struct_size;  // 240
    u32 focused, synthetic, origin_valid;
    u64 sequence, predicted_time;
    u32 age_ms;
    double origin_position[3];
    double origin_orientation[4];
    OpenXrHandPose pose[2][2];
};
static_assert(sizeof(OpenXrHands) == 240, "hand record layout");

struct OpenXrEyeRecord {
    float position[3];
    float orientation[4];
    float fov[4];
    i32 rotation_q12[9];
    i32 translation[3];
    i32 projection_q16[4];
};

struct OpenXrStatsBody {
    u32 compiled, enabled, initialized, running, state, tracking, frame_open;
    i32 result;
    const char* stage;
    const char* runtime;
    const char* last_failure;
    i32 last_failure_result;
    u64 view_flags, waits, submitted, empty, failures, predicted_time;
    double ipd_m, units_per_meter;
    u64 gl_version, min_gl_version, max_gl_version;
    i64 swapchain_format;
    u32 submitted_layer;
    u64 quad_submitted;
    u32 submitted_source;
    u64 native_submitted, submitted_native_frame;
    double quad_distance_m, quad_width_m, quad_height_m;
    u64 losses;
    u64 submitted_pair_id, submitted_guest_cycle, submitted_predicted_time;
    OpenXrEyeRecord eyes[2];
};
constexpr std::size_t OPENXR_STATS_BYTES = 616;
struct OpenXrStats : OpenXrStatsBody {
    u8 reserved[OPENXR_STATS_BYTES - sizeof(OpenXrStatsBody)];
};
static_assert(sizeof(OpenXrStats) == OPENXR_STATS_BYTES, "statistics record size");

int psx_openxr_enable(int on);
void psx_openxr_shutdown();
void psx_openxr_recenter();
int psx_openxr_session_active();
void psx_openxr_stats(OpenXrStats* out);
int psx_openxr_input(OpenXrInput* record);
void psx_openxr_input_snapshot(OpenXrInput* out);
int psx_openxr_hands(OpenXrHands* record);
int psx_openxr_interp_gate(int a, int b, int c, int d);
int psx_openxr_view();
int psx_openxr_begin(int width, int height, double units_per_metre);
int psx_openxr_quad(double distance, double width, double height);
using OpenXrCopyEye = int (*)(int eye, u32 texture, i32 width, i32 height);
int psx_openxr_end(int submit, OpenXrCopyEye copy);
void psx_openxr_pair_metadata(u64 frame, u64 cycles);
void psx_openxr_native_metadata(u64 frames);
// Sequence number of the last hand-record reset.
u64 psx_openxr_hands_sequence();

// Vulkan renderer: never available in this program.
struct GpuBackend;
struct SDL_Window;
int vk_renderer_init_context(SDL_Window* window);
void vk_renderer_shutdown();
void vk_renderer_present_cpu();
void vk_renderer_present_blank();
void vk_renderer_sync_cpu();
void vk_renderer_restage_vram_after_savestate();
void vk_renderer_set_present_mode(int mode);
void vk_renderer_set_display_aspect(int num, int den);
int vk_renderer_present_vram();
int vk_renderer_present_wide();
int vk_perf_json(char* buffer, std::size_t size);
const GpuBackend* vk_backend_get();

// Pose maths. Quaternions are (x, y, z, w), positions (x, y, z) in metres,
// fields of view (left, right, up, down) in radians.
#pragma pack(push, 4)
struct VrEyeView {
    u32 struct_size;  // 76
    i32 rotation[9];  // 4.12 fixed point, row-major
    i32 translation[3];
    u64 one;
    i32 projection[4];  // 16.16: fx, fy, cx, cy
};
#pragma pack(pop)
static_assert(sizeof(VrEyeView) == 76, "view record");
int vr_quat_matrix(const double q[4], double out[9]);
int vr_pose_to_view(const double q1[4], const double p1[3], const double q2[4], const double p2[3],
                    const double fov[4], double scale, int width, int height, VrEyeView* out);
int vr_pose_to_transform(const double q1[4], const double p1[3], const double q2[4], const double p2[3], double scale,
                         double out_matrix[9], double out_translation[3]);
