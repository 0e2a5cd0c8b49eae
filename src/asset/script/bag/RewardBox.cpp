#include "asset/script/bag/RewardBox.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace bag {

namespace {
// Rewards come from data files and from outside (gift codes): only finite, non-negative amounts grant.
bool amount_of(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && out >= 0;
}
// A goods count: also one that a whole number holds exactly.
bool count_of(const json& v, double& out) { return amount_of(v, out) && out <= 9007199254740992.0; }
// A goods id written as text: digits only.
bool id_of_text(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}
void settings_flag(game::Game& g, const char* key, bool& out) {
    const json& s = g.settings->setting_data;
    out = s.is_object() && s.contains(key) && s[key].is_boolean() && s[key].get<bool>();
}
}  // namespace

bool apply_reward_amount(game::Game& g, const std::string& key, const json& value, std::string& text) {
    static const char* kKeys[] = {"exp", "gold", "dims", "adv", "skill"};
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) return false;
    double n = 0;
    if (!amount_of(value, n)) return true;
    const std::string v = util::number_text(n);
    if (key == "exp") {
        g.role->addExp(n);
        text += "Exp +" + v;
    } else if (key == "gold") {
        g.role->addGold("绿宝石", n);
        text += "绿宝石 +" + v;
    } else if (key == "dims") {
        g.role->addGold("红宝石", n);
        text += "红宝石 +" + v;
    } else if (key == "adv") {
        g.role->addAdvExp(n);
        text += "勋章经验 +" + v;
    } else {
        if (g.role->role_data.is_object()) g.role->role_data["skill_num"] = util::num(g.role->role_data, "skill_num") + n;
        text += "技能点 +" + v;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

CdkBox::CdkBox(game::Game& g, EquMaker make_equ) : eng::Screen("CdkBox"), g_(g), make_equ_(std::move(make_equ)) {}

void CdkBox::add_equ(const json& quality) {
    json body = nullptr;
    // Gift codes come from outside: only one of the seven quality names makes a piece.
    if (quality.is_string() && EquUtils::get_equ_color(quality.get<std::string>()) && make_equ_)
        body = make_equ_("奖励获取的", quality.get<std::string>());
    add_slot(body, false);
    g_.broadcast("equ_bag", "equ_update");
}

void CdkBox::add_goods_id(int64_t id, int64_t count) {
    if (count < 0) return;
    json rec = g_.goods->getGoodsId(id);
    if (!rec.is_object()) return;  // not in the catalogue: nothing to give
    rec["num"] = count;
    g_.bag->append_bag(id, count);
    add_slot(rec, true);
}

void CdkBox::add_slot(const json& data, bool show_name) {
    slots_.emplace_back();
    slots_.back().setItemData(g_.goods.get(), data);
    if (show_name) slots_.back().showName();
}

void CdkBox::finish() {
    g_.broadcast("role_data", "roleDataUpdate");
    g_.broadcast("bag_data", "bagDataUpdate");
    g_.sqlite->post();
}

void CdkBox::showWinBox(const json& win_goods) {
    showing_ = true;
    text_.clear();
    if (win_goods.is_object()) {
        for (auto it = win_goods.begin(); it != win_goods.end(); ++it) {
            const std::string& key = it.key();
            if (!apply_reward_amount(g_, key, it.value(), text_)) {
                if (key == "equ") add_equ(it.value());
                else if (key == "info" && it.value().is_string()) text_ += it.value().get<std::string>();
            }
            text_ += "\n";
        }
        const json* goods = win_goods.contains("goods") ? &win_goods["goods"] : nullptr;
        if (goods && goods->is_array()) {
            for (const json& p : *goods) {
                if (!p.is_array() || p.size() < 2 || !p[0].is_number()) continue;
                double c = 0;
                if (!count_of(p[1], c)) continue;
                add_goods_id(util::whole(p[0]), static_cast<int64_t>(c));
            }
        }
    }
    finish();
}

void CdkBox::showWinBoxCDK(const json& list) {
    showing_ = true;
    text_.clear();
    if (list.is_array()) {
        for (const json& rec : list) {
            if (!rec.is_object()) continue;
            const std::string name = util::str(rec, "name");
            const json number = rec.contains("number") ? rec["number"] : json(nullptr);
            double n = 0;
            int64_t id = 0;
            if (apply_reward_amount(g_, name, number, text_)) {
            } else if (name == "equ") {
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
            } else if (id_of_text(name, id) && count_of(number, n)) {
                add_goods_id(id, static_cast<int64_t>(n));
            }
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
    if (off) visible = false;
    tree()->start_timer(*this, kLifeSeconds, [this] { queue_free(); });
}

void WinBox::showWinBox(const json& win_goods, bool is_atk_goods) {
    text_.clear();
    if (win_goods.is_object()) {
        for (auto it = win_goods.begin(); it != win_goods.end(); ++it) {
            apply_reward_amount(g_, it.key(), it.value(), text_);
            text_ += "\n";
        }
        const json* goods = win_goods.contains("goods") ? &win_goods["goods"] : nullptr;
        if (goods && goods->is_array()) {
            for (const json& p : *goods) {
                if (!p.is_array() || p.size() < 2 || !p[0].is_string()) continue;
                double c = 0;
                if (!count_of(p[1], c)) continue;
                json rec = g_.goods->getGoods(p[0].get<std::string>());
                if (!rec.is_object()) continue;
                rec["num"] = static_cast<int64_t>(c);
                g_.bag->append_bag(util::whole(rec, "id"), static_cast<int64_t>(c));
                add_slot(rec);
            }
        }
    }
    g_.broadcast("bag_data", "bagDataUpdate");
    g_.sqlite->post();
    bool boss_check = false;
    settings_flag(g_, "boss_check", boss_check);
    if (is_atk_goods && boss_check && !closing_) {
        closing_ = true;
        g_.broadcast("walk_event", "next_land");
        tree()->wait(*this, kBossCheckSeconds, [this] { queue_free(); });
    }
}

void WinBox::add_slot(const json& data) {
    slots_.emplace_back();
    slots_.back().setItemData(g_.goods.get(), data);
    slots_.back().showName();
}

void WinBox::press_button() {
    if (is_queued_for_deletion()) return;
    if (!world_mode_ || world_mode_() == 0) g_.broadcast("walk_event", "next_land");
    queue_free();
}

}  // namespace bag
