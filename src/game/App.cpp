#include "game/App.h"

#include "database/SqLiteDataBase.h"

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "asset/login/Login.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Fonts.h"
#include "engine/Nodes2D.h"
#include "engine/Screen.h"
#include "engine/UiInput.h"
#include "engine/UiTextLog.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"
#include "game/Picture.h"
#include "util/ChangeScene.h"
#include "util/Toast.h"

namespace game {

namespace {
constexpr int kWindowW = 540;
constexpr int kWindowH = 960;
constexpr double kStep = 1.0 / 60.0;
constexpr float kFontSize = 20.f;

// A signal asking the program to end (Ctrl-C, a terminal closed, a service stop): the loop ends
// at the next frame and the game leaves as it does when its window is closed.
volatile std::sig_atomic_t g_stop_signal = 0;
extern "C" void on_stop_signal(int sig) { g_stop_signal = sig; }
void catch_stop_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Placeholder first screen.

namespace {
class PlaceholderScene : public eng::Screen {
public:
    PlaceholderScene() : eng::Screen("PlaceholderScene") {
        takes_input = false;
        auto* bg = make_child<eng::ColorRect>("bg", eng::Vec2{0, 0}, eng::Color::rgba8(38, 52, 74));
        bg->full_screen = true;
        auto* ground = make_child<eng::ColorRect>("ground", eng::Vec2{double(kWindowW), 220}, eng::Color::rgba8(64, 96, 56));
        ground->position = {0, kWindowH - 220.0};
        auto* title = make_child<eng::Label>("title", "heroidle");
        title->font_size = 40;
        title->align = eng::Align::Center;
        title->position = {kWindowW / 2.0, 90};
        walker_ = make_child<eng::ColorRect>("walker", eng::Vec2{40, 60}, eng::Color::rgba8(230, 190, 90));
        walker_->position = {0, kWindowH - 280.0};
    }
    void _process(double dt) override {
        walker_->position.x = std::fmod(walker_->position.x + 120 * dt, double(kWindowW));
    }

private:
    eng::ColorRect* walker_;
};
}  // namespace

std::unique_ptr<eng::Node> make_placeholder_scene(Game&) { return std::make_unique<PlaceholderScene>(); }

// ---------------------------------------------------------------------------------------------------

namespace {
Game::Options game_options(const AppOptions& o) {
    Game::Options g;
    g.user_data = o.user_data;  // before any store reads its file
    g.res_root = o.res_root;
    return g;
}
}  // namespace

App::App(AppOptions opt) : opt_(std::move(opt)), game_(std::make_unique<Game>(game_options(opt_))) {
    if (opt_.seed) game_->platform.random.seed(opt_.seed);
    if (opt_.clock >= 0) {
        game_->platform.clock.pin_unix_ms(opt_.clock * 1000);
        game_->platform.clock.pin_monotonic(0);
    }
}

void App::step_frame() {
    Game& g = *game_;
    g.tree.step(kStep);
    if (opt_.clock >= 0) {
        g.platform.clock.pin_unix_ms(opt_.clock * 1000 + std::llround(g.tree.time() * 1000));
        g.platform.clock.pin_monotonic(g.tree.time());
    }
}


void App::say(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%9.2f] ", game_->tree.time());
    log_.push_back(stamp + line);
    if (opt_.headless && !opt_.quiet) std::printf("%s\n", log_.back().c_str());
}

void App::start(const EntryFactory& entry) {
    Game& g = *game_;
    Toast* toast = Toast::install(g);
    ChangeScene::install(g.tree);
    eng::NodeRef toast_ref(toast);
    g.toast_shower = [this, toast_ref](const std::string& text) {
        if (auto* t = toast_ref.as<Toast>()) t->showToast(text);
        say("toast: " + text);
    };
    // What the stores told the player before there was a screen (a damaged settings file).
    const std::vector<std::string> earlier = g.toast_log;
    for (const auto& t : earlier) g.toast_shower(t);
    g.tree.on_scene_changed = [this](eng::Node* n) { say("scene: " + (n ? n->name() : std::string("(none)"))); };
    g.tree.audio().on_play = [this](const std::string& kind, const std::string& path) {
        if (kind == "music") say("music: " + path);
    };
    auto first = entry ? entry(g) : nullptr;
    if (!first) first = make_placeholder_scene(g);
    g.tree.change_scene_to(std::move(first));
    for (auto& t : opt_.test_toasts) g.toast(t);
}

int App::run(const EntryFactory& entry) {
    if (opt_.headless && game_->second_instance()) {
        // Never the same hero twice at once: the first game keeps the folder.
        std::fprintf(stderr, "heroidle: %s\n", game_->second_instance_message().c_str());
        return 2;
    }
    catch_stop_signals();
    return opt_.headless ? run_headless(entry) : run_window(entry);
}

void App::exit_game() {
    Game& g = *game_;
    if (g.tree.quitting()) return;  // the game left by itself (its quit button saved)
    if (g.tree.on_quit_request) g.tree.on_quit_request();
    else g.tree.quit();
}

void App::begin(const EntryFactory& entry) {
    Game& g = *game_;
    g.sqlite->on_save_problem = [](const std::string& text) { std::fprintf(stderr, "heroidle: %s\n", text.c_str()); };
    g.tree.set_trace([this](const std::string& group, const std::string& method, eng::Node*, const eng::Args&) {
        ++calls_[(group.empty() ? std::string("(direct)") : group) + "." + method];
    });
    char secs[32];
    std::snprintf(secs, sizeof secs, "%g", opt_.seconds);
    say(std::string("headless: ") + secs + " game seconds at 1/60 s, user data " +
        g.platform.paths.user_data().string());
    start(entry);
    began_ = true;
}

bool App::frame() {
    Game& g = *game_;
    if (g.tree.quitting() || g_stop_signal) return false;
    const auto t0 = std::chrono::steady_clock::now();
    step_frame();
    wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames_;
    // UI frames only while something waits on them (a script's press): plain headless play draws none.
    if (g.tree.ui_input().take_wanted()) headless_ui_frame();
    take_headless_shots();
    return !g.tree.quitting();
}

int App::leave() {
    Game& g = *game_;
    const bool by_game = g.tree.quitting();
    const int code = by_game ? g.tree.quit_code() : 0;
    const int sig = g_stop_signal;
    if (sig) say("signal " + std::to_string(sig) + ": leaving the game");
    exit_game();
    g.tree.set_trace(nullptr);
    // The final save did not reach the disk: the run did not end well, whatever else happened.
    const bool saved = g.sqlite->last_save_ok();
    uint64_t total = 0;
    for (auto& [k, n] : calls_) total += n;
    std::printf("played %.2f game seconds (%ld frames) in %.3f s; %zu toasts, %llu calls delivered%s\n",
                g.tree.time(), frames_, wall_, g.toast_log.size(), static_cast<unsigned long long>(total),
                by_game ? ", quit by the game" : "");
    std::vector<std::pair<uint64_t, std::string>> top;
    for (auto& [k, n] : calls_) top.push_back({n, k});
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 12; ++i)
        std::printf("  %10llu  %s\n", static_cast<unsigned long long>(top[i].first), top[i].second.c_str());
    if (summary_line) {
        const std::string line = summary_line(g);
        if (!line.empty()) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    if (!saved) {
        std::fprintf(stderr, "heroidle: 最后一次存档失败（%s），本次进度未能保存\n",
                     SqLiteDataBase::fault_text(g.sqlite->last_fault()));
        if (!sig && code == 0) return 1;
    }
    return sig ? 128 + sig : code;
}

int App::run_headless(const EntryFactory& entry) {
    begin(entry);
    const long frames = long(std::llround(opt_.seconds * 60.0));
    while (frames_ < frames && frame()) {
    }
    return leave();
}

// ---------------------------------------------------------------------------------------------------
// Window.

namespace {

// The CJK font (and a symbol font merged in) into the current ImGui context. The atlas bakes what the
// game ships (collected when it was built) and what the player's own data and the test flags hold;
// anything else is baked when first drawn. What the player should know about the font goes to stderr.
eng::GameFonts::Request font_request(const std::filesystem::path& user_data, const AppOptions& opt) {
    eng::GameFonts::Request req;
    req.size = kFontSize;
    req.font = opt.font;
    if (req.font.empty())
        if (const char* f = std::getenv("HEROIDLE_FONT")) req.font = f;
    eng::collect_player_codepoints(user_data, req.chars);
    for (auto& t : opt.test_toasts) eng::collect_codepoints(t, req.chars);
    req.large_text = Login::kGameTitle;
    req.large_scale = Login::kTitleScale;
    return req;
}

void tell_font_warnings(const eng::GameFonts& fonts) {
    for (const std::string& w : fonts.warnings()) std::fprintf(stderr, "heroidle: %s\n", w.c_str());
}

void load_fonts(Game& g, const AppOptions& opt, eng::GameFonts& fonts) {
    fonts.load(font_request(g.platform.paths.user_data(), opt));
    tell_font_warnings(fonts);
}

// The windows of a screenshot "x.png" are recorded in "x.txt".
std::string windows_record_path(const std::string& shot) {
    const size_t dot = shot.rfind('.');
    const size_t slash = shot.find_last_of('/');
    const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (ext ? shot.substr(0, dot) : shot) + ".txt";
}

// The name of the hero in play, which may have been made or renamed since the atlas was built.
std::string_view hero_name(Game& g) {
    if (!g.role || !g.role->role_data().is_object()) return {};
    auto it = g.role->role_data().find("role_name");
    return it != g.role->role_data().end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                                             : std::string_view();
}

}  // namespace

namespace {

// The ImGui look of the game's windows, the window's and the off-screen one's alike.
void style_imgui() {
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.f;
    ImGui::GetStyle().FrameRounding = 4.f;
}

int window_failure(const char* what) {
    std::fprintf(stderr, "heroidle: %s: %s\n", what, SDL_GetError());
    return 1;
}

// SDL's video and image systems, up while the window lives.
class SdlSystem {
public:
    SdlSystem() {
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
        if (ok_) IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SdlSystem() {
        if (!ok_) return;
        IMG_Quit();
        SDL_Quit();
    }
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

struct SdlDestroy {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDestroy>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDestroy>;

RendererPtr make_renderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return RendererPtr(r);
}

// The window's ImGui context, current while it lives.
class ImGuiContextOwner {
public:
    ImGuiContextOwner() {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        style_imgui();
    }
    ~ImGuiContextOwner() { ImGui::DestroyContext(); }
    ImGuiContextOwner(const ImGuiContextOwner&) = delete;
    ImGuiContextOwner& operator=(const ImGuiContextOwner&) = delete;
};

// ImGui's SDL input and renderer back ends on the current context.
class ImGuiBackends {
public:
    ImGuiBackends(SDL_Window* window, SDL_Renderer* renderer) {
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    ~ImGuiBackends() {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGuiBackends(const ImGuiBackends&) = delete;
    ImGuiBackends& operator=(const ImGuiBackends&) = delete;
};

// The tree draws on the canvas and plays sound while this lives (the sound from the first frame on,
// see open_audio); at the end its screens go first, before the canvas, the renderer and the ImGui
// context they draw with.
class TreeOnCanvas {
public:
    TreeOnCanvas(Game& g, eng::Canvas& canvas) : g_(g) { g_.tree.canvas = &canvas; }
    ~TreeOnCanvas() {
        g_.tree.canvas = nullptr;
        g_.tree.change_scene_to(nullptr);
        g_.tree.step(0);
        g_.tree.audio().close();
    }
    TreeOnCanvas(const TreeOnCanvas&) = delete;
    TreeOnCanvas& operator=(const TreeOnCanvas&) = delete;

private:
    Game& g_;
};

// Opened once the first frame is shown, for the first frame to come sooner: the mixer library loads
// then. Music asked for before starts now; a sound asked for before is not heard.
void open_audio(Game& g) {
    if (!g.tree.audio().open(g.platform.paths.res_root()))
        std::fprintf(stderr, "heroidle: no audio device; the game runs silent\n");
}

// Adds `also` to the tree's scene-change hook while it lives.
class AlsoOnSceneChange {
public:
    AlsoOnSceneChange(eng::SceneTree& tree, std::function<void(eng::Node*)> also)
        : tree_(tree), before_(tree.on_scene_changed) {
        tree.on_scene_changed = [before = before_, also = std::move(also)](eng::Node* n) {
            if (before) before(n);
            also(n);
        };
    }
    ~AlsoOnSceneChange() { tree_.on_scene_changed = before_; }
    AlsoOnSceneChange(const AlsoOnSceneChange&) = delete;
    AlsoOnSceneChange& operator=(const AlsoOnSceneChange&) = delete;

private:
    eng::SceneTree& tree_;
    std::function<void(eng::Node*)> before_;
};

}  // namespace

// The window's frame loop and what its test flags ask of it: the screenshots and their check.
class App::WindowLoop {
public:
    WindowLoop(App& app, SDL_Renderer* renderer, eng::GameFonts& fonts, eng::UiHost& ui)
        : app_(app), g_(*app.game_), opt_(app.opt_), renderer_(renderer), fonts_(fonts), ui_(ui) {
        fixed_ = opt_.frames >= 0;
        shot_frame_ = opt_.screenshot_frame;
        if (!opt_.screenshot.empty() && shot_frame_ < 0) shot_frame_ = fixed_ ? std::min(60, opt_.frames / 2) : 60;
        after_frame_ = shot_frame_ + 150;
    }

    int run() {
        last_ = SDL_GetPerformanceCounter();
        for (int frame = 0;; ++frame) {
            route_events();
            advance();
            if (g_stop_signal && !g_.tree.quitting()) {
                std::printf("signal %d: leaving the game\n", int(g_stop_signal));
                app_.exit_game();
            }
            if (g_.tree.quitting()) {
                code_ = g_stop_signal ? 128 + g_stop_signal : g_.tree.quit_code();
                break;
            }
            draw();
            take_shots(frame);
            SDL_RenderPresent(renderer_);
            if (frame == 0) open_audio(g_);
            if (!fixed_ && frame < 2) SDL_Delay(1);
            if (fixed_ && frame + 1 >= opt_.frames) {
                app_.exit_game();  // the run's last frame is a way out of the game like any other
                break;
            }
        }
        if (opt_.check_screenshot) check_shot();
        return code_;
    }

private:
    void route_events() {
        ImGuiIO& io = ImGui::GetIO();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            eng::InputEvent ie;
            bool deliver = false;
            switch (ev.type) {
                case SDL_QUIT:
                    if (g_.tree.on_quit_request) g_.tree.on_quit_request();
                    else g_.tree.quit();
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_.tree.on_focus_changed) g_.tree.on_focus_changed(false);
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && g_.tree.on_focus_changed) g_.tree.on_focus_changed(true);
                    break;
                case SDL_TEXTINPUT:
                    fonts_.want(ev.text.text);  // a typed character the atlas lacks
                    break;
                case SDL_TEXTEDITING:
                    fonts_.want(ev.edit.text);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (io.WantCaptureKeyboard) break;
                    ie.key = ev.key.keysym.sym;
                    ie.kind = ev.type == SDL_KEYUP ? eng::InputEvent::Kind::KeyUp
                              : (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
                                  ? eng::InputEvent::Kind::Back
                                  : eng::InputEvent::Kind::KeyDown;
                    deliver = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (io.WantCaptureMouse) break;
                    ie.kind = ev.type == SDL_MOUSEBUTTONDOWN ? eng::InputEvent::Kind::MouseDown : eng::InputEvent::Kind::MouseUp;
                    ie.button = ev.button.button;
                    ie.pos = {double(ev.button.x), double(ev.button.y)};
                    deliver = true;
                    break;
                default:
                    break;
            }
            if (deliver) ui_.route(ie);
        }
    }

    // Virtual time in fixed 1/60 s steps: one per frame for the test flags, else as real time passes.
    void advance() {
        const Uint64 now = SDL_GetPerformanceCounter();
        acc_ += std::min(0.25, double(now - last_) / double(SDL_GetPerformanceFrequency()));
        last_ = now;
        if (fixed_) {
            app_.step_frame();
            return;
        }
        // A screenshot asked for by a step shows the frame as that step left it: it is drawn
        // before the next step runs.
        for (int n = 0; acc_ >= kStep && n < 8 && g_.tree.screenshot_requests.empty(); ++n) {
            app_.step_frame();
            acc_ -= kStep;
        }
        acc_ = std::min(acc_, kStep);
    }

    void draw() {
        ImGuiIO& io = ImGui::GetIO();
        // Characters drawn last frame that the atlas lacked: baked now, the texture made again below.
        if (fonts_.rebuild_if_wanted()) ImGui_ImplSDLRenderer_DestroyFontsTexture();
        ImGui_ImplSDLRenderer_NewFrame();
        // Once the atlas is on the renderer, its pixels need not stay in memory as well.
        if (io.Fonts->TexPixelsAlpha8 || io.Fonts->TexPixelsRGBA32) io.Fonts->ClearTexData();
        ImGui_ImplSDL2_NewFrame();
        g_.tree.ui_input().feed(io, false);  // a scripted tap, over the real mouse
        ImGui::NewFrame();
        // A frame a step screenshots also records its windows, beside the picture.
        windows_.reset();
        if (!g_.tree.screenshot_requests.empty()) windows_.emplace();
        ui_.draw();
        ImGui::Render();
        if (g_.tree.canvas) g_.tree.canvas->leave_out_hidden_windows(*ImGui::GetDrawData());
        eng::Canvas::spread_fans(*ImGui::GetDrawData());
        eng::clear_window(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    }

    void take_shots(int frame) {
        if (frame == shot_frame_ && !opt_.screenshot.empty()) {
            Picture p;
            if (read_back(renderer_, &p) && save_png(p, opt_.screenshot)) {
                std::printf("screenshot: %s (%dx%d, frame %d)\n", opt_.screenshot.c_str(), p.w, p.h, frame);
                have_with_ = load_png(opt_.screenshot, &with_);  // what was written, read back
            } else {
                std::fprintf(stderr, "heroidle: screenshot failed: %s\n", SDL_GetError());
                code_ = 1;
            }
        }
        if (opt_.check_screenshot && frame == after_frame_) have_without_ = read_back(renderer_, &without_);
        for (const std::string& path : g_.tree.screenshot_requests) {
            Picture p;
            if (read_back(renderer_, &p) && save_png(p, path))
                std::printf("screenshot: %s (%dx%d, frame %d)\n", path.c_str(), p.w, p.h, frame);
            else
                std::fprintf(stderr, "heroidle: screenshot failed: %s\n", SDL_GetError());
            if (windows_) windows_->write(windows_record_path(path));
        }
        g_.tree.screenshot_requests.clear();
        windows_.reset();
    }

    // --check-screenshot: the first test toast is drawn on the picture and gone 150 frames later.
    void check_shot() {
        ImGuiIO& io = ImGui::GetIO();
        const std::string text = opt_.test_toasts.front();
        const std::vector<uint32_t> missing = fonts_.missing(text);
        ImFont* f = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
        const float w = f ? f->CalcTextSizeA(Toast::kFontSize, 1e9f, 0.f, text.c_str()).x : 0.f;
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        eng::Rect2 box = Toast().item_rect(0, {double(ow), double(oh)}, w);
        if (!have_with_ || !have_without_) {
            std::printf("check: screenshots taken: FAILED (run at least %d frames)\n", after_frame_ + 1);
            code_ = 1;
        } else if (!app_.check_screenshot) {
            std::printf("check: screenshot: FAILED (no checker in this program)\n");
            code_ = 1;
        } else if (!app_.check_screenshot(with_, without_, box, w, missing)) {
            code_ = 1;
        }
    }

    App& app_;
    Game& g_;
    const AppOptions& opt_;
    SDL_Renderer* renderer_;
    eng::GameFonts& fonts_;
    eng::UiHost& ui_;
    bool fixed_ = false;
    int shot_frame_ = -1, after_frame_ = -1;
    int code_ = 0;
    Picture with_, without_;
    bool have_with_ = false, have_without_ = false;
    double acc_ = 0;
    Uint64 last_ = 0;
    std::optional<eng::WindowRecorder> windows_;
};

// Each owner below undoes itself on the way out, in reverse order, whichever step failed.
int App::run_window(const EntryFactory& entry) {
    Game& g = *game_;
    // The atlas bakes on a worker while SDL, the window and the renderer start, which take the
    // longest of a launch; no ImGui context may exist until it is done (see GameFonts::bake).
    eng::GameFonts fonts;
    std::future<void> baking = std::async(std::launch::async, [&fonts, user_data = g.platform.paths.user_data(), this] {
        fonts.bake(font_request(user_data, opt_));
    });
    SdlSystem sdl;
    if (!sdl.ok()) return window_failure("cannot start the video system");
    WindowPtr window(SDL_CreateWindow("heroidle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                      SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) return window_failure("cannot open a window");
    RendererPtr renderer = make_renderer(window.get());
    if (!renderer) return window_failure("cannot create a renderer");
    baking.get();
    ImGuiContextOwner imgui;
    fonts.install();
    tell_font_warnings(fonts);
    ImGuiBackends backends(window.get(), renderer.get());
    eng::Canvas canvas(renderer.get(), g.platform.paths.res_root());
    TreeOnCanvas drawing(g, canvas);
    eng::UiHost ui(g.tree);
    start(entry);
    // A hero made or chosen in this run: its name goes into the atlas when the next screen shows.
    AlsoOnSceneChange atlas_names(g.tree, [&g, &fonts](eng::Node*) { fonts.want(hero_name(g)); });
    return WindowLoop(*this, renderer.get(), fonts, ui).run();
}

}  // namespace game

namespace game {

// A software renderer on a surface, with its own ImGui context and canvas: the frame a window would
// show, with no window and no display.
class App::Offscreen {
public:
    Offscreen(Game& g, const AppOptions& opt) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWindowW, kWindowH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) return;
        ImGuiContext* before = ImGui::GetCurrentContext();
        ctx_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx_);
        style_imgui();
        ImGui::GetIO().DisplaySize = ImVec2(float(kWindowW), float(kWindowH));
        load_fonts(g, opt, fonts_);
        ImGui_ImplSDLRenderer_Init(renderer_);
        canvas_ = std::make_unique<eng::Canvas>(renderer_, g.platform.paths.res_root());
        ImGui::SetCurrentContext(before);
    }
    ~Offscreen() {
        if (ctx_) {
            ImGuiContext* before = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(ctx_);
            canvas_.reset();
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui::DestroyContext(ctx_);
            ImGui::SetCurrentContext(before == ctx_ ? nullptr : before);
        }
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return ctx_ != nullptr; }

    // One UI frame as the window would run it, with its taps, drawing nothing: the views run and
    // answer presses, and the frame's widgets are noted.
    void input_frame(Game& g) {
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ctx_);
        g.tree.canvas = &no_drawing_;
        fonts_.want(hero_name(g));
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(kWindowW), float(kWindowH));
        io.DeltaTime = float(kStep);
        if (fonts_.rebuild_if_wanted()) ImGui_ImplSDLRenderer_DestroyFontsTexture();
        ImGui_ImplSDLRenderer_NewFrame();
        g.tree.ui_input().feed(io, true);
        ImGui::NewFrame();
        eng::UiHost(g.tree).draw();
        ImGui::EndFrame();
        g.tree.canvas = nullptr;
        ImGui::SetCurrentContext(before);
    }

    bool shot(Game& g, const std::string& path) {
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ctx_);
        g.tree.canvas = canvas_.get();
        fonts_.want(hero_name(g));
        // Two passes: windows that size themselves settle on the first.
        eng::WindowRecorder windows;
        for (int pass = 0; pass < 2; ++pass) {
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(float(kWindowW), float(kWindowH));
            io.DeltaTime = float(kStep);
            // The first pass wants what the atlas lacks; the second draws it.
            if (fonts_.rebuild_if_wanted()) ImGui_ImplSDLRenderer_DestroyFontsTexture();
            ImGui_ImplSDLRenderer_NewFrame();
            ImGui::NewFrame();
            windows.clear();
            eng::UiHost(g.tree).draw();
            ImGui::Render();
            if (g.tree.canvas) g.tree.canvas->leave_out_hidden_windows(*ImGui::GetDrawData());
            eng::Canvas::spread_fans(*ImGui::GetDrawData());
            eng::clear_window(renderer_);
            ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
            SDL_RenderPresent(renderer_);
        }
        g.tree.canvas = nullptr;
        ImGui::SetCurrentContext(before);
        Picture p;
        windows.write(windows_record_path(path));
        return read_back(renderer_, &p) && save_png(p, path);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* ctx_ = nullptr;
    std::unique_ptr<eng::Canvas> canvas_;
    eng::Canvas no_drawing_{nullptr, {}};  // input frames draw nothing
    eng::GameFonts fonts_;
};

void App::headless_ui_frame() {
    Game& g = *game_;
    if (!offscreen_) offscreen_ = std::make_unique<Offscreen>(g, opt_);
    if (offscreen_->ok()) offscreen_->input_frame(g);
}

void App::take_headless_shots() {
    Game& g = *game_;
    if (g.tree.screenshot_requests.empty()) return;
    if (!offscreen_) offscreen_ = std::make_unique<Offscreen>(g, opt_);
    for (const std::string& path : g.tree.screenshot_requests) {
        if (offscreen_->ok() && offscreen_->shot(g, path))
            std::printf("screenshot: %s (%dx%d, frame %ld)\n", path.c_str(), kWindowW, kWindowH, frames_);
        else
            std::fprintf(stderr, "heroidle: screenshot failed: %s\n", SDL_GetError());
    }
    g.tree.screenshot_requests.clear();
}

// The game (its screens) goes before the off-screen renderer it may have drawn with: members are
// destroyed in reverse order of declaration.
App::~App() = default;

}  // namespace game
