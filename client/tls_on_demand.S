// Entry points of the functions of the TLS library, so that the program does not load the
// library at start-up: each jumps to the address of the function in its slot, and while the slot
// is empty first asks plovet_tls_resolve (tls_on_demand.cc) to load the library and fill it. The
// arguments are in registers when an entry point is reached; the call of the resolver keeps every
// argument register. The symbols are hidden: the code of the program binds to them, the code of
// the library never does. (No apostrophes in this file: the preprocessor reads it as assembly.)

#define PLOVET_TLS_FN(name) PLOVET_TLS_ENTRY(name, __COUNTER__)
#define PLOVET_TLS_ENTRY(name, index)                 \
  .globl name;                                        \
  .hidden name;                                       \
  .type name, @function;                              \
  .p2align 4;                                         \
  name:                                               \
  movq plovet_tls_slots + 8 * index(%rip), %r11;      \
  testq %r11, %r11;                                   \
  jz 1f;                                              \
  jmp *%r11;                                          \
  1:                                                  \
  movl $index, %r11d;                                 \
  jmp plovet_tls_first_call;                          \
  .size name, . - name;

  .text

// %r11d holds the function's index. Saves the argument registers (integer, vector and %rax,
// which carries a variadic call's vector count), calls the resolver and jumps to the function.
  .p2align 4
  .type plovet_tls_first_call, @function
plovet_tls_first_call:
  pushq %rbp
  movq %rsp, %rbp
  pushq %rdi
  pushq %rsi
  pushq %rdx
  pushq %rcx
  pushq %r8
  pushq %r9
  pushq %rax
  pushq %r10
  subq $128, %rsp
  movdqu %xmm0, 0(%rsp)
  movdqu %xmm1, 16(%rsp)
  movdqu %xmm2, 32(%rsp)
  movdqu %xmm3, 48(%rsp)
  movdqu %xmm4, 64(%rsp)
  movdqu %xmm5, 80(%rsp)
  movdqu %xmm6, 96(%rsp)
  movdqu %xmm7, 112(%rsp)
  movl %r11d, %edi
  call plovet_tls_resolve
  movq %rax, %r11
  movdqu 0(%rsp), %xmm0
  movdqu 16(%rsp), %xmm1
  movdqu 32(%rsp), %xmm2
  movdqu 48(%rsp), %xmm3
  movdqu 64(%rsp), %xmm4
  movdqu 80(%rsp), %xmm5
  movdqu 96(%rsp), %xmm6
  movdqu 112(%rsp), %xmm7
  addq $128, %rsp
  popq %r10
  popq %rax
  popq %r9
  popq %r8
  popq %rcx
  popq %rdx
  popq %rsi
  popq %rdi
  popq %rbp
  jmp *%r11
  .size plovet_tls_first_call, . - plovet_tls_first_call

#include "client/tls_symbols.inc"

  .section .note.GNU-stack, "", @progbits
