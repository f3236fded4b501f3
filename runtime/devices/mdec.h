// MDEC movie decoder: the data port 0x1F801820 (command and parameter
// words in, decoded pixels out) and the status/control port 0x1F801824.
// A command runs to its end inside the write that completes its
// parameters; decoded bytes wait until the guest or DMA drains them.
#pragma once
#include "runtime/core/types.h"

// Start-up: idle, depth 3, current block 4, both quantisation tables 1,
// IDCT matrix zero, no colour decode recorded.
void mdec_init();

// MMIO: an address whose low three bits are 0 is the data port, any other
// the status (read) or control (write) register.
u32 mdec_read(u32 phys);
void mdec_write(u32 phys, u32 value);

// DMA channel 0 (into the decoder).
int mdec_dma_write_ready();
void mdec_dma_write_word(u32 word);
u32 mdec_dma_write_words(const u32* words, u32 count);  // words taken
// DMA channel 1 (out of the decoder).
int mdec_dma_read_ready();
u32 mdec_dma_read_word();
u32 mdec_dma_read_words(u32* buffer, u32 count);  // words delivered

// Decode commands executed since the program started.
u32 mdec_get_decode_count();
// 1 when a colour decode ended at most n hundredths of a second (plus half
// a hundredth) ago.
int mdec_recently_active(u32 n);
// Cycles since the last colour decode, -1 when there was none.
i64 mdec_color_age_cycles();

// Debug view: 21 values in the order command, expected_halfwords,
// input_count, output_size, output_pos, output_depth, output_signed,
// output_bit15, busy, input_full, enable_dma_in, enable_dma_out,
// last_status, decode_macroblocks, decode_blocks, decode_stop_reason,
// decode_input_pos, decode_input_end, dma_in_words, dma_out_words,
// dma_read_underflows.
struct MdecDebugState {
    u32 values[21];
};
void mdec_debug_get_state(MdecDebugState* out);
// The decoder keeps no event trace: these answer 0 or do nothing, except
// that a finished channel-0 transfer adds its words to dma_in_words.
u32 mdec_debug_get_event_total();
u32 mdec_debug_copy_events(u32 from, u32 to, void* records, u32 capacity);
void mdec_debug_clear();
void mdec_debug_dma_in_start(u32 ram_addr);
void mdec_debug_dma_out_start(u32 ram_addr);
void mdec_debug_dma_in_end(u32 ram_addr, u32 words);
void mdec_debug_dma_out_end(u32 ram_addr, u32 words);

// Save-state section body (version 2 written, 1 and 2 read). bytes() is 0
// when the body would not fit in 32 bits; read() changes nothing and
// returns 0 for a body that validate() refuses.
u32 mdec_snapshot_bytes();
void mdec_snapshot_write(u8* buffer);
int mdec_snapshot_validate(const u8* data, u32 length);
int mdec_snapshot_read(const u8* data, u32 length);

// The two passes of the inverse DCT and the 24-bit half-row conversion,
// evaluated plainly (the reference the vector versions must equal).
// block: 64 coefficients in, 64 values -128..127 out; matrix: the stored
// (transposed, scaled) IDCT matrix.
void mdec_idct_reference(i16 block[64], const i16 matrix[64]);
void mdec_encode_row24_reference(const i16 y[8], const i16 cb[4], const i16 cr[4], u8 xor_byte, u8* dst);
