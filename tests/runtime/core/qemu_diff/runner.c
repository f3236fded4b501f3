/* Runs the differential image under qemu's MIPS user mode:
     runner IMAGE ENTRY RESULTS WORDS      (addresses and count in hex)
   IMAGE is loaded at the start of guest_area (the address the image is
   linked for), ENTRY is called as a function, then the WORDS result words
   at RESULTS are printed, one 8-digit hex word per line. No libc: only the
   Linux system calls open, read, write and exit. */
typedef unsigned int u32;

extern unsigned char guest_area[];
enum { GUEST_AREA_SIZE = 0x40000 };
enum { SYS_READ = 4003, SYS_WRITE = 4004, SYS_OPEN = 4005, SYS_CLOSE = 4006 };

static long sys3(long n, long a, long b, long c) {
    register long v0 __asm__("$2") = n;
    register long a0 __asm__("$4") = a;
    register long a1 __asm__("$5") = b;
    register long a2 __asm__("$6") = c;
    register long a3 __asm__("$7");
    __asm__ volatile("syscall"
                     : "+r"(v0), "=r"(a3)
                     : "r"(a0), "r"(a1), "r"(a2)
                     : "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
                       "memory");
    return a3 ? -v0 : v0;
}

static void say(const char* s) {
    long n = 0;
    while (s[n]) ++n;
    sys3(SYS_WRITE, 2, (long)s, n);
}

static int parse_hex(const char* s, u32* out) {
    u32 v = 0;
    if (!*s) return 0;
    for (; *s; ++s) {
        char c = *s;
        u32 d;
        if (c >= '0' && c <= '9') d = (u32)(c - '0');
        else if (c >= 'a' && c <= 'f') d = (u32)(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = (u32)(c - 'A' + 10);
        else return 0;
        v = (v << 4) | d;
    }
    *out = v;
    return 1;
}

int runner_main(long* stack) {
    long argc = stack[0];
    char** argv = (char**)(stack + 1);
    u32 entry, results, words;
    if (argc != 5 || !parse_hex(argv[2], &entry) || !parse_hex(argv[3], &results) || !parse_hex(argv[4], &words)) {
        say("usage: runner IMAGE ENTRY RESULTS WORDS (hex)\n");
        return 2;
    }
    u32 base = (u32)guest_area;
    if (results < base || words > GUEST_AREA_SIZE / 4 || results - base > GUEST_AREA_SIZE - words * 4) {
        say("runner: results outside the guest area\n");
        return 2;
    }
    long fd = sys3(SYS_OPEN, (long)argv[1], 0, 0);
    if (fd < 0) {
        say("runner: cannot open the image\n");
        return 3;
    }
    long total = 0;
    for (;;) {
        long n = sys3(SYS_READ, fd, (long)(guest_area + total), GUEST_AREA_SIZE - total);
        if (n < 0) {
            say("runner: read failed\n");
            return 3;
        }
        if (n == 0) break;
        total += n;
        if (total == GUEST_AREA_SIZE) break;
    }
    sys3(SYS_CLOSE, fd, 0, 0);

    ((void (*)(void))entry)();

    static const char digits[] = "0123456789abcdef";
    char line[9];
    line[8] = '\n';
    const u32* w = (const u32*)results;
    for (u32 i = 0; i < words; ++i) {
        for (int k = 0; k < 8; ++k) line[k] = digits[(w[i] >> (28 - 4 * k)) & 15u];
        sys3(SYS_WRITE, 1, (long)line, 9);
    }
    return 0;
}
