/* Differential test routines (MIPS I, little-endian). diff_main runs every
   case and writes each result word into diff_results..diff_results_end;
   the host test runs this image in the interpreter and under qemu and
   compares the two areas word by word.

   Rules that keep the two runs comparable:
   - no loaded value is used by the instruction right after its load (qemu
     does not model load delay slots);
   - no ADD/ADDI/SUB that overflows and no division by zero or of
     0x80000000 by -1 (those follow the console's rules, tested elsewhere);
   - only addresses inside this image (linked at a fixed address). */
        .set    noreorder

        .section .text.diff_entry, "ax", @progbits
        .globl  diff_main
        .ent    diff_main
diff_main:
        addiu   $sp, $sp, -48
        sw      $ra, 44($sp)
        sw      $fp, 40($sp)
        sw      $s7, 36($sp)
        sw      $s6, 32($sp)
        sw      $s5, 28($sp)
        sw      $s4, 24($sp)
        sw      $s3, 20($sp)
        sw      $s2, 16($sp)
        sw      $s1, 12($sp)
        sw      $s0, 8($sp)

        la      $s0, diff_results

/* ---- register ALU, shifts by register, MULT/DIV and branches, for every
        pair of operands (22 words per pair) ---- */
        la      $s1, diff_operands
        li      $s4, 32
        move    $s2, $zero
pair_i:
        addu    $t8, $s1, $s2
        lw      $t0, 0($t8)
        move    $s3, $zero
pair_j:
        addu    $t9, $s1, $s3
        lw      $t1, 0($t9)
        nop
        addu    $t2, $t0, $t1
        sw      $t2, 0($s0)
        subu    $t2, $t0, $t1
        sw      $t2, 4($s0)
        and     $t2, $t0, $t1
        sw      $t2, 8($s0)
        or      $t2, $t0, $t1
        sw      $t2, 12($s0)
        xor     $t2, $t0, $t1
        sw      $t2, 16($s0)
        nor     $t2, $t0, $t1
        sw      $t2, 20($s0)
        slt     $t2, $t0, $t1
        sw      $t2, 24($s0)
        sltu    $t2, $t0, $t1
        sw      $t2, 28($s0)
        sllv    $t2, $t0, $t1
        sw      $t2, 32($s0)
        srlv    $t2, $t0, $t1
        sw      $t2, 36($s0)
        srav    $t2, $t0, $t1
        sw      $t2, 40($s0)
        mult    $t0, $t1
        mflo    $t2
        mfhi    $t3
        sw      $t2, 44($s0)
        sw      $t3, 48($s0)
        multu   $t0, $t1
        mflo    $t2
        mfhi    $t3
        sw      $t2, 52($s0)
        sw      $t3, 56($s0)

        /* DIV and DIVU unless the divisor is 0 or the pair is INT_MIN / -1. */
        li      $t2, 0xDEADDEAD
        move    $t3, $t2
        move    $t4, $t2
        move    $t5, $t2
        beq     $t1, $zero, div_done
        nop
        addiu   $t8, $zero, -1
        bne     $t1, $t8, div_go
        nop
        lui     $t8, 0x8000
        beq     $t0, $t8, div_done
        nop
div_go:
        div     $zero, $t0, $t1
        mflo    $t2
        mfhi    $t3
        divu    $zero, $t0, $t1
        mflo    $t4
        mfhi    $t5
div_done:
        sw      $t2, 60($s0)
        sw      $t3, 64($s0)
        sw      $t4, 68($s0)
        sw      $t5, 72($s0)

        /* Branches: a bit of t6 is set when its branch falls through; every
           delay slot adds 1 to t7; the two linking branches record r31. */
        move    $t6, $zero
        move    $t7, $zero
        beq     $t0, $t1, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x01
1:      bne     $t0, $t1, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x02
1:      blez    $t0, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x04
1:      bgtz    $t0, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x08
1:      bltz    $t0, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x10
1:      bgez    $t0, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x20
1:      move    $ra, $zero
        bltzal  $t1, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x40
1:      sw      $ra, 80($s0)
        move    $ra, $zero
        bgezal  $t1, 1f
        addiu   $t7, $t7, 1
        ori     $t6, $t6, 0x80
1:      sw      $ra, 84($s0)
        sll     $t7, $t7, 16
        or      $t6, $t6, $t7
        sw      $t6, 76($s0)

        addiu   $s0, $s0, 88
        addiu   $s3, $s3, 4
        bne     $s3, $s4, pair_j
        nop

/* ---- immediate forms and shifts by constant for operand i (20 words) ---- */
        addiu   $t2, $t0, 0x7FFF
        sw      $t2, 0($s0)
        addiu   $t2, $t0, -0x8000
        sw      $t2, 4($s0)
        slti    $t2, $t0, -1
        sw      $t2, 8($s0)
        slti    $t2, $t0, 0x100
        sw      $t2, 12($s0)
        sltiu   $t2, $t0, -1
        sw      $t2, 16($s0)
        sltiu   $t2, $t0, 5
        sw      $t2, 20($s0)
        andi    $t2, $t0, 0xF0F0
        sw      $t2, 24($s0)
        ori     $t2, $t0, 0x8001
        sw      $t2, 28($s0)
        xori    $t2, $t0, 0xFFFF
        sw      $t2, 32($s0)
        sll     $t2, $t0, 0
        sw      $t2, 36($s0)
        sll     $t2, $t0, 1
        sw      $t2, 40($s0)
        sll     $t2, $t0, 15
        sw      $t2, 44($s0)
        sll     $t2, $t0, 31
        sw      $t2, 48($s0)
        srl     $t2, $t0, 1
        sw      $t2, 52($s0)
        srl     $t2, $t0, 15
        sw      $t2, 56($s0)
        srl     $t2, $t0, 31
        sw      $t2, 60($s0)
        sra     $t2, $t0, 1
        sw      $t2, 64($s0)
        sra     $t2, $t0, 15
        sw      $t2, 68($s0)
        sra     $t2, $t0, 31
        sw      $t2, 72($s0)
        lui     $t2, 0xFEDC
        sw      $t2, 76($s0)
        addiu   $s0, $s0, 80

        addiu   $s2, $s2, 4
        bne     $s2, $s4, pair_i
        nop

/* ---- ADD, ADDI, SUB that do not overflow ---- */
        li      $t0, 0x40000000
        li      $t1, 0x3FFFFFFF
        add     $t2, $t0, $t1
        sw      $t2, 0($s0)
        sub     $t2, $t1, $t0
        sw      $t2, 4($s0)
        addi    $t2, $t0, -5
        sw      $t2, 8($s0)
        addi    $t2, $t1, 0x7FFF
        sw      $t2, 12($s0)
        addiu   $s0, $s0, 16

/* ---- loads ---- */
        la      $s5, diff_buf
        .irp    off, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        lb      $t2, \off($s5)
        lbu     $t3, \off($s5)
        sw      $t2, 0($s0)
        sw      $t3, 4($s0)
        addiu   $s0, $s0, 8
        .endr
        .irp    off, 0,2,4,6,8,10,12,14
        lh      $t2, \off($s5)
        lhu     $t3, \off($s5)
        sw      $t2, 0($s0)
        sw      $t3, 4($s0)
        addiu   $s0, $s0, 8
        .endr
        .irp    off, 0,4,8,12
        lw      $t2, \off($s5)
        nop
        sw      $t2, 0($s0)
        addiu   $s0, $s0, 4
        .endr
        /* LWL and LWR alone merge into the register's old value. */
        .irp    off, 4,5,6,7,8,9,10,11
        li      $t2, 0xA5C3E1F0
        lwl     $t2, \off($s5)
        li      $t3, 0x0F1E2D3C
        lwr     $t3, \off($s5)
        nop
        sw      $t2, 0($s0)
        sw      $t3, 4($s0)
        addiu   $s0, $s0, 8
        .endr
        /* The unaligned-load pair. */
        .irp    off, 0,1,2,3,4,5,6,7
        lwl     $t2, \off+3($s5)
        lwr     $t2, \off($s5)
        nop
        sw      $t2, 0($s0)
        addiu   $s0, $s0, 4
        .endr

/* ---- stores into the prepared areas ---- */
        li      $s6, 0x40302010
        la      $s5, diff_st_sb
        .irp    off, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        addiu   $t0, $s6, \off
        sb      $t0, \off($s5)
        .endr
        la      $s5, diff_st_sh
        .irp    off, 0,2,4,6,8,10,12,14
        addiu   $t0, $s6, 0x7070 + \off
        sh      $t0, \off($s5)
        .endr
        la      $s5, diff_st_sw
        .irp    off, 0,4,8,12
        addiu   $t0, $s6, \off
        sw      $t0, \off($s5)
        .endr
        li      $t0, 0x8899AABB
        la      $s5, diff_st_swl
        .irp    off, 0,5,10,15,16,21,26,31      /* word k, byte k & 3 */
        swl     $t0, \off($s5)
        .endr
        la      $s5, diff_st_swr
        .irp    off, 0,5,10,15,16,21,26,31
        swr     $t0, \off($s5)
        .endr
        /* The unaligned-store pair at offsets 1, 2, 3 of three 8-byte areas. */
        la      $s5, diff_st_pair
        li      $t0, 0xC1C2C3C4
        swl     $t0, 1+3($s5)
        swr     $t0, 1($s5)
        li      $t0, 0xD1D2D3D4
        swl     $t0, 8+2+3($s5)
        swr     $t0, 8+2($s5)
        li      $t0, 0xE1E2E3E4
        swl     $t0, 16+3+3($s5)
        swr     $t0, 16+3($s5)

/* ---- jumps, calls and links ---- */
        move    $t7, $zero
        jal     diff_sub
        addiu   $t7, $t7, 1
        sw      $v0, 0($s0)
        la      $t9, diff_sub
        jalr    $t9
        addiu   $t7, $t7, 1
        sw      $v0, 4($s0)
        la      $t9, diff_sub_s7
        jalr    $s7, $t9
        addiu   $t7, $t7, 1
        sw      $v0, 8($s0)
        j       2f
        addiu   $t7, $t7, 1
        addiu   $t7, $t7, 100
2:      la      $t9, 3f
        jr      $t9
        addiu   $t7, $t7, 1
        addiu   $t7, $t7, 1000
3:      bltzal  $zero, 4f
        addiu   $t7, $t7, 1
4:      sw      $ra, 12($s0)
        sw      $t7, 16($s0)
        addiu   $s0, $s0, 20

/* ---- compiled C ---- */
        la      $a0, diff_c_out
        jal     diff_c_main
        nop
        sw      $v0, 0($s0)

        lw      $s0, 8($sp)
        lw      $s1, 12($sp)
        lw      $s2, 16($sp)
        lw      $s3, 20($sp)
        lw      $s4, 24($sp)
        lw      $s5, 28($sp)
        lw      $s6, 32($sp)
        lw      $s7, 36($sp)
        lw      $fp, 40($sp)
        lw      $ra, 44($sp)
        addiu   $sp, $sp, 48
        jr      $ra
        nop
        .end    diff_main

        .text
        .globl  diff_sub
        .ent    diff_sub
diff_sub:
        jr      $ra
        move    $v0, $ra
        .end    diff_sub

        .globl  diff_sub_s7
        .ent    diff_sub_s7
diff_sub_s7:
        jr      $s7
        move    $v0, $s7
        .end    diff_sub_s7

        .data
        .align  2
diff_operands:
        .word   0x00000000, 0x00000001, 0xFFFFFFFF, 0x7FFFFFFF
        .word   0x80000000, 0x12345678, 0xFFFF8000, 0x0000801F
diff_buf:
        .byte   0x00, 0x81, 0x7F, 0xFE, 0x12, 0x93, 0x45, 0xB6
        .byte   0x80, 0x01, 0xFF, 0x70, 0xC3, 0x3C, 0xA5, 0x5A
        .byte   0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88

        .align  4
        .globl  diff_results
diff_results:
        .space  64 * 88 + 8 * 80 + 16       /* ALU pairs, immediates, ADD/SUB */
        .space  16 * 8 + 8 * 8 + 4 * 4 + 8 * 8 + 8 * 4   /* loads */
        .space  20                          /* links */
        .globl  diff_c_ret
diff_c_ret:
        .space  4                           /* words the C part wrote */
diff_st_sb:
        .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A
diff_st_sh:
        .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A
diff_st_sw:
        .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A
diff_st_swl:
        .word   0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF
        .word   0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF
diff_st_swr:
        .word   0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF
        .word   0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF
diff_st_pair:
        .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A
        .word   0x5A5A5A5A, 0x5A5A5A5A
        .globl  diff_c_out
diff_c_out:
        .space  4 * 96
        .globl  diff_results_end
diff_results_end:
