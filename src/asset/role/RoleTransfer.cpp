/*
 * Offers the job transfer and carries it out once. The constructor collects the job's usable
 * skills into lines_, and press_transfer() later writes exactly those into the record, so the list
 * shown is the list gained. After the write the screen puts the transfer-skill screen in its place
 * and frees itself.
 */
#include "asset/role/RoleTransfer.h"

#include "asset/role/RoleTransferSkill.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

std::unique_ptr<eng::Node> make_transfer_screen(shell::Shell& s) {
    const bool done = s.g.role->role_data().is_object() && s.g.role->role_data().contains("trans");
    if (done) return std::make_unique<RoleTransferSkill>(s);
    return std::make_unique<RoleTransfer>(s);
}

RoleTransfer::RoleTransfer(shell::Shell& s) : eng::Screen("RoleTransfer"), shell_(s) {
    const json& r = s.g.role->role_data();
    if (!r.is_object()) return;
    for (int64_t id : transfer::skill_ids(util::whole(r, "role_job", -1))) {
        json rec = s.g.skills->find_in_trans(id);
        // Skills without a catalogue record or without levels are left out, so fewer than three
        // lines tells press_transfer() that the data is incomplete.
        if (!rec.is_object() || transfer::max_lv(rec) == 0) continue;
        lines_.push_back({id, util::str(rec, "name"), util::str(rec, "img"),
                          transfer::fill_info(util::str(rec, "info"), transfer::row_of(rec, transfer::kStartLv))});
    }
}

std::string RoleTransfer::job_text() const {
    const json& r = shell_.g.role->role_data();
    return "当前职业：" + Utils::get_job_string(r.is_object() ? util::whole(r, "role_job", -1) : -1);
}

std::string RoleTransfer::new_job_text() const { return "转职职业：" + shell_.g.role->getTransJob(); }

// Nothing in the game asks anything of a transfer: it is open to every hero and free.
std::string RoleTransfer::need_text() const { return "转职条件：无"; }

void RoleTransfer::press_transfer() {
    game::Game& g = shell_.g;
    const json& r = g.role->role_data();
    if (!r.is_object()) {
        g.toast("角色数据异常");
        return;
    }
    // Also keeps a second press from overwriting `trans` with starting levels.
    if (r.contains("trans")) {
        g.toast("已经完成转职");
        return;
    }
    // A job whose three skills the catalogue does not hold cannot transfer: `trans` would mark it
    // done with skills that never act.
    if (lines_.size() != 3 || g.role->getTransJob().empty()) {
        g.toast("转职技能数据缺失，无法转职");
        return;
    }
    json trans = json::array();
    // Each entry is an [id, level] pair, so `trans` becomes a list of three pairs.
    for (const Line& l : lines_) trans.push_back(json::array({l.id, transfer::kStartLv}));
    g.role->set_transfer(std::move(trans));
    g.role->refresh();
    g.sqlite->post();
    g.toast("转职成功，当前职业：" + g.role->getTransJob());
    // Without a parent the transfer is still written, but no follow-up screen opens. The new
    // screen is added while this one is still in place, and this one is freed last.
    if (eng::Node* p = parent()) {
        eng::Node* n = p->add_child(std::make_unique<RoleTransferSkill>(shell_));
        p->move_child_to_front(n);
    }
    queue_free();
}
