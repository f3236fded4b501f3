/* The interpreter benchmark's workload: plain integer C as a game's code
 * is, built by the cross toolchain for 0x80010000 - loops over arrays,
 * word, halfword and byte loads and stores, calls (some recursive) and
 * branches. The benchmark calls bench_pass once per iteration. */
#define N 64

/* The data lives on pages of its own, as a game's does: stores to a page
 * that holds executed code cost the interpreter a re-check of that code. */
static struct {
    int data[N];
    short halves[N];
    unsigned char bytes[256];
    unsigned seed;
} w __attribute__((aligned(4096)));
#define data w.data
#define halves w.halves
#define bytes w.bytes
unsigned int sink __attribute__((aligned(4096)));

__attribute__((noinline)) static unsigned scramble(int* a, int n, unsigned seed) {
    for (int i = 0; i < n; i++) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        a[i] = (int)(seed & 0xFFFF) - 0x8000;
    }
    return seed;
}

__attribute__((noinline)) static void insertion_sort(int* a, int n) {
    for (int i = 1; i < n; i++) {
        int v = a[i], j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            j--;
        }
        a[j + 1] = v;
    }
}

__attribute__((noinline)) static unsigned hash_words(const int* p, int n) {
    unsigned h = 2166136261u;
    for (int i = 0; i < n; i++) {
        h ^= (unsigned)p[i];
        h = (h << 5) + h + (h >> 7);
    }
    return h;
}

__attribute__((noinline)) static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

__attribute__((noinline)) static void to_halves(short* d, const int* s, int n) {
    for (int i = 0; i < n; i++) d[i] = (short)(s[i] >> 3);
}

__attribute__((noinline)) static unsigned byte_sum(const unsigned char* b, int n) {
    unsigned s = 0;
    for (int i = 0; i < n; i++) s += b[i] ^ (unsigned)i;
    return s;
}

__attribute__((noinline)) static void copy_bytes(unsigned char* d, const unsigned char* s, int n) {
    while (n-- > 0) *d++ = *s++;
}

#define s_seed w.seed

void bench_pass(void) {
    if (s_seed == 0) s_seed = 1;
    for (int k = 0; k < 4; k++) {
        s_seed = scramble(data, N, s_seed);
        insertion_sort(data, 24);
        to_halves(halves, data, N);
        sink += hash_words(data, N) + (unsigned)fib(9) + byte_sum(bytes, 256) + (unsigned)halves[s_seed & (N - 1)];
        copy_bytes(bytes, (const unsigned char*)data, 128);
    }
}
