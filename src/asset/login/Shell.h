#pragma once
// What every screen of the shell shares: the game context, the build's settings, the current
// scene and the requests that only the driver (window or headless) can carry out.
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Screen.h"
#include "game/Game.h"

namespace shell {

using json = nlohmann::ordered_json;

// Settings of the build. The client token is a credential: it can be overridden from the
// environment (HEROIDLE_TAPTAP_CLIENT_TOKEN) and is never logged.
struct ShellConfig {
    std::string version = "1.0.0";
    std::string taptap_client_id = "hidle0client0id000";                          // 18 characters
    std::string taptap_client_token = "hidle0client0token0000000000000000000000";  // 40 characters
    std::string terms_url = "https://example.com/heroidle/privacy";
    double autosave_seconds = 60.0;
    bool saving = true;  // false: the main scene never opens the hero for saving (a trial run)
    static ShellConfig from_environment();
};

class Shell {
public:
    explicit Shell(game::Game& g, ShellConfig cfg = ShellConfig::from_environment());
    game::Game& g;
    ShellConfig config;

    // Replaces the current scene (the toast layer and other root children stay). The old scene
    // is freed at the end of the frame. `fade` goes through the scene-change cover, and the new
    // scene arrives (null is returned) once the old one is covered.
    eng::Node* change_scene(std::unique_ptr<eng::Node> scene, bool fade = false);
    template <class T, class... A>
    T* change_to(bool fade, A&&... a) {
        return static_cast<T*>(change_scene(std::make_unique<T>(*this, std::forward<A>(a)...), fade));
    }
    eng::Node* current_scene() const { return g.tree.current_scene(); }
    int fades = 0;  // scene changes made with the cover

    // Quit the game (the driver installs it; recorded for tests either way).
    void quit();
    bool quit_requested = false;
    std::function<void()> on_quit;
    // Opens a web page in the system's browser.
    void open_url(const std::string& url);
    std::function<void(const std::string&)> on_open_url;
    std::vector<std::string> opened_urls;
};

// The hero folders of the user data directory, as the save slots list them.
std::string hero_folder(int64_t id);
// Whole-number hero identifier of a folder name "v1role_<digits>"; nullopt for anything else.
std::optional<int64_t> hero_id_from_folder(const std::string& name);
// A record's identifier as a whole number (it comes back from JSON as a real).
std::optional<int64_t> whole_id(const json& v);

}  // namespace shell
