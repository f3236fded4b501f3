/* The interpreter benchmark's second workload, our own: a small bytecode
 * machine whose dispatch is a dense switch (a jump table through JR), with
 * calls into leaf and non-leaf helpers, counted loops and a stack kept in
 * memory. The benchmark calls bench_pass once per iteration. */
enum { OP_PUSH, OP_ADD, OP_SUB, OP_MUL3, OP_XOR, OP_DUP, OP_SWAP, OP_SHR, OP_LOAD, OP_STORE, OP_JNZ, OP_DEC, OP_MIX,
       OP_OVER, OP_HALT };

static struct {
    int stack[64];
    int mem[32];
    unsigned char code[64];
} m __attribute__((aligned(4096)));
unsigned int vm_sink __attribute__((aligned(4096)));

__attribute__((noinline)) static int mix(int a, int b) { return (a << 3) ^ (b >> 2) ^ (a + b); }

__attribute__((noinline)) static int mul3(int a) { return a + a + a; }

__attribute__((noinline)) static int run(const unsigned char* code, int* sp0) {
    int* sp = sp0;
    int pc = 0;
    for (;;) {
        const int op = code[pc++];
        switch (op) {
        case OP_PUSH: *sp++ = code[pc++]; break;
        case OP_ADD: sp--; sp[-1] += sp[0]; break;
        case OP_SUB: sp--; sp[-1] -= sp[0]; break;
        case OP_MUL3: sp[-1] = mul3(sp[-1]); break;
        case OP_XOR: sp--; sp[-1] ^= sp[0]; break;
        case OP_DUP: sp[0] = sp[-1]; sp++; break;
        case OP_SWAP: { const int t = sp[-1]; sp[-1] = sp[-2]; sp[-2] = t; break; }
        case OP_SHR: sp[-1] = (int)((unsigned)sp[-1] >> 1); break;
        case OP_LOAD: sp[-1] = m.mem[sp[-1] & 31]; break;
        case OP_STORE: sp -= 2; m.mem[sp[1] & 31] = sp[0]; break;
        case OP_JNZ: { const int to = code[pc++]; if (*--sp) pc = to; break; }
        case OP_DEC: sp[-1]--; break;
        case OP_MIX: sp--; sp[-1] = mix(sp[-1], sp[0]); break;
        case OP_OVER: sp[0] = sp[-2]; sp++; break;
        default: return sp - sp0 > 0 ? sp[-1] : 0;
        }
    }
}

/* Twelve passes over the stack [acc, counter]: acc = mix(acc * 3,
 * (mem[counter] ^ counter >> 1) + 7), the counter parked in mem[31] while
 * the two meet; then acc is left alone on the stack. */
static const unsigned char k_prog[] = {
    OP_PUSH, 0, OP_PUSH, 12,
    /* 4: loop */
    OP_SWAP, OP_MUL3, OP_SWAP,            /* [acc * 3, c] */
    OP_DUP, OP_LOAD,                      /* [a, c, mem[c]] */
    OP_OVER, OP_SHR, OP_XOR,              /* [a, c, x] */
    OP_PUSH, 7, OP_ADD, OP_SWAP,          /* [a, x + 7, c] */
    OP_PUSH, 31, OP_STORE,                /* mem[31] = c: [a, x + 7] */
    OP_MIX,                               /* [acc] */
    OP_PUSH, 31, OP_LOAD, OP_DEC,         /* [acc, c - 1] */
    OP_DUP, OP_JNZ, 4,
    OP_ADD, OP_HALT,
};

static int sum_table(const int* t, int n) {
    int s = 0;
    for (int i = 0; i < n; i++) s += t[i] * (i | 1);
    return s;
}

void bench_pass(void) {
    for (int i = 0; i < (int)sizeof k_prog; i++) m.code[i] = k_prog[i];
    for (int i = 0; i < 32; i++) m.mem[i] = i * 0x9E37 + (int)vm_sink;
    for (int k = 0; k < 8; k++) {
        vm_sink += (unsigned)run(m.code, m.stack);
        m.mem[k & 31] ^= (int)vm_sink;
        vm_sink += (unsigned)sum_table(m.mem, 32);
    }
}
