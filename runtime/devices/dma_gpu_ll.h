// GPU linked-list DMA walker: walks a chain of packets in guest memory
// (header: top byte = word count, low 24 bits = next node, 0xFFFFFF ends
// it) one step per guest cycle, reporting every node and word through a
// table of operations. Node and word addresses always go through the
// resolve operation, so a garbage link cannot reach outside guest memory.
#pragma once
#include "runtime/core/types.h"

struct PsxGpuLinkedList {
    u8 active;     // a walk is in progress
    u8 state;      // 1 read header, 2 begin node, 3 emit word; 0 idle
    u8 accepted;   // the current node's words are passed on
    u8 ended;      // stopped by the node limit or an invalid state
    u32 start, node, next, count, index, countdown, nodes, limit, words;
    i32 rank;      // empty nodes passed so far, from -1
};

struct PsxGpuLinkedListOps {
    u32 (*resolve)(void* ctx, u32 addr);
    u32 (*read)(void* ctx, u32 addr);
    void (*observe_header)(void* ctx, u32 node, u32 header);
    int (*begin_node)(void* ctx, u32 node, u32 count);
    void (*emit)(void* ctx, u32 addr, u32 word);
    void (*complete)(void* ctx, int limited);
};

constexpr u32 PSX_GPU_LL_END = 0xFFFFFFu;
constexpr u32 PSX_GPU_LL_NODE_LIMIT = 0x40000u;

void dma_gpu_ll_start(PsxGpuLinkedList* w, u32 address, u32 limit);
void dma_gpu_ll_cancel(PsxGpuLinkedList* w);
u32 dma_gpu_ll_cycles_to_event(const PsxGpuLinkedList* w);
void dma_gpu_ll_advance(PsxGpuLinkedList* w, u32 cycles, const PsxGpuLinkedListOps* ops, void* ctx);
