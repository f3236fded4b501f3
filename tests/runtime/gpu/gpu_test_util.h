// Shared set-up of the GPU tests: a freshly reset GPU on the software
// backend at scale 1, and small helpers to feed GP0 words and read VRAM.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        gr_set_backend(0);
        sw_renderer_set_scale(1);
        sw_wide_configure(0, 0);
        sw_set_faithful_authority(0);
        gpu_init();
        gpu_set_gp0_source(0xFFFFFFFFu);
    }
    void TearDown() override { sw_renderer_set_scale(1); }
public:
    static void gp0(std::initializer_list<u32> words) {
        for (u32 w : words) gpu_write_gp0(w);
    }
    // Whole VRAM as drawing area, no offset.
    static void open_area() { gp0({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}); }
    static u16 px(int x, int y) { return gpu_get_vram()[(y & 511) * 1024 + (x & 1023)]; }
    static void set_px(int x, int y, u16 v) { gpu_get_vram()[(y & 511) * 1024 + (x & 1023)] = v; }
};
