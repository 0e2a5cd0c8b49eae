/*
 * Shows the countdown, count and debuffs during a dungeon run and ends the run when time is out.
 * Group calls deliver the count, a win or a quit, while a repeating timer drives tick(). All
 * endings meet in close(), where closing_ lets only the first take effect.
 */
#include "asset/YsAsset/FbBroad.h"

#include <cmath>

#include "asset/YsAsset/Groups.h"
#include "asset/main/Groups.h"
#include "database/FireFbDataBase.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

using json = util::json;

FbBroad::FbBroad(game::Game& g) : eng::Screen("FbBroad"), g_(g) {
    takes_input = false;  // a display layer over the battle
    bind(groups::fb_broad::fb_count, [this](const eng::Args& a) { fb_count(util::whole(eng::arg_json(a, 0))); });
    bind(groups::fb_broad::win_quit, [this](const eng::Args&) { win_quit(); });
    bind(groups::fb_broad::quit, [this](const eng::Args&) { quit(); });
}

// Rounding to six decimals hides floating-point noise: 0.07 * 100 gives 7.000000000000001, which
// becomes 7.
std::string FbBroad::short_number(double v) { return util::number_text(std::round(v * 1e6) / 1e6); }

std::string FbBroad::debuff_line(const json& debuff) {
    std::string out;
    if (!debuff.is_object()) return out;
    for (auto it = debuff.begin(); it != debuff.end(); ++it) {
        const std::string& k = it.key();
        // The first five keys hold fractions and the last three hold percentages already: atk 0.2
        // reads as 20%, speed_max 150 as 150%. A value that is not a number counts as 0.
        const double v = it->is_number() ? it->get<double>() : 0.0;
        std::string t;
        if (k == "atk") t = "攻击力 -" + short_number(v * 100) + "%";
        else if (k == "def") t = "护甲 -" + short_number(v * 100) + "%";
        else if (k == "hp") t = "生命值 -" + short_number(v * 100) + "%";
        else if (k == "speed") t = "速度 -" + short_number(v * 100) + "%";
        else if (k == "xx_max") t = "吸血限制 " + short_number(v * 100) + "%";
        else if (k == "speed_max") t = "速度限制 " + short_number(v) + "%";
        else if (k == "hurt_exempt_max") t = "免疫限制 " + short_number(v) + "%";
        else if (k == "atk_def_max") t = "穿透限制 " + short_number(v) + "%";
        out += t + "   ";
    }
    return out;
}

void FbBroad::_ready() {
    const json& role = g_.role->role_data();
    if (role.is_object() && role.contains("trans")) title_ = "地狱模式副本";
    add_to_group(groups::fb_broad::group);
    const json& fb = g_.fb->now_fb();
    debuff_text_ = debuff_line(fb.is_object() && fb.contains("debuff") ? fb["debuff"] : json());
    timer_ = g_.tree.start_timer(*this, 0.1, [this] { tick(); }, {.repeat = true});
}

std::string FbBroad::time_text() const { return "时间：" + short_number(remaining()) + "秒"; }

void FbBroad::fb_count(int64_t count) { count_text_ = "数量：" + std::to_string(count); }

void FbBroad::tick() {
    // The screen lingers after closing begins, so a late tick must not report a defeat.
    if (closing_) return;
    --remaining_tenths_;
    if (remaining_tenths_ > 0) return;
    for (int i = 0; i < 3; ++i) g_.toast("时间结束，挑战失败！");
    // Sent only on timeout; quit() and win_quit() close without this broadcast.
    g_.broadcast(groups::land::fb_over);
    close();
}

void FbBroad::close() {
    if (closing_) return;
    closing_ = true;
    if (timer_) g_.tree.stop_timer(timer_);
    timer_ = 0;
    // The delay leaves the final state on view before the node is freed.
    g_.tree.start_timer(*this, kCloseSeconds, [this] { queue_free(); });
}

void FbBroad::quit() { close(); }

void FbBroad::win_quit() {
    if (closing_) return;
    // The countdown stops before the time is read. With 254.3 seconds left, the clear time is
    // 45.7, rounded to tenths to match the timer's step.
    if (timer_) g_.tree.stop_timer(timer_);
    timer_ = 0;
    clear_time_ = std::round((300.0 - remaining()) * 10) / 10;
    const std::string name = util::str(g_.fb->now_fb(), "name");
    g_.role->set_fb_last_clear_time(name, clear_time_);
    // Byte offsets: three characters of three bytes each, then four.
    if (name.rfind("上神级", 0) == 0 && name.compare(9, 12, "天使之怒") == 0) {
        // The card hangs under the main scene, or the root if there is none, because this screen
        // is about to be freed and would take a child with it.
        eng::Node* parent = g_.tree.root() ? g_.tree.root()->find_node("MainScene") : nullptr;
        if (!parent) parent = g_.tree.root();
        auto* up = static_cast<CardUpload*>(parent->add_child(std::make_unique<CardUpload>()));
        up->setData("上神级", "天使之怒", clear_time_);
    }
    close();
}

void CardUpload::setData(const std::string& g, const std::string& k, double s) {
    grade = g;
    kind = k;
    seconds = s;
}
