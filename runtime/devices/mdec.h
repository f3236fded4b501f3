// MDEC movie decoder.
#pragma once
#include "runtime/core/types.h"

u32 mdec_read(u32 phys);
void mdec_write(u32 phys, u32 value);
