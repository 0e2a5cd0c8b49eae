// The yardstick of the window frame benchmark: a 540 x 960 SDL window with a renderer and Dear ImGui
// (the game's backends) that draws one full screen a frame, a picture stretched over the window
// through ImGui's background list, and one small ImGui window, with the game's vsync flag, until it
// is asked to quit (SIGTERM or the window's close button).
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <csignal>
#include <cstdio>
#include <vector>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_stop(int) { g_stop = 1; }
}  // namespace

int main(int, char**) {
    std::signal(SIGTERM, on_stop);
    std::signal(SIGINT, on_stop);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_imgui_window: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);

    // A 480 x 270 gradient, the size of a background layer, stretched over the window.
    const int tw = 480, th = 270;
    std::vector<Uint32> px(size_t(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            px[size_t(y) * tw + x] = 0xff000000u | Uint32(90 + y * 100 / th) << 16 | Uint32(120 + x * 60 / tw) << 8 | 200u;
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_UpdateTexture(tex, nullptr, px.data(), tw * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

    while (!g_stop) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            if (ev.type == SDL_QUIT) g_stop = 1;
        }
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImVec2 s = ImGui::GetIO().DisplaySize;
        ImGui::GetBackgroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(tex), ImVec2(0, 0), s);
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("bare", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("frame %d", ImGui::GetFrameCount());
        ImGui::End();
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 24, 24, 30, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
