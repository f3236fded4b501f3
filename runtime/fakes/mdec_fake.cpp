// MDEC until it is built: a register file.
#include "runtime/devices/mdec.h"
#include "runtime/fakes/fake_log.h"

// MDEC.
u32 mdec_read(u32 phys) { fake_log_note("mdec_read", phys, 0); return fake_register_get(phys); }
void mdec_write(u32 phys, u32 value) { fake_log_note("mdec_write", phys, value); fake_register_set(phys, value); }
// DMA: takes every word it is given and never has output.
int mdec_dma_write_ready() { return 1; }
int mdec_dma_read_ready() { return 0; }
void mdec_dma_write_word(u32 word) { fake_log_note("mdec_dma_write_word", word, 0); }
u32 mdec_dma_write_words(const u32* words, u32 count) {
    for (u32 i = 0; i < count; ++i) fake_log_note("mdec_dma_write_word", words[i], 0);
    return count;
}
u32 mdec_dma_read_word() { return 0; }
void mdec_debug_dma_in_start(u32) {}
void mdec_debug_dma_out_start(u32) {}
void mdec_debug_dma_in_end(u32, u32) {}
void mdec_debug_dma_out_end(u32, u32) {}
