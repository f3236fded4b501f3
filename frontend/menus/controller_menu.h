// The in-game controller menu (F8): device, pad mode, deadzone and button
// mapping of the two player slots, written to "tessary-port.ini".
#pragma once
#include <string>

void tessary_controller_menu();
// The capture step of "Map buttons": the SDL name of the first button
// pressed (or axis moved past 18,000, with its sign) after everything was
// released, or "" when cancelled, timed out or the gamepad went away.
std::string controller_menu_capture(int slot, const std::string& input);
