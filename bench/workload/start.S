# Entry of the interpreter benchmark's workload: clear .bss, set up a stack
# and run one pass (the benchmark calls bench_pass itself).
        .set    noreorder
        .set    noat

        .section .text.start, "ax", @progbits
        .globl  _start
        .ent    _start
_start:
        la      $t0, __bss_start
        la      $t1, __bss_end
        beq     $t0, $t1, 2f
        nop
1:      sw      $zero, 0($t0)
        addiu   $t0, $t0, 4
        bne     $t0, $t1, 1b
        nop
2:      la      $sp, __stack_top
        jal     bench_pass
        nop
3:      break   0
        b       3b
        nop
        .end    _start
