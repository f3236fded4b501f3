// Render-pass journal services that are not built yet: no render pass ever
// runs, so every write is allowed and nothing is journaled.
#include "render/gl/gl_render_pass.h"

int render_pass_vram_policy(i32, i32, i32, i32, i32, i32, int, i32*, i32*, i32*, i32*) { return 0; }
int render_pass_journal_add(const u16*, i32, i32, i32, i32) { return -1; }
int render_pass_journal_count() { return 0; }
int render_pass_store_to(const RenderPassStoreContext*, u32, u32, u32) { return -1; }
// No render pass filters guest device reads.
int render_pass_mmio_read_allowed(u32, int) { return 1; }
// No local-view pass runs.
int psx_mod_local_view_scope() { return 0; }
