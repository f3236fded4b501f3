// The open-file dialog of the disc and BIOS pickers, through SDL3's file
// dialog. SDL answers on its own schedule: the events are pumped until the
// answer arrives. Headless and hidden-window runs never get here
// (pick_runtime_file refuses first).
#include "app/file_dialog.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <string>
#include <vector>

namespace {
struct DialogAnswer {
    std::atomic<int> done{0};
    bool picked = false;
    std::string path;
};

void SDLCALL on_answer(void* user, const char* const* files, int) {
    auto* a = static_cast<DialogAnswer*>(user);
    if (files && files[0]) {
        a->picked = true;
        a->path = files[0];
    }
    a->done.store(1);
}

HostFileDialogFn s_dialog_override = nullptr;
}  // namespace

void host_file_dialog_set_override(HostFileDialogFn fn) { s_dialog_override = fn; }

bool host_open_file_dialog(const std::string& title, const std::vector<HostFileFilter>& filters, std::string& out) {
    if (s_dialog_override) return s_dialog_override(title, filters, out);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
    std::vector<SDL_DialogFileFilter> f;
    for (const HostFileFilter& x : filters) f.push_back(SDL_DialogFileFilter{x.name.c_str(), x.pattern.c_str()});
    DialogAnswer answer;
    SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title.c_str());
    SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, f.data());
    SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, static_cast<Sint64>(f.size()));
    SDL_ShowFileDialogWithProperties(SDL_FILEDIALOG_OPENFILE, on_answer, &answer, props);
    while (!answer.done.load()) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_DestroyProperties(props);
    if (!answer.picked) return false;
    out = answer.path;
    return true;
}
