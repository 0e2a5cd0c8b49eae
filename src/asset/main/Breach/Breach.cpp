#include "asset/main/Breach/Breach.h"

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"

using shell::json;

Breach::Breach(shell::Shell& s) : eng::Screen("Breach"), shell_(s) {}

void Breach::_ready() {
    shown_at_ = shell_.g.tree.time();
    fill();
}

double Breach::shown_for() const { return shell_.g.tree.time() - shown_at_; }

void Breach::fill() {
    const json& r = shell_.g.role->role_data;
    count_ = r.is_object() && r.contains("tp") ? "突破次数:" + util::number_text(util::num(r, "tp")) : "";
}

void Breach::press_breach() {
    game::Game& g = shell_.g;
    json& r = g.role->role_data;
    if (!r.is_object() || is_queued_for_deletion()) return;
    if (util::num(r, "role_lv") < kNeedLv) {
        g.toast("等级不足200");
        return;
    }
    if (r.contains("tp") && util::num(r, "tp") >= kMaxTp) {
        g.toast("已达到最高突破次数");
        return;
    }
    if (!g.bag->use_from_id(kCertificate, 1)) {
        g.toast("请携带好协会突破证明再来突破");
        return;
    }
    r["tp"] = r.contains("tp") ? util::num(r, "tp") + 1 : 1.0;
    r["role_lv"] = 1;
    r["role_exp"] = 0;
    r["attr_count"] = 0;
    if (!r.contains("base_attr") || !r["base_attr"].is_array()) r["base_attr"] = json::array();
    json& base = r["base_attr"];
    while (base.size() < 5) base.push_back(0);
    for (size_t i = 0; i < 5; ++i) base[i] = util::num(base[i]) + kAttrGain;
    r["role_attr"] = base;
    r["skill_num"] = util::num(r, "skill_num") + kSkillGain;
    const size_t learned = r.contains("talent_array") && r["talent_array"].is_array() ? r["talent_array"].size() : 0;
    const double points = util::num(r, "talent_num");
    if (static_cast<double>(learned) + points < static_cast<double>(kTalentCap)) r["talent_num"] = points + 1;
    fill();
    g.sqlite->post();
    g.role->refresh();
    g.toast("突破成功");
    queue_free();
}
