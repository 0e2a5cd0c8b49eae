/*
 * Carries out a breakthrough in a fixed order: free checks, payment, the change to the role, then
 * the label, save and refresh, and last the screen's own removal.
 */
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
    const json& r = shell_.g.role->role_data();
    count_ = r.is_object() && r.contains("tp") ? "突破次数:" + util::number_text(util::num(r, "tp")) : "";
}

void Breach::press_breach() {
    game::Game& g = shell_.g;
    const json& r = g.role->role_data();
    if (!r.is_object() || is_queued_for_deletion()) return;
    if (util::num(r, "role_lv") < kNeedLv) {
        g.toast("等级不足200");
        return;
    }
    if (r.contains("tp") && util::num(r, "tp") >= kMaxTp) {
        g.toast("已达到最高突破次数");
        return;
    }
    // Payment comes after the level and count checks, so a hero of level 199 or with 30
    // breakthroughs keeps the certificate. When it fails, break_through() is not reached.
    if (!g.bag->use_from_id(kCertificate, 1)) {
        g.toast("请携带好协会突破证明再来突破");
        return;
    }
    g.role->break_through(kAttrGain, kSkillGain, kTalentCap);
    fill();
    g.sqlite->post();
    g.role->refresh();
    g.toast("突破成功");
    queue_free();
}
