/* Compiled MIPS I code for the differential test: ordinary C the way a
   game is built (loops, byte and halfword data, signed and unsigned
   arithmetic, a jump table, function pointers, recursion, 64-bit products),
   writing its results into out[]. The compiler keeps loaded values out of
   their load delay slots, so qemu and the interpreter agree. */
typedef unsigned int u32;
typedef int i32;
typedef unsigned short u16;
typedef short i16;
typedef unsigned char u8;
typedef signed char i8;

u32 diff_c_main(u32* out);

static const u8 k_text[] = "The quick brown fox jumps over the lazy dog";
static i16 s_values[16] = {300, -7, 12, -32768, 32767, 0, 5, -5, 1000, -1000, 42, 17, -17, 8, 9, -300};
static u8 s_bytes[32];
static u32 s_counter;

static u32 crc32_bits(const u8* p, u32 n) {
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void insertion_sort(i16* a, int n) {
    for (int i = 1; i < n; ++i) {
        i16 v = a[i];
        int j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static u32 __attribute__((noinline)) classify(u32 k, u32 x) {
    switch (k) {
    case 0: return x + 0x1111u;
    case 1: return x ^ 0x2222u;
    case 2: return x << 3;
    case 3: return x >> 5;
    case 4: return x * 7u;
    case 5: return x - 9u;
    case 6: return x | 0x100u;
    case 7: return x & 0xF0F0u;
    case 8: return ~x;
    default: return 0xFFFFu;
    }
}

static u32 twice(u32 x) { return x * 2u; }
static u32 negate(u32 x) { return 0u - x; }
static u32 rotl7(u32 x) { return (x << 7) | (x >> 25); }
typedef u32 (*unary_fn)(u32);
static unary_fn volatile s_fns[3] = {twice, negate, rotl7};

static u32 __attribute__((noinline)) divmod_mix(i32 a, i32 b) {
    u32 ua = (u32)a, ub = (u32)b;
    return (u32)(a / b) * 31u + (u32)(a % b) * 17u + (ua / ub) * 7u + (ua % ub);
}

u32 diff_c_main(u32* out) {
    u32 k = 0;
    out[k++] = crc32_bits(k_text, sizeof k_text - 1);

    insertion_sort(s_values, 16);
    for (int i = 0; i < 16; i += 2) out[k++] = ((u32)(u16)s_values[i] << 16) | (u16)s_values[i + 1];

    for (int i = 0; i < 32; ++i) s_bytes[i] = (u8)(k_text[i] ^ (i * 37));
    for (int i = 0, j = 31; i < j; ++i, --j) {
        u8 t = s_bytes[i];
        s_bytes[i] = s_bytes[j];
        s_bytes[j] = t;
    }
    for (int i = 0; i < 32; i += 4)
        out[k++] = (u32)s_bytes[i] | ((u32)s_bytes[i + 1] << 8) | ((u32)s_bytes[i + 2] << 16) | ((u32)s_bytes[i + 3] << 24);
    i32 sum = 0;
    for (int i = 0; i < 32; ++i) sum += (i8)s_bytes[i];
    out[k++] = (u32)sum;

    out[k++] = (u32)fib(15);
    for (u32 i = 0; i < 10; ++i) out[k++] = classify(i, 0x9E3779B9u + s_counter + i);
    for (u32 i = 0; i < 3; ++i) out[k++] = s_fns[i](0x80000001u + i);

    static const i32 pairs[][2] = {{1000, 7}, {-1000, 7}, {1000, -7}, {-1000, -7}, {0x7FFFFFFF, 3},
                                   {-2147483647, 2}, {5, 1000}, {123456789, 10}};
    for (u32 i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) out[k++] = divmod_mix(pairs[i][0], pairs[i][1]);

    long long p = (long long)(i32)0x89ABCDEF * (long long)(i32)0x12345;
    out[k++] = (u32)p;
    out[k++] = (u32)(p >> 32);
    unsigned long long q = (unsigned long long)0xFEDCBA98u * 0x76543210u;
    out[k++] = (u32)q;
    out[k++] = (u32)(q >> 32);

    u32 x = 0x12345678u;
    for (int i = 0; i < 100; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s_counter += x & 0xFF;
    }
    out[k++] = x;
    out[k++] = s_counter;

    i16 h = -12345;
    i8 c = -100;
    out[k++] = (u32)(i32)h;
    out[k++] = (u32)(u16)h;
    out[k++] = (u32)(i32)c * 3u;
    out[k++] = (u32)(h >> 3);
    out[k++] = (u32)((u32)(i32)h >> 3);
    return k;
}
