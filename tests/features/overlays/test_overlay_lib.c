/* A hand-written overlay library for the loader tests, in plain C. It
 * serves one guest function at 0x80100000:
 *     addiu v0, a0, 5 ; xor v1, a0, a1 ; jr ra ; nop
 * reaching the runtime only through the table handed to overlay_init.
 * Build variants: OVL_WRONG_ABI, OVL_NO_FUNC, OVL_NO_FLUSH, OVL_PAIR_ID, and
 * OVL_WRONG_REG / OVL_WRONG_CYCLES (v1 off by one / one cycle too many). */
#ifndef OVL_WRONG_REG
#define OVL_WRONG_REG 0u
#endif
#ifndef OVL_WRONG_CYCLES
#define OVL_WRONG_CYCLES 0u
#endif
typedef unsigned int u32;
typedef unsigned long long u64;

struct cpu {
    u32 gpr[32];
    u32 pc;
};

static void** rt;
static u32 pending;

/* The interpreter's per-instruction timing, as compiled code does it: the
   instruction fetch through the cache model (slot 21), then one cycle unless
   it runs in the shadow of a load, the written registers' load countdowns
   cleared and the pending load committed. Byte offsets of the CPU context:
   load countdowns +592 (33 bytes), current +625, last +626, pending +627,
   latency +628. */
static void step(struct cpu* c, u32 pc, u32 written) {
    unsigned char* b = (unsigned char*)c;
    unsigned char* cd;
    unsigned char p;
    int r;
    ((void (*)(void*, u32))rt[21])(c, pc);
    cd = &b[592 + (b[625] & 31)];
    if (*cd)
        --*cd;
    else
        pending += 1;
    for (r = 1; r < 32; ++r)
        if (written & (1u << r)) b[592 + r] = 0;
    p = b[627];
    b[592 + p] = b[628];
    b[626] = p;
    b[625] = (unsigned char)(b[625] | (p & 31));
    b[627] = 32;
}

u32 overlay_abi(void) {
#ifdef OVL_WRONG_ABI
    return 0x0002001Du;
#else
    return 0x0002001Eu;
#endif
}

#ifdef OVL_PAIR_ID
u64 overlay_pair_id(void) { return OVL_PAIR_ID; }
#endif

void overlay_init(void** table) { rt = table; }

#ifndef OVL_NO_FLUSH
void overlay_flush_cycles(void) {
    if (pending) {
        u32 n = pending;
        pending = 0;
        ((void (*)(u32))rt[3])(n);
    }
}
#endif

#ifndef OVL_NO_FUNC
void func_80100000(struct cpu* c) {
    if (c->pc != 0 && c->pc != 0x80100000u) {
        ((void (*)(void*, int, u32))rt[16])(c, 0, c->pc);
        return;
    }
    step(c, 0x80100000u, 1u << 2);
    c->gpr[2] = c->gpr[4] + 5u;
    step(c, 0x80100004u, 1u << 3);
    c->gpr[3] = (c->gpr[4] ^ c->gpr[5]) + OVL_WRONG_REG;
    pending += OVL_WRONG_CYCLES;
    step(c, 0x80100008u, 0);
    step(c, 0x8010000Cu, 0);
    c->pc = c->gpr[31];
}
#endif

/* An exported function the manifest does not list: counted, not used. */
void func_80100800(struct cpu* c) { (void)c; }
