// GTE coprocessor operations used by compiled code and the interpreter.
#pragma once
#include "runtime/core/cpu_state.h"

void gte_execute(CPUState* cpu, u32 command);
u32 gte_read_data(CPUState* cpu, u32 reg);
u32 gte_read_ctrl(CPUState* cpu, u32 reg);
void gte_write_data(CPUState* cpu, u32 reg, u32 value);
void gte_write_ctrl(CPUState* cpu, u32 reg, u32 value);
void gte_precision_store_word(u32 addr, u32 reg);
