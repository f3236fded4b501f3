// Event drain and in-game menus until they are built: events are drained
// so the window stays responsive, and a close request stops the program;
// no hotkey is ever held, and no pause loop opens.
#include <SDL3/SDL.h>

#include "frontend/frontend_services.h"

int sdl_drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) return 1;
    return 0;
}
int menus_hotkey_down(int) { return 0; }
void savestate_menu_pause_loop() {}
void rewind_pause_loop() {}
