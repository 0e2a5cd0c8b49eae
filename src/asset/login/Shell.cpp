/*
 * Carries scene changes, quit requests and web page requests from the screens to the driver, and
 * converts between hero identifiers and folder names. Quit and web requests are recorded first and
 * then passed to a callback if one is installed, so the shell also runs without a driver.
 * hero_id_from_folder undoes hero_folder, and whole_id sends string identifiers through it so that
 * both accept the same digits.
 */
#include "asset/login/Shell.h"

#include <cmath>
#include <cstdlib>

#include "util/ChangeScene.h"

namespace shell {

ShellConfig ShellConfig::from_environment() {
    ShellConfig c;
    if (const char* t = std::getenv("HEROIDLE_TAPTAP_CLIENT_TOKEN"); t && *t) c.taptap_client_token = t;
    if (const char* t = std::getenv("HEROIDLE_TAPTAP_CLIENT_ID"); t && *t) c.taptap_client_id = t;
    return c;
}

Shell::Shell(game::Game& game, ShellConfig cfg) : g(game), config(std::move(cfg)) {}

eng::Node* Shell::change_scene(std::unique_ptr<eng::Node> scene, bool fade) {
    if (fade) {
        ++fades;
        // Through the fade layer when it is installed (the program does it); at once otherwise.
        if (ChangeScene* cs = ChangeScene::of(g.tree)) {
            cs->change_scene(std::move(scene));
            return nullptr;
        }
    }
    return g.tree.change_scene_to(std::move(scene));
}

void Shell::quit() {
    quit_requested = true;
    if (on_quit) on_quit();
}

void Shell::open_url(const std::string& url) {
    opened_urls.push_back(url);
    if (on_open_url) on_open_url(url);
}

std::string hero_folder(int64_t id) { return "v1role_" + std::to_string(id); }

std::optional<int64_t> hero_id_from_folder(const std::string& name) {
    static const std::string prefix = "v1role_";
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    std::string digits = name.substr(prefix.size());
    // Eighteen digits stay below the int64_t limit of about 9.22e18, so stoll cannot overflow.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(digits);
}

std::optional<int64_t> whole_id(const json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Checked before the cast, because converting a double outside the int64_t range is
        // undefined. A fraction is dropped: 12.7 gives 12.
        if (!std::isfinite(d) || d < 0 || d > 9.0e18) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (v.is_string()) return hero_id_from_folder("v1role_" + v.get<std::string>());
    return std::nullopt;
}

}  // namespace shell
