/* Entry of the qemu runner: a MIPS Linux program without libc. It reserves
   the fixed, executable area the differential image is linked for and
   hands argc/argv to runner_main. */
        .set    noreorder
        .section .guestarea, "awx", @nobits
        .globl  guest_area
guest_area:
        .space  0x40000

        .text
        .globl  __start
        .ent    __start
__start:
        move    $a0, $sp
        addiu   $sp, $sp, -32
        jal     runner_main
        nop
        move    $a0, $v0
        li      $v0, 4001       /* exit */
        syscall
        nop
        .end    __start
