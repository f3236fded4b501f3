// Present screenshots: a request staged from any thread (the debug server,
// the environment), taken by the presenter that runs next, written as an
// RGB PNG and published with a sequence number. Request paths are confined
// to the screenshot folder.
#pragma once
#include <cstdint>
#include <cstdio>

#include "diagnostics/png_writer.h"

// The folder every screenshot is written into (relative to the working folder).
inline constexpr const char* k_screenshot_folder = "screenshots";

// Turns a requested path into one inside the screenshot folder: relative,
// without "..", "." or empty components and without backslashes or drive
// letters. Writes "screenshots/<path>" into out; false (out untouched) when
// the path is refused or does not fit.
bool present_shot_confine(const char* path, char* out, int size);

// 0 for a null or empty path, a refused path, a headless run or the Vulkan
// presenter; else stages the confined path (a newer request replaces an older one).
int present_shot_request(const char* path);
// For presenters: 1 with the staged path copied into out, else 0.
int present_shot_take(char* out, int size);
// For presenters after writing: publishes the result.
void present_shot_done(int ok);
uint32_t present_shot_seq();
int present_shot_ok();
// Creates the screenshot folder when missing and writes the RGB image to
// path (from present_shot_take); false on any failure.
bool present_shot_write_file(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height);

// The environment's screenshot: "PSX_PRESENT_SHOT" names a file (confined
// like every request) taken of the frame presented at host frame
// "PSX_PRESENT_SHOT_FRAME" (default 60). Called once per host frame.
void present_shot_env_tick(uint64_t frame);

