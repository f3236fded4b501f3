// In-game dialogs: modal SDL message boxes (a button dialog, a one-button
// notice, the save-and-confirm step) and the display menu.
#pragma once
#include <string>
#include <vector>

extern int g_fullscreen;  // configured fullscreen mode: 0 windowed, 1 borderless, 2 exclusive

// The pressed button's index, or -1 when the box was closed or could not be shown.
int tessary_dialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
void tessary_notice(const std::string& message);
bool tessary_saved(bool announce);
void tessary_display_menu();

// Message boxes block: tests answer them through this seam (null restores SDL's boxes).
using DialogSeam = int (*)(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons);
void tessary_dialog_set_seam(DialogSeam seam);
