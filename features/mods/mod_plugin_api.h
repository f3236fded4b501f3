// The plug-in interface of the mod runtime: plain functions that plug-in code
// (the built-in plug-ins and title code linked into the program) calls to
// read its options and resources, reach guest memory and devices, append
// disc sectors and register hooks.
#pragma once
#include <cstdint>

#include "runtime/core/cpu_state.h"

extern "C" {

// One replacement CD audio track: sectors from a resource of the calling
// plug-in's feature, or (null resource id) an audio track of the mounted image.
struct PSXModCddaTrackSource {
    const char* resource_id;
    std::uint64_t offset;
    std::uint32_t sector_count;
    std::int32_t source_track;
};

// Activation, options, resources.
int psx_mod_game_started();
int psx_mod_option_value(const char* package_id, const char* feature_id, const char* option_id, char* out,
                         std::uint32_t size);
int psx_mod_current_option_value(const char* option_id, char* out, std::uint32_t size);
int psx_mod_current_resource_path(const char* resource_id, char* out, std::uint32_t size);
int psx_mod_current_resource_bytes(const char* resource_id, const std::uint8_t** data, std::uint64_t* size);

// The modified disc (appends only while plug-ins are being activated).
int psx_mod_append_disc_extent(const char* resource_id, std::uint64_t offset, std::uint32_t sector_count,
                               std::uint32_t* lba);
int psx_mod_append_cdda_tracks(const PSXModCddaTrackSource* sources, std::uint32_t count, std::uint32_t* starts,
                               std::uint32_t* counts);
int psx_mod_disc_file_extent(const char* path, std::uint32_t* lba, std::uint32_t* size);
int psx_mod_read_disc_file(const char* path, std::uint8_t* buffer, std::uint32_t length, std::uint32_t* size);

// Guest memory.
std::uint32_t psx_mod_read_byte(std::uint32_t addr);
std::uint32_t psx_mod_read_half(std::uint32_t addr);
std::uint32_t psx_mod_read_word(std::uint32_t addr);
void psx_mod_write_byte(std::uint32_t addr, std::uint32_t value);
void psx_mod_write_half(std::uint32_t addr, std::uint32_t value);
void psx_mod_write_word(std::uint32_t addr, std::uint32_t value);
void psx_mod_write_code_word(std::uint32_t addr, std::uint32_t insn);
int psx_mod_host_write_ram(std::uint32_t addr, const void* data, std::uint32_t length);
int psx_mod_dma_write_ram(std::uint32_t addr, const void* data, std::uint32_t length, int tag);
std::uint32_t psx_mod_alloc_guest_memory(std::uint32_t length, std::uint32_t align);
std::uint32_t psx_mod_alloc_gpu_dma_memory(std::uint32_t length, std::uint32_t align);

// Counters.
void psx_mod_counter_add(const char* name, std::uint32_t amount);
int psx_mod_counters_snapshot(const char** names, std::uint64_t* values, std::uint64_t* vblanks, int capacity,
                              std::uint64_t* overflow);

// Presentation.
std::int32_t psx_mod_widescreen_x_margin();
std::int32_t psx_mod_widescreen_view_x_margin();
void psx_mod_tag_hud_primitive(std::uint32_t packet, std::int32_t anchor);
void psx_mod_anchor_hud_primitive(std::uint32_t packet, std::int32_t edge);
void psx_mod_tag_screen_mask_quad(std::uint32_t packet);
void psx_mod_tag_radial_screen_mask_quad(std::uint32_t packet, float factor);
void psx_mod_tag_world_primitive(std::uint32_t packet, int world);
void psx_mod_set_adaptive_backdrop_preload(int on);
std::int32_t psx_mod_display_width();
std::int32_t psx_mod_display_height();

// Texture packs and the internal resolution.
int psx_mod_set_hd_texture_pack(const char* resource_id, int replacements, int dump);
int psx_mod_set_hd_texture_dump(int dump);
int psx_mod_reload_hd_texture_pack();
int psx_mod_set_internal_resolution(std::uint32_t lines);
std::uint32_t psx_mod_internal_resolution_request();
void psx_mod_internal_resolution_reset();

// Hooks.
int psx_mod_register_function_entry_plugin(const char* id, std::uint32_t address,
                                           void (*entry)(CPUState*, std::uint32_t));
int psx_mod_register_function_filter_plugin(const char* id, std::uint32_t address,
                                            std::int32_t (*filter)(CPUState*, std::uint32_t));
int psx_mod_register_guest_function_plugin(const char* id, std::uint32_t address,
                                           void (*body)(CPUState*, std::uint32_t));
int psx_mod_register_instruction_plugin(const char* id, std::uint32_t address, std::uint32_t expected,
                                        void (*callback)(CPUState*, std::uint32_t));
int psx_game_register_netplay_function_entry(std::uint32_t address, void (*entry)(CPUState*, std::uint32_t));
int psx_game_register_netplay_function_filter(std::uint32_t address, std::int32_t (*filter)(CPUState*, std::uint32_t));
int psx_mod_finish_function(CPUState* cpu);

// Guest calls.
std::uint32_t psx_mod_call_guest(CPUState* cpu, std::uint32_t target, std::uint32_t ret, std::uint32_t a0,
                                 std::uint32_t a1, std::uint32_t a2, std::uint32_t a3);
std::uint32_t psx_mod_call_guest_uncharged(CPUState* cpu, std::uint32_t target, std::uint32_t ret, std::uint32_t a0,
                                           std::uint32_t a1, std::uint32_t a2, std::uint32_t a3,
                                           std::uint32_t budget, int* thawed);
std::uint32_t psx_mod_call_guest_uncharged_counted(CPUState* cpu, std::uint32_t target, std::uint32_t ret,
                                                   std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                                   std::uint32_t a3, std::uint32_t budget, int* thawed,
                                                   std::uint64_t* counted);

// SPU, VRAM image and texture banks.
int psx_mod_spu_sample_bank(std::uint32_t bank, const std::uint8_t* data, std::uint32_t length);
int psx_mod_spu_bind_voice_bank(std::uint32_t voice, std::uint32_t bank);
int psx_mod_spu_private_voice_play(std::uint32_t voice, std::uint32_t bank, const std::uint16_t* registers,
                                   std::uint32_t mode);
void psx_mod_spu_private_voice_stop(std::uint32_t mask);
int psx_mod_spu_private_voice_volume(std::uint32_t voice, std::uint16_t left, std::uint16_t right);
std::uint32_t psx_mod_spu_private_voice_active();
int psx_mod_spu_upload(std::uint32_t spu_addr, std::uint32_t source, std::uint32_t count, int stop);
int psx_mod_psyq_load_image(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                            std::uint32_t source);
void psx_mod_set_texture_bank_batching(int on);
void psx_mod_set_texture_bank_resolver(void (*resolver)(std::uint64_t bank, int* width, int* height));
int psx_mod_define_texture_bank(std::uint32_t bank, std::uint32_t width, std::uint32_t height,
                                const std::uint16_t* texels);
std::uint32_t psx_mod_alloc_texture_packet_memory(std::uint32_t length, std::uint32_t align);

}  // extern "C"
