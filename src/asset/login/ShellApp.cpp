/*
 * Separates the shell's flags from the command line and connects the game tree to a Shell that
 * survives scene changes. make_entry puts a ShellHost in the overlay, or under the root when there
 * is none, installs the quit, web page and focus callbacks, and returns the Login scene to the
 * caller. With a script, a ShellDriver joins the host as its child and so plays on across scenes.
 */
#include "asset/login/ShellApp.h"

#include <SDL.h>

#include "asset/login/Login.h"
#include "asset/login/ShellDriver.h"
#include "asset/main/MainScene.h"
#include "engine/SceneTree.h"
#include "platform/sdk/FakeTapTap.h"
#include "platform/sdk/TapTapPlugin.h"

namespace shell {

ShellArgs take_shell_args(int argc, char** argv) {
    ShellArgs a;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        // A trailing --script without a value falls through to rest; otherwise the next argument
        // is consumed whole, even if it begins with dashes.
        if (s == "--script" && i + 1 < argc)
            a.script = argv[++i];
        else if (s == "--fake-phone")
            a.fake_phone = true;
        else
            a.rest.push_back(s);
    }
    return a;
}

namespace {
// Owns the shell for the whole run; lives in the layer that outlives scene changes.
class ShellHost : public eng::Node {
public:
    explicit ShellHost(game::Game& g) : eng::Node("ShellHost"), shell(g) {}
    Shell shell;
};

// Null while another scene, such as Login, is current, so the callbacks below then have nothing to
// save.
MainScene* main_scene(game::Game& g) { return dynamic_cast<MainScene*>(g.tree.current_scene()); }
}  // namespace

std::unique_ptr<eng::Node> make_entry(game::Game& g, const ShellArgs& args) {
    eng::Node* layer = g.tree.overlay() ? g.tree.overlay() : g.tree.root();
    auto* host = static_cast<ShellHost*>(layer->add_child(std::make_unique<ShellHost>(g)));
    Shell& sh = host->shell;
    sh.on_quit = [&g] { g.tree.quit(0); };
    // Web pages open in the system's browser, only from a window and only web addresses.
    sh.on_open_url = [&g](const std::string& url) {
        // Without a canvas the request goes no further than the list kept by Shell::open_url.
        const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
        if (g.tree.canvas && web) SDL_OpenURL(url.c_str());
    };
    g.tree.on_quit_request = [&g] {
        // Closing the window saves the hero first.
        if (MainScene* m = main_scene(g)) m->on_close_request();
        g.tree.quit(0);
    };
    g.tree.on_focus_changed = [&g](bool focused) {
        MainScene* m = main_scene(g);
        if (focused || !m) return;
        if (g.platform.is_phone())
            m->on_pause();  // sent to the background
        else
            m->on_focus_lost();
    };
    if (args.fake_phone) {
        g.platform.set_os_name("Android");
        auto fake = std::make_shared<plat::FakeTapTap>();
        fake->auto_reply = true;
        g.taptap->bind(fake);
    }
    if (!args.script.empty()) {
        auto* d = host->make_child<ShellDriver>(sh, args.script);
        d->screenshot = [&g](const std::string& path) { g.tree.screenshot_requests.push_back(path); };
    }
    return std::make_unique<Login>(sh);
}

}  // namespace shell
