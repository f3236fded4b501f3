/* A hand-written overlay library for the loader tests, in plain C. It
 * serves one guest function at 0x80100000:
 *     addiu v0, a0, 5 ; xor v1, a0, a1 ; jr ra ; nop
 * reaching the runtime only through the table handed to overlay_init.
 * Build variants: OVL_WRONG_ABI, OVL_NO_FUNC, OVL_NO_FLUSH, OVL_PAIR_ID. */
typedef unsigned int u32;
typedef unsigned long long u64;

struct cpu {
    u32 gpr[32];
    u32 pc;
};

static void** rt;
static u32 pending;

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
    c->gpr[2] = c->gpr[4] + 5u;
    c->gpr[3] = c->gpr[4] ^ c->gpr[5];
    pending += 4;
    c->pc = c->gpr[31];
}
#endif

/* An exported function the manifest does not list: counted, not used. */
void func_80100800(struct cpu* c) { (void)c; }
