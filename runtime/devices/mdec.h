// MDEC movie decoder.
#pragma once
#include "runtime/core/types.h"

u32 mdec_read(u32 phys);
void mdec_write(u32 phys, u32 value);
// Used by other devices; stand-in until built.
// DMA channel 0 (into the MDEC) and 1 (out of it).
int mdec_dma_write_ready();
int mdec_dma_read_ready();
void mdec_dma_write_word(u32 word);
// Returns the number of words taken.
u32 mdec_dma_write_words(const u32* words, u32 count);
u32 mdec_dma_read_word();
void mdec_debug_dma_in_start(u32 ram_address);
void mdec_debug_dma_out_start(u32 ram_address);
void mdec_debug_dma_in_end(u32 ram_address, u32 words);
void mdec_debug_dma_out_end(u32 ram_address, u32 words);
