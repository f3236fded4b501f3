// Primitive lists of frame generation and the hash used throughout.
#include "render/gl/gl_fg_prims.h"

#include <cstdlib>

u32 fg_hash(u32 seed, const u32* words, int n) {
    u32 h = seed;
    for (int i = 0; i < n; ++i) {
        const u32 w = words[i];
        for (int b = 0; b < 4; ++b) {
            h ^= (w >> (8 * b)) & 0xFFu;
            h *= FG_FNV_PRIME;
        }
    }
    return h;
}

void fg_prims_reset(FgPrimList* list) { list->count = 0; }

void fg_prims_free(FgPrimList* list) {
    std::free(list->items);
    list->items = nullptr;
    list->count = list->cap = 0;
}

i32 fg_prims_add(FgPrimList* list, const FgPrim* entry) {
    if (list->count == list->cap) {
        const u32 cap = list->cap == 0 ? 1024u : list->cap * 2u;
        if (cap <= list->cap) return 0;
        void* p = std::realloc(list->items, static_cast<size_t>(cap) * sizeof(FgPrim));
        if (!p) return 0;
        list->items = static_cast<FgPrim*>(p);
        list->cap = cap;
    }
    list->items[list->count++] = *entry;
    return 1;
}
