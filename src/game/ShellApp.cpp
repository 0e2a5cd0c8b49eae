/*
 * Ties the login screen, the main scene and the window's requests together through one ShellHost
 * node. make_entry puts that node in the overlay, or in the root when there is no overlay, and the
 * lookup functions find it again by its name. The host checks every frame whether the main scene
 * has started and notes the starting figures once. play_summary then sets the live role data
 * against them.
 */
#include "game/ShellApp.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/GameEnv.h"
#include "asset/main/MainScene.h"
#include "asset/main/WalkEvent.h"
#include "asset/role/RoleCreate.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "platform/sdk/FakeTapTap.h"
#include "platform/sdk/TapTapPlugin.h"
#include "util/Json.h"

namespace shell {

namespace {
// Owns the shell for the whole run; lives in the layer that outlives scene changes. It also notes
// what the run played, for the summary.
class ShellHost : public eng::Node {
public:
    // The hero folders are listed before the login screen exists, so a hero missing from this set
    // later must have been created during the run.
    ShellHost(game::Game& g, const ShellArgs& args) : eng::Node("ShellHost"), shell(g) {
        shell.config.saving = args.saving;
        for (int64_t id : hero_folder_ids(g)) there_before_.insert(id);
    }
    Shell shell;
    PlayState state;

    void _process(double) override { update(); }
    // Notes the start of play; also called when asked, so that it is never a frame late.
    void update() {
        game::Game& g = shell.g;
        // Only the first start is recorded. Leaving the main scene and entering it again keeps the
        // hero, the time and the kill baseline of that first start.
        if (state.started_at >= 0) return;
        MainScene* m = playing_scene(g);
        if (!m) return;
        state.hero_id = m->hero_id();
        // With folders 3 and 5 present at launch, playing hero 8 counts as created and playing
        // hero 5 does not.
        state.created = !there_before_.count(state.hero_id);
        state.started_at = g.tree.time();
        state.kills_at_start = util::num(g.role->role_data()["ach"]["ach_count"], "kill_count");
    }

private:
    std::set<int64_t> there_before_;
};

// Looks in the same two layers that make_entry chooses from. Null means that make_entry has not
// run for this game.
ShellHost* host_of(game::Game& g) {
    for (eng::Node* layer : {g.tree.overlay(), g.tree.root()}) {
        if (!layer) continue;
        if (auto* h = dynamic_cast<ShellHost*>(layer->get_child("ShellHost"))) return h;
    }
    return nullptr;
}

MainScene* main_scene(game::Game& g) { return dynamic_cast<MainScene*>(g.tree.current_scene()); }
}  // namespace

Shell* shell_of(game::Game& g) {
    ShellHost* h = host_of(g);
    return h ? &h->shell : nullptr;
}

// The pointer leads into the host node, so it is valid only as long as that node lives.
const PlayState* play_state(game::Game& g) {
    ShellHost* h = host_of(g);
    if (h) h->update();
    return h ? &h->state : nullptr;
}

// Being the current scene is not enough: until started() holds, callers get null, and update()
// goes on waiting.
MainScene* playing_scene(game::Game& g) {
    MainScene* m = main_scene(g);
    return m && m->is_inside_tree() && m->started() ? m : nullptr;
}

// Null as soon as one link is missing. The column belongs to its node, so ask again after a scene
// change instead of keeping the pointer.
const BattleColumn* playing_column(game::Game& g) {
    MainScene* m = playing_scene(g);
    BattleColumnNode* c = m ? m->column_node() : nullptr;
    return c ? &c->column : nullptr;
}

// Still gives a line after the main scene has been left, since the recorded start remains; there
// is no column then, and the distance prints as 0.
std::string play_summary(game::Game& g) {
    const PlayState* st = play_state(g);
    if (!st || st->started_at < 0) return {};
    g.sqlite->wait_idle();
    const util::json& r = g.role->role_data();
    const BattleColumn* col = playing_column(g);
    const double kills = util::num(r["ach"]["ach_count"], "kill_count") - st->kills_at_start;
    const double distance = col && col->walk ? col->walk->walked : 0;
    // Time of the scene tree, not of the wall clock, so a headless run counts its virtual seconds.
    const double played = g.tree.time() - st->started_at;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "hero %lld%s: played %s game seconds, kills %s, level %s, gold %s, dims %s, distance %s, "
                  "map %s-%s, saves written %llu",
                  static_cast<long long>(st->hero_id), st->created ? " (created)" : "",
                  util::number_text(std::round(played * 100) / 100).c_str(), util::number_text(kills).c_str(),
                  util::number_text(util::num(r, "role_lv")).c_str(), util::number_text(util::num(r, "gold")).c_str(),
                  util::number_text(util::num(r, "dims")).c_str(),
                  util::number_text(std::round(distance * 100) / 100).c_str(),
                  util::number_text(util::num(g.maps->map_data(), "local_id")).c_str(),
                  util::number_text(util::num(g.maps->map_data(), "local_lv")).c_str(),
                  static_cast<unsigned long long>(g.sqlite->full_saves_written()));
    return buf;
}

// The callbacks set here capture g by reference, so g must outlive the tree and the shell that
// hold them.
std::unique_ptr<eng::Node> make_entry(game::Game& g, const ShellArgs& args) {
    eng::Node* layer = g.tree.overlay() ? g.tree.overlay() : g.tree.root();
    auto* host = static_cast<ShellHost*>(layer->add_child(std::make_unique<ShellHost>(g, args)));
    Shell& sh = host->shell;
    sh.on_quit = [&g] { g.tree.quit(0); };
    // Web pages open in the system's browser, only from a window and only web addresses.
    sh.on_open_url = [&g](const std::string& url) {
        // rfind with position 0 matches only at the start of the text, so an address further
        // inside does not count. The comparison is case-sensitive.
        const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
        if (g.tree.canvas && web) SDL_OpenURL(url.c_str());
    };
    g.tree.on_quit_request = [&g] {
        // Every way out of the game (the window closed, the headless run over, a signal) saves the
        // hero first.
        if (MainScene* m = main_scene(g)) m->on_close_request();
        g.tree.quit(0);
    };
    // Only losing the focus matters, and only while the main scene is current; a phone treats it
    // as a pause.
    g.tree.on_focus_changed = [&g](bool focused) {
        MainScene* m = main_scene(g);
        if (focused || !m) return;
        if (g.platform.is_phone())
            m->on_pause();  // sent to the background
        else
            m->on_focus_lost();
    };
    // Set up before the script and the login screen, so that both meet the fake plugin from the
    // start.
    if (args.fake_phone) {
        g.platform.set_os_name("Android");
        auto fake = std::make_shared<plat::FakeTapTap>();
        fake->auto_reply = true;
        g.taptap->bind(fake);
    }
    // An explicit script wins over args.play, which merely stands for the script "play".
    std::string script = args.script;
    if (script.empty() && args.play) script = "play";
    if (!script.empty()) {
        // The driver is called before Login is constructed, so it cannot press anything on that
        // screen during this call; it gets the host node to work from.
        if (args.run_script) args.run_script(sh, *host, g, script, args);
        else std::fprintf(stderr, "heroidle: no script driver in this program; \"%s\" not run\n", script.c_str());
    }
    return std::make_unique<Login>(sh);
}

}  // namespace shell
