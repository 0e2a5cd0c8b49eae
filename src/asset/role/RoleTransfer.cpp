#include "asset/role/RoleTransfer.h"

#include <algorithm>

#include "asset/role/RoleTransferSkill.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

std::unique_ptr<eng::Node> make_transfer_screen(shell::Shell& s) {
    const bool done = s.g.role->role_data.is_object() && s.g.role->role_data.contains("trans");
    if (done) return std::make_unique<RoleTransferSkill>(s);
    return std::make_unique<RoleTransfer>(s);
}

namespace transfer {

std::vector<int64_t> skill_ids(int64_t job) { return {3 * job + 1, 3 * job + 2, 3 * job + 3}; }

std::string fill_info(const std::string& info, const json& row) {
    const size_t n = row.is_array() ? row.size() : 0;
    std::string out;
    size_t next = 0, from = 0;
    for (size_t at = info.find("{}"); at != std::string::npos; at = info.find("{}", from)) {
        out += info.substr(from, at - from);
        out += n ? util::number_text(util::num(row[next++ % n])) : "{}";
        from = at + 2;
    }
    return out + info.substr(from);
}

int64_t max_lv(const json& skill) {
    if (!skill.is_object() || !skill.contains("array") || !skill["array"].is_array()) return 0;
    return static_cast<int64_t>(skill["array"].size());
}

json row_of(const json& skill, int64_t lv) {
    const int64_t rows = max_lv(skill);
    if (rows == 0) return nullptr;
    return skill["array"][static_cast<size_t>(std::clamp<int64_t>(lv, 1, rows) - 1)];
}

}  // namespace transfer

RoleTransfer::RoleTransfer(shell::Shell& s) : eng::Screen("RoleTransfer"), shell_(s) {
    const json& r = s.g.role->role_data;
    if (!r.is_object()) return;
    for (int64_t id : transfer::skill_ids(util::whole(r, "role_job", -1))) {
        json rec = s.g.skills->find_in_trans(id);
        if (!rec.is_object() || transfer::max_lv(rec) == 0) continue;
        lines_.push_back({id, util::str(rec, "name"), util::str(rec, "img"),
                          transfer::fill_info(util::str(rec, "info"), transfer::row_of(rec, transfer::kStartLv))});
    }
}

std::string RoleTransfer::job_text() const {
    const json& r = shell_.g.role->role_data;
    return "当前职业：" + Utils::get_job_string(r.is_object() ? util::whole(r, "role_job", -1) : -1);
}

std::string RoleTransfer::new_job_text() const { return "转职职业：" + shell_.g.role->getTransJob(); }

// Nothing in the game asks anything of a transfer: it is open to every hero and free.
std::string RoleTransfer::need_text() const { return "转职条件：无"; }

void RoleTransfer::press_transfer() {
    game::Game& g = shell_.g;
    json& r = g.role->role_data;
    if (!r.is_object()) {
        g.toast("角色数据异常");
        return;
    }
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
    for (const Line& l : lines_) trans.push_back(json::array({l.id, transfer::kStartLv}));
    r["trans"] = std::move(trans);
    g.role->refresh();
    g.sqlite->post();
    g.toast("转职成功，当前职业：" + g.role->getTransJob());
    if (eng::Node* p = parent()) {
        eng::Node* n = p->add_child(std::make_unique<RoleTransferSkill>(shell_));
        p->move_child_to_front(n);
    }
    queue_free();
}
