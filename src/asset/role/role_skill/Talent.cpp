/*
 * Holds the state of the talent screen: the catalogue read once at construction, the selected
 * entry and the count of reset presses. An icon press sets the selection, the text getters and
 * press_learn() read it, and a successful learn or reset clears it, which hides the info panel.
 * Learned talents are matched by name against the role record, which is read afresh on each call.
 * Both changes to the record are followed by a database post.
 */
#include "asset/role/role_skill/Talent.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

Talent::Talent(shell::Shell& s) : eng::Screen("Talent"), shell_(s) {
    json data = Utils::FileLoad(s.g.platform, s.g.skills->talent_file);
    if (data.is_array())
        for (const json& list : data)
            if (list.is_array()) catalogue_.push_back(list);
}

const json& Talent::record() const { return shell_.g.role->role_data(); }

std::string Talent::points_text() const {
    // The fraction is cut off, so a stored 3.7 shows as 3.
    return "可用天赋点：" + util::number_text(std::trunc(util::num(shell_.g.role->role_data(), "talent_num")));
}

bool Talent::learned(const std::string& name) const {
    const json& r = shell_.g.role->role_data();
    if (!r.is_object() || !r.contains("talent_array") || !r["talent_array"].is_array()) return false;
    for (const json& t : r["talent_array"])
        if (t.is_string() && t.get_ref<const std::string&>() == name) return true;
    return false;
}

void Talent::press_icon(int list, int index) {
    // These range checks are what allow selected() to index the catalogue without checking. The
    // catalogue is not changed after construction, so a stored pair stays valid.
    if (list < 0 || static_cast<size_t>(list) >= catalogue_.size()) return;
    if (index < 0 || static_cast<size_t>(index) >= catalogue_[static_cast<size_t>(list)].size()) return;
    selected_ = std::make_pair(list, index);
}

const json* Talent::selected() const {
    if (!selected_) return nullptr;
    return &catalogue_[static_cast<size_t>(selected_->first)][static_cast<size_t>(selected_->second)];
}

std::string Talent::info_text() const { return selected() ? util::str(*selected(), "info") : ""; }
std::string Talent::lv_text() const {
    return selected() ? "学习等级：" + util::number_text(util::num(*selected(), "lv")) : "";
}
std::string Talent::name_text() const { return selected() ? util::str(*selected(), "name") : ""; }
std::string Talent::learn_text() const {
    if (!selected()) return "";
    return learned(name_text()) ? "已学习" : "学习";
}

void Talent::press_backdrop() { queue_free(); }

void Talent::press_learn() {
    const json* e = selected();
    const json& r = record();
    if (!e || !r.is_object()) return;
    game::Game& g = shell_.g;
    // A copy of the name, used for the lookup, the record and the toast.
    const std::string name = util::str(*e, "name");
    if (learned(name)) {
        g.toast("已学习过此天赋！");
        return;
    }
    if (util::num(r, "talent_num") <= 0) {
        g.toast("天赋点不足！");
        return;
    }
    if (util::num(r, "role_lv") < util::num(*e, "lv")) {
        g.toast("等级不足无法学习！");
        return;
    }
    g.role->learn_talent(name);
    g.toast("已学习天赋 " + name);
    g.sqlite->post();
    selected_.reset();
}

void Talent::press_reset() {
    ++presses_;
    // A press starts its own timer that zeroes the count. Presses at 0 s and 0.2 s reach 2 and
    // reset; with the second at 0.4 s, the first timer has already cleared the count and it stands
    // at 1.
    shell_.g.tree.wait(*this, kResetWindow, [this] { presses_ = 0; });
    if (presses_ == 2) do_reset();
}

void Talent::do_reset() {
    const json& r = record();
    // With no talents learned it returns here, before a potion is spent.
    if (!r.is_object() || !r.contains("talent_array") || !r["talent_array"].is_array() || r["talent_array"].empty())
        return;
    game::Game& g = shell_.g;
    if (!g.bag->use_from_id(kResetPotion, 1)) {
        g.toast("需要天赋重置药水*1");
        return;
    }
    g.role->reset_talents();
    g.toast("已重置天赋");
    g.sqlite->post();
    selected_.reset();
}
