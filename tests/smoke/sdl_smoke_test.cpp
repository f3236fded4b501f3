// SDL3 as built into the project-local prefix: the right version is loaded at run time,
// the drivers the game relies on are compiled in, and the headless drivers work.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> driverNames(int (*count)(), const char* (*name)(int)) {
    std::vector<std::string> names;
    for (int i = 0; i < count(); ++i) names.emplace_back(name(i));
    return names;
}

struct SdlSession {
    explicit SdlSession(SDL_InitFlags flags) : ok(SDL_Init(flags)) {}
    ~SdlSession() { SDL_Quit(); }
    bool ok;
};

TEST(Sdl, LoadsThePrefixBuildOfVersion32) {
    const int runtime = SDL_GetVersion();
    EXPECT_EQ(SDL_VERSIONNUM_MAJOR(runtime), 3);
    EXPECT_EQ(SDL_VERSIONNUM_MINOR(runtime), 2);
    // Same library at run time as the headers compiled against, i.e. found through RPATH.
    EXPECT_EQ(runtime, SDL_VERSION);
}

TEST(Sdl, DriversAreCompiledIn) {
    const auto video = driverNames(SDL_GetNumVideoDrivers, SDL_GetVideoDriver);
    const auto audio = driverNames(SDL_GetNumAudioDrivers, SDL_GetAudioDriver);
    struct Case { const std::vector<std::string>* list; const char* driver; };
    for (const Case& c : {Case{&video, "x11"}, Case{&video, "dummy"}, Case{&video, "offscreen"},
                          Case{&audio, "alsa"}, Case{&audio, "pulseaudio"},
                          Case{&audio, "dummy"}}) {
        EXPECT_NE(std::find(c.list->begin(), c.list->end(), c.driver), c.list->end())
            << c.driver << " driver missing";
    }
}

TEST(Sdl, DummyVideoOpensAWindow) {
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy"));
    SdlSession sdl(SDL_INIT_VIDEO);
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");

    SDL_Window* window = SDL_CreateWindow("corvane smoke", 320, 240, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    int w = 0, h = 0;
    EXPECT_TRUE(SDL_GetWindowSize(window, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    SDL_DestroyWindow(window);
}

TEST(Sdl, DummyAudioAcceptsAStream) {
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy"));
    SdlSession sdl(SDL_INIT_AUDIO);
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

    const SDL_AudioSpec format{SDL_AUDIO_S16, 2, 44100};
    SDL_AudioStream* stream =
        SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format, nullptr, nullptr);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    const std::vector<Sint16> silence(2 * 441);
    EXPECT_TRUE(SDL_PutAudioStreamData(stream, silence.data(),
                                       static_cast<int>(silence.size() * sizeof(Sint16))));
    EXPECT_TRUE(SDL_ResumeAudioStreamDevice(stream));
    SDL_DestroyAudioStream(stream);
}

}  // namespace
