// The yardstick of the window launch benchmark: the least a game window of this size costs. It opens a
// 540 x 960 window with a renderer and an audio device the way the game does (falling back to SDL's
// dummy driver without a sound device), presents one cleared frame and leaves.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_window: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: cannot create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    auto open_audio = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_AudioDeviceID(0);
        SDL_AudioSpec want{}, got{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (!dev) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return dev;
    };
    SDL_AudioDeviceID audio = open_audio();
    if (!audio) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = open_audio();
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_SetRenderDrawColor(renderer, 24, 24, 30, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (audio) SDL_CloseAudioDevice(audio);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
