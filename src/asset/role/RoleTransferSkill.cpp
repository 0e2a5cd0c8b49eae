/*
 * Turns the role record and the skill catalogue into display rows for the transferred job's
 * skills, and raises one of them against crystals. lines() caches nothing, and press_upgrade()
 * calls it again to turn an index into a skill, so a press is judged by the same level, cost and
 * top as the rows show. A raise runs in a fixed order: payment, new level, role refresh, database
 * post, toast.
 */
#include "asset/role/RoleTransferSkill.h"

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "util/Json.h"

using shell::json;

RoleTransferSkill::RoleTransferSkill(shell::Shell& s) : eng::Screen("RoleTransferSkill"), shell_(s) {}

std::string RoleTransferSkill::job_text() const { return "转职职业：" + shell_.g.role->getTransJob(); }

std::string RoleTransferSkill::crystal_text() const {
    return "永恒水晶：" + util::number_text(shell_.g.bag->held(kCrystal));
}

std::vector<RoleTransferSkill::Line> RoleTransferSkill::lines() const {
    std::vector<Line> out;
    const json& r = shell_.g.role->role_data();
    if (!r.is_object()) return out;
    for (int64_t id : transfer::skill_ids(util::whole(r, "role_job", -1))) {
        Line l;
        l.id = id;
        const json rec = shell_.g.skills->find_in_trans(id);
        l.max_lv = transfer::max_lv(rec);
        // The row is kept rather than skipped, so positions still match the order of the job's
        // skill ids that press_upgrade() indexes.
        if (l.max_lv == 0) {
            l.name = "未知技能";
            l.lv_text = "未获得";
            l.info = "转职技能数据缺失";
            out.push_back(std::move(l));
            continue;
        }
        l.name = util::str(rec, "name");
        l.img = util::str(rec, "img");
        // The level the battles read.
        const json held = shell_.g.role->getTransSkill(id);
        l.lv = held.is_object() ? util::whole(held, "lv") : 0;
        const std::string info = util::str(rec, "info");
        // A negative stored level is set to 0, because press_upgrade() tests for exactly 0 to
        // refuse a skill not held. The text previews the starting level.
        if (l.lv <= 0) {
            l.lv = 0;
            l.lv_text = "未获得";
            l.info = transfer::fill_info(info, transfer::row_of(rec, transfer::kStartLv));
            out.push_back(std::move(l));
            continue;
        }
        l.lv_text = "Lv." + util::number_text(double(l.lv)) + "/" + util::number_text(double(l.max_lv));
        l.info = transfer::fill_info(info, transfer::row_of(rec, l.lv));
        if (l.lv < l.max_lv) {
            l.next_info = transfer::fill_info(info, transfer::row_of(rec, l.lv + 1));
            // At level 3 of 10 the cost is 3 * 10 = 30 and next_info describes level 4.
            l.cost = l.lv * kCostPerLv;
            l.cost_text = "升级消耗：永恒水晶×" + util::number_text(double(l.cost));
            l.can_upgrade = true;
        } else {
            l.cost_text = "已满级";
        }
        out.push_back(std::move(l));
    }
    return out;
}

void RoleTransferSkill::press_upgrade(int index) {
    game::Game& g = shell_.g;
    const json& r = g.role->role_data();
    // Checked before any payment, so a damaged record costs no crystals.
    if (!r.is_object() || !r.contains("trans") || !r["trans"].is_array()) {
        g.toast("角色数据异常");
        return;
    }
    // These rows are a snapshot: l.lv still holds the old level after the raise, which makes l.lv
    // + 1 right in the toast.
    const std::vector<Line> all = lines();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return;
    const Line& l = all[static_cast<size_t>(index)];
    if (l.max_lv == 0) {
        g.toast("转职技能数据缺失");
        return;
    }
    if (l.lv == 0) {
        g.toast("未获得该转职技能");
        return;
    }
    if (!l.can_upgrade) {
        g.toast("已达到最大等级");
        return;
    }
    if (!g.bag->use_from_id(kCrystal, l.cost)) {
        g.toast("永恒水晶不足");
        return;
    }
    // The pair the battles read: the first one of this skill with a level above 0.
    g.role->raise_transfer_skill(l.id, l.lv + 1);
    g.role->refresh();
    g.sqlite->post();
    g.toast(l.name + " 提升至Lv." + util::number_text(double(l.lv + 1)));
}
