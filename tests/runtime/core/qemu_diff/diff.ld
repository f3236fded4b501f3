/* The differential routines: linked at one fixed address that both the
   interpreter (guest RAM, KUSEG) and qemu's user mode (a fixed mapping in
   the runner) can hold, so the same image runs unchanged in both. */
OUTPUT_ARCH(mips)
ENTRY(diff_main)
SECTIONS
{
  . = 0x00180000;
  .text : { *(.text.diff_entry) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) *(.sdata .sdata.*) }
  diff_image_end = .;
  .bss : { *(.bss .bss.*) *(.sbss .sbss.*) *(COMMON) }
  diff_bss_end = .;
  /DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.pdr) *(.comment) *(.gnu.attributes) *(.note*) *(.mdebug*) }
}
