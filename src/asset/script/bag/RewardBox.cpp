/*
 * Turns reward dictionaries and gift-code lists into grants, then into the text and slots the
 * popups draw. Both boxes run amounts through grant_amounts, which leaves goods to a later step
 * that grants them and adds their slots. Once the grants are done, the data groups are told and
 * the database is posted, so the stores must change before that. CdkBox can also make equipment;
 * WinBox closes itself and can move the hero on.
 */
#include "asset/script/bag/RewardBox.h"

#include <cmath>

#include "asset/main/Groups.h"
#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/Reward.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace bag {

namespace {
// Gift-code amounts come from outside: only finite, non-negative ones grant.
bool amount_of(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && out >= 0;
}
// A goods id written as text: digits only.
bool id_of_text(const std::string& s, int64_t& out) {
    // Eighteen digits stay below the int64_t limit of about 9.2e18, so stoll cannot throw for
    // range; the digit test keeps out signs and spaces.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}
void settings_flag(game::Game& g, const char* key, bool& out) {
    const json& s = g.settings->setting_data();
    // A missing key, or a value that is not a json boolean, reads as false: the number 1 does not
    // switch a setting on.
    out = s.is_object() && s.contains(key) && s[key].is_boolean() && s[key].get<bool>();
}
}  // namespace

void grant_amounts(game::Game& g, const reward::Line& line, std::string& text) {
    for (const reward::Grant& gr : line.grants) {
        // The callers grant goods themselves when they add the slot; granting them here too would
        // give them twice.
        if (gr.kind == reward::Kind::goods) continue;
        reward::grant(*g.role, *g.bag, gr);
        text += reward::box_text(gr);
    }
}

// ---------------------------------------------------------------------------------------------

CdkBox::CdkBox(game::Game& g, EquMaker make_equ) : eng::Screen("CdkBox"), g_(g), make_equ_(std::move(make_equ)) {}

void CdkBox::add_equ(const json& quality) {
    json body = nullptr;
    // Gift codes come from outside: only one of the seven quality names makes a piece.
    if (quality.is_string() && EquUtils::get_equ_color(quality.get<std::string>()) && make_equ_)
        body = make_equ_("奖励获取的", quality.get<std::string>());
    // A null body still takes a slot, which setItemData leaves empty. With show_name false, a real
    // piece shows its name only if that holds a grade word.
    add_slot(body, false);
    g_.broadcast(groups::equ_bag::equ_update);
}

void CdkBox::add_goods(const reward::Grant& gr) {
    reward::grant(*g_.role, *g_.bag, gr);
    add_slot(gr.goods, true);
}

void CdkBox::add_slot(const json& data, bool show_name) {
    slots_.emplace_back();
    slots_.back().setItemData(g_.goods.get(), data);
    if (show_name) slots_.back().showName();
}

// Called once after the last grant, so a box with ten rewards refreshes the listeners and posts
// the database a single time.
void CdkBox::finish() {
    g_.broadcast(groups::role_data::roleDataUpdate);
    g_.broadcast(groups::bag_data::bagDataUpdate);
    g_.sqlite->post();
}

void CdkBox::showWinBox(const json& win_goods) {
    showing_ = true;
    text_.clear();
    const auto lines = reward::read(win_goods, reward::catalogue_of(*g_.goods));
    for (const reward::Line& line : lines) {
        grant_amounts(g_, line, text_);
        const json& v = win_goods[line.key];
        if (line.key == "equ") add_equ(v);
        else if (line.key == "info" && v.is_string()) text_ += v.get<std::string>();
        text_ += "\n";
    }
    // Goods get a pass of their own, so their slots follow the equipment slots added above even
    // when "goods" comes before "equ" in the dictionary.
    for (const reward::Line& line : lines)
        for (const reward::Grant& gr : line.grants)
            if (gr.kind == reward::Kind::goods) add_goods(gr);
    finish();
}

void CdkBox::showWinBoxCDK(const json& list) {
    showing_ = true;
    text_.clear();
    if (list.is_array()) {
        for (const json& rec : list) {
            if (!rec.is_object()) continue;
            const std::string name = util::str(rec, "name");
            // A missing number becomes null, which add_equ and amount_of both turn down.
            const json number = rec.contains("number") ? rec["number"] : json(nullptr);
            double n = 0;
            int64_t id = 0;
            if (reward::is_amount_key(name)) {
                // The record is wrapped as a dictionary with one key, so the amount goes through
                // the same reader as in showWinBox. No goods are involved, hence no catalogue.
                grant_amounts(g_, reward::read(json{{name, number}}, nullptr).front(), text_);
            } else if (name == "equ") {
                // For "equ" the number field carries a quality name, not a count.
                add_equ(number);
            } else if (name == "soul_point") {
                if (amount_of(number, n)) {
                    g_.role->add_soul_trial_point(n);
                    text_ += "灵魂点数 +" + util::number_text(n);
                }
            } else if (name == "soul_essence") {
                if (amount_of(number, n)) {
                    g_.role->add_soul_trial_fragemt(n);
                    text_ += "灵魂精华 +" + util::number_text(n);
                }
            } else if (name == "mg") {
                g_.sqlite->add_mg();
                text_ += "本机全存档免广告特权";
            } else if (id_of_text(name, id)) {
                // The id goes in as an integer, so the braces build an array and not an object:
                // name "1001" with number 3 gives {"goods": [[1001, 3]]}.
                const auto lines = reward::read(json{{"goods", {{id, number}}}}, reward::catalogue_of(*g_.goods));
                for (const reward::Grant& gr : lines.front().grants) add_goods(gr);
            }
            // Every object record ends its line, even when it wrote no text, as goods and
            // equipment do.
            text_ += "\n";
        }
    }
    finish();
}

// ---------------------------------------------------------------------------------------------

WinBox::WinBox(game::Game& g, std::function<int()> world_mode)
    : eng::Screen("WinBox"), g_(g), world_mode_(std::move(world_mode)) {}

void WinBox::_ready() {
    bool off = false;
    settings_flag(g_, "win_off", off);
    // The box is hidden but still lives: showWinBox grants as usual and the timer below still
    // removes it.
    if (off) visible = false;
    tree()->start_timer(*this, kLifeSeconds, [this] { queue_free(); });
}

void WinBox::showWinBox(const json& win_goods, bool is_atk_goods) {
    text_.clear();
    const auto lines = reward::read(win_goods, reward::catalogue_of(*g_.goods));
    for (const reward::Line& line : lines) {
        grant_amounts(g_, line, text_);
        text_ += "\n";
    }
    for (const reward::Line& line : lines)
        for (const reward::Grant& gr : line.grants)
            if (gr.kind == reward::Kind::goods) {
                reward::grant(*g_.role, *g_.bag, gr);
                add_slot(gr.goods);
            }
    g_.broadcast(groups::bag_data::bagDataUpdate);
    g_.sqlite->post();
    bool boss_check = false;
    settings_flag(g_, "boss_check", boss_check);
    // closing_ lets the automatic advance run once, even if showWinBox is called again before the
    // box is gone.
    if (is_atk_goods && boss_check && !closing_) {
        closing_ = true;
        g_.broadcast(groups::walk_event::next_land);
        tree()->wait(*this, kBossCheckSeconds, [this] { queue_free(); });
    }
}

void WinBox::add_slot(const json& data) {
    slots_.emplace_back();
    slots_.back().setItemData(g_.goods.get(), data);
    slots_.back().showName();
}

void WinBox::press_button() {
    // queue_free does not destroy the box at once, so without this test a second press could send
    // next_land again.
    if (is_queued_for_deletion()) return;
    // With no world_mode function the hero counts as being in the normal map world.
    if (!world_mode_ || world_mode_() == 0) g_.broadcast(groups::walk_event::next_land);
    queue_free();
}

}  // namespace bag
