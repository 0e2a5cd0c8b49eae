#pragma once
// A tour of the game's screens as a finger makes it: every press is a tap at a button the frame
// drew, through ImGui's input. Heroes at three stages of play (new, one game hour, ten game hours)
// are played headless on virtual time, seeded, once per build tree and copied for each test.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HeadlessPlay.h"
#include "database/StoreTestAccess.h"
#include "game/ShellApp.h"
#include "asset/main/GameEnv.h"
#include "asset/main/MainScene.h"
#include "asset/main/WalkEvent.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "engine/UiInput.h"
#include "game/Game.h"
#include "platform/BuildPaths.h"
#include "game/ScriptedRun.h"
#include "util/Json.h"
#include "util/Utils.h"

namespace tour {

constexpr int64_t kClock = 1'800'000'000;
constexpr uint64_t kSeed = 11;

inline fs::path res_root() { return fs::path(buildpaths::source_dir()) / "res"; }

// A hero folder (the whole user data folder) played for `hours` game hours from a new device, made
// once per build tree: the first test that needs it plays it under a lock, the others wait for it.
inline fs::path stage_folder(int hours) {
    const fs::path root = fs::path(buildpaths::binary()).parent_path() / "tour_heroes";
    fs::create_directories(root);
    const fs::path done = root / ("hours_" + std::to_string(hours));
    const std::string lock_path = (root / ("hours_" + std::to_string(hours) + ".lock")).string();
    const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd >= 0) flock(fd, LOCK_EX);
    if (!fs::exists(done / "ready")) {
        const fs::path work = root / ("hours_" + std::to_string(hours) + ".part");
        std::error_code ec;
        fs::remove_all(work, ec);
        fs::create_directories(work);
        {
            game::AppOptions o;
            o.headless = true;
            o.quiet = true;
            o.user_data = work.string();
            o.res_root = res_root().string();
            o.seed = kSeed;
            o.clock = kClock;
            game::App app(o);
            headless_play::enter_play(app);
            for (long i = 0; i < long(hours) * 3600 * 60; ++i)
                if (!app.frame()) break;
            app.leave();
        }
        std::ofstream(work / "ready") << "played " << hours << " game hours\n";
        fs::remove_all(done, ec);
        fs::rename(work, done);
    }
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
    }
    return done;
}

struct Stage {
    const char* name;
    int hours;  // 0: a new hero, created on the creation screen
};

// The game on a copy of a stage's hero, entered and past its first-run questions.
struct HeroRun {
    TempFolder dir;
    std::unique_ptr<ScriptedRun> r;
    // `away`: game seconds the device clock stands later than where the stage's play ended.
    explicit HeroRun(const Stage& st, const std::string& script = "play;close=tip;new_player", int64_t away = 0) {
        if (st.hours > 0) {
            fs::copy(stage_folder(st.hours), dir.user(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::remove(dir.user() / "ready");
        }
        // The clock where the stage's play ended: no time away to pay for.
        r = std::make_unique<ScriptedRun>(dir.user(), script, kClock + int64_t(st.hours) * 3600 + away);
    }
    game::Game& g() { return *r->g; }
    eng::UiInput& ui() { return r->g->tree.ui_input(); }
    MainScene* main() { return r->main(); }
    // One frame with its UI frame.
    void frame() {
        ui().want_frames();
        r->app->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void tap(const eng::UiItem& it) {
        ui().tap(it.centre());
        for (int i = 0; i < 10 && ui().tapping(); ++i) frame();
        frames(3);
    }
    std::set<std::string> titles() {
        std::set<std::string> out;
        for (const auto& w : ui().windows()) out.insert(w.title);
        return out;
    }
    // Every window lies within the 540 px wide window.
    void expect_fits(const std::string& when) {
        for (const auto& w : ui().windows()) {
            EXPECT_GE(w.rect.pos.x, -0.5) << w.title << " starts left of the window, " << when;
            EXPECT_LE(w.rect.pos.x + w.rect.size.x, 540.5) << w.title << " reaches past 540 px, " << when;
        }
    }
    // The front-most window that is not in `known`, or "".
    std::string newest(const std::set<std::string>& known) {
        const auto& ws = ui().windows();
        for (size_t k = ws.size(); k-- > 0;)
            if (!known.count(ws[k].title)) return ws[k].title;
        return {};
    }
    // The button that closes a window: the first of the usual words that a finger can press in it.
    static const std::vector<std::string>& close_words() {
        static const std::vector<std::string> w = {"关闭", "返回", "确定", "我知道了", "知道了", "继续",
                                                   "全部收下", "收下", "取消", "离开", "结束训练", "同意",
                                                   "新玩家"};
        return w;
    }
    const eng::UiItem* close_of(const std::string& window) {
        for (const std::string& w : close_words())
            for (const eng::UiItem* it : ui().find_all(window + "/" + w))
                if (it->reachable()) return it;
        return nullptr;
    }
    // Closes every window that opened over `known` by its own button; a window without one fails.
    void close_new(const std::set<std::string>& known, const std::string& when) {
        for (int n = 0; n < 8; ++n) {
            // Front-most first; a window drawn inside another (an event's screen in its dialog)
            // closes with the one under it.
            std::vector<std::string> fresh;
            const auto& ws = ui().windows();
            for (size_t k = ws.size(); k-- > 0;)
                if (!known.count(ws[k].title)) fresh.push_back(ws[k].title);
            if (fresh.empty()) return;
            const eng::UiItem* c = nullptr;
            for (size_t k = 0; k < fresh.size() && !c; ++k) c = close_of(fresh[k]);
            if (!c) {
                ADD_FAILURE() << "\"" << fresh.front() << "\" opened " << when << " and shows no button that closes it";
                return;
            }
            tap(*c);
            frames(2);
        }
    }
    // The popups entering play may bring (the first-run tip, the difficulty notice, the new or old
    // player question), front-most first, each answered by its own button once it can be pressed;
    // each must be gone after. Returns those seen.
    std::set<std::string> answer_entry_popups() {
        static const std::set<std::string> entry = {"提示", "难度提示", "新手选择", "离线收益"};
        std::set<std::string> seen;
        for (int i = 0, idle = 0; i < 60 * 20 && idle < 60; ++i) {
            std::string w;
            const auto& ws = ui().windows();
            for (size_t k = ws.size(); k-- > 0 && w.empty();)
                if (entry.count(ws[k].title)) w = ws[k].title;
            if (w.empty()) {
                ++idle;
                frame();
                continue;
            }
            idle = 0;
            seen.insert(w);
            expect_fits("while " + w + " shows");
            const eng::UiItem* c = close_of(w);
            if (!c || !c->enabled()) {  // the tip's button wakes two seconds after it shows
                frame();
                continue;
            }
            tap(*c);
            EXPECT_FALSE(titles().count(w)) << "\"" << w << "\" still shows after its " << c->label;
        }
        return seen;
    }
    // How far the hero has got: distance walked, kills and experience.
    double progress() {
        const BattleColumn* col = shell::playing_column(g());
        const util::json& r = StoreTestAccess::role(*g().role);
        return (col && col->walk ? col->walk->walked : 0) + 1000 * util::num(r["ach"]["ach_count"], "kill_count") +
               util::num(r, "role_exp") + util::num(r, "role_lv") * 1e6;
    }
    // The hero walks or fights on within ten game seconds (popups that open meanwhile are closed):
    // it gets on, or it is walking or in a fight (not held, not lying dead).
    bool moves_on(const std::set<std::string>& known) {
        const double start = progress();
        for (int i = 0; i < 600; ++i) {
            frame();
            if (i % 30 == 29) close_new(known, "while the hero plays on");
            const int w = g().role->walk_status();
            if (progress() != start || w == Utils::WALK || w == Utils::ATK || w == Utils::WAIT_ATK) return true;
        }
        if (std::getenv("TOUR_VERBOSE")) {
            std::string toasts;
            for (size_t i = g().toast_log.size() > 5 ? g().toast_log.size() - 5 : 0; i < g().toast_log.size(); ++i)
                toasts += " [" + g().toast_log[i] + "]";
            std::string wins;
            for (const auto& w : ui().windows()) wins += " " + w.title;
            std::printf("tour: stuck: walk status %d, windows%s, toasts%s\n", g().role->walk_status(), wins.c_str(),
                        toasts.c_str());
        }
        return false;
    }
};

}  // namespace tour
