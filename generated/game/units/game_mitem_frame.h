// The frame of this group's fragments of the game unit "game_mitem" (the
// item action menu, the option handlers, the use and examine actions, the
// item-class use handlers and the combine action): the same frame
// parameters and short forms as the menu screen's first unit.
#pragma once
#include "game_menu_frame.h"
