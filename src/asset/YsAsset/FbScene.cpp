/*
 * Lets the hero enter the lava dungeon or redraw it for a key, and sweeps it for tickets through a
 * chain of timers. press_sweep takes the first ticket and starts run_sweep; sweep_monster and
 * sweep_draw then alternate through the monsters until sweep_ended pays for another sweep or
 * stops. busy_ spans that whole chain, while sweep_next_ and sweep_bonus_ let _exit_tree finish a
 * paid sweep without timers.
 */
#include "asset/YsAsset/FbScene.h"

#include <algorithm>

#include "asset/YsAsset/DungeonRun.h"
#include "database/BagDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

using json = util::json;

FbScene::FbScene(game::Game& g) : eng::Screen("FbScene"), g_(g) {}

const std::vector<std::string>& FbScene::filter_grades() {
    static const std::vector<std::string> grades{"白金级", "黑金级", "暗金级", "上神级"};
    return grades;
}

void FbScene::_ready() {
    const json& role = g_.role->role_data();
    if (role.is_object()) {
        // A role record without a stored dungeon gets a new one, which is handed back to the role;
        // otherwise the stored one becomes the current dungeon.
        if (!role.contains("fb1") || !role["fb1"].is_object()) {
            g_.fb->get_fb(kKind);
            g_.role->set_current_fb(g_.fb->now_fb());
        } else {
            g_.fb->set_now_fb(role["fb1"]);
        }
    }
    show_labels();
}

void FbScene::show_labels() {
    fb_text_ = "当前副本：" + util::str(g_.fb->now_fb(), "name");
    // Without keys the label keeps its previous text.
    if (const json* held = g_.bag->find_in_bag(kKey)) key_text_ = "当前拥有副本钥匙：" + util::number_text(util::num((*held)[1]));
}

std::string FbScene::lock_text() const {
    const double lv = util::num(g_.role->role_data(), "role_lv");
    if (lv >= kNeedLevel) return "";
    return "1000级解锁熔岩副本（当前" + util::number_text(lv) + "级）";
}

void FbScene::press_enter() {
    const json& role = g_.role->role_data();
    if (util::num(role, "role_lv") < kNeedLevel) {
        g_.toast("1000级解锁熔岩副本");
        return;
    }
    // Checked before the key is used, so a hero who is not idle keeps it.
    if (!dungeon::hero_idle(g_)) return;
    if (g_.bag->use_from_id(kKey, 1)) {
        dungeon::start_run(g_, *this);
        return;
    }
    g_.toast("请携带副本钥匙，野外宝箱可开出！");
}

void FbScene::press_refresh() {
    if (!g_.bag->use_from_id(kKey, 1)) {
        g_.toast("钥匙不足！");
        return;
    }
    g_.fb->get_fb(kKind);
    g_.role->set_current_fb(g_.fb->now_fb());
    g_.toast("刷新成功！");
    show_labels();
}

void FbScene::press_sweep_backdrop() {
    if (busy_) {
        g_.toast("请等待扫荡结束");
        return;
    }
    sweep_panel_ = false;
}

void FbScene::press_filter(const std::string& grade) {
    auto it = std::find(filter_.begin(), filter_.end(), grade);
    if (it == filter_.end()) filter_.push_back(grade);
    else filter_.erase(it);
}

void FbScene::press_ten_times(bool on) {
    ten_times_ = on;
    // Counts the sweeps after the first: with 10 here, a full chain takes 11 tickets.
    repeat_ = on ? kRepeat : 0;
}

void FbScene::press_sweep() {
    if (busy_) {
        g_.toast("请等待扫荡结束");
        return;
    }
    // Both this test and the busy test come before the ticket is taken, so a refused press costs
    // nothing.
    if (!dungeon::finished(g_.role->role_data(), util::str(g_.fb->now_fb(), "name"))) {
        add_log("请先通关一次副本");
        return;
    }
    if (!g_.bag->use_from_id(kTicket, 1)) {
        add_log("需要扫荡券*1");
        return;
    }
    run_sweep();
}

void FbScene::run_sweep() {
    busy_ = true;
    sweep_bonus_ = util::str(g_.fb->now_fb(), "name").find("上神") != std::string::npos ? 20 : 0;
    sweep_monster(1, sweep_bonus_);
}

void FbScene::sweep_monster(int i, int64_t bonus) {
    if (i > kSweepMonsters) {
        sweep_ended();
        return;
    }
    sweep_next_ = i;
    add_log("击杀第" + std::to_string(i) + "个怪物");
    // Two waits of 0.1 s per monster, one before the draw and one after, make a sweep of 50 last
    // about 10 s.
    g_.tree.start_timer(*this, kStep, [this, i, bonus] {
        sweep_draw(i, bonus);
        g_.tree.start_timer(*this, kStep, [this, i, bonus] { sweep_monster(i + 1, bonus); });
    });
}

void FbScene::sweep_draw(int i, int64_t bonus) {
    // Moved on before the draw, so closing the screen during the second wait does not draw for
    // this monster again.
    sweep_next_ = i + 1;
    if (g_.platform.random.randi_mod(100) < 15) {
        json item;
        if (g_.equ) {
            const json filter = filter_;
            // The last monster passes 60 in place of the sweep's bonus of 0 or 20.
            item = g_.equ->createEqu_tz("熔岩套装", "神器", i == kSweepMonsters ? 60 : bonus, filter,
                                        util::whole(g_.fb->now_fb(), "id"));
        }
        if (item.is_object()) add_log("获得装备【" + util::str(item, "name") + "】");
        else add_log("已丢弃过滤装备");
    } else {
        add_log("未获得装备");
    }
}

void FbScene::_exit_tree() {
    // The screen's waits end with it; the ticket's remaining draws must not. Sweeps of the
    // ten-times chain not yet started took no ticket and do not run.
    if (!busy_) return;
    // Closed while monster 48 waits for its draw, this runs 48, 49 and 50; after the draw of 50 it
    // runs nothing.
    for (int i = sweep_next_; i <= kSweepMonsters; ++i) sweep_draw(i, sweep_bonus_);
    busy_ = false;
}

void FbScene::sweep_ended() {
    if (repeat_ > 0) {
        // Each repeat pays its own ticket before it is counted off; without one the chain ends
        // early.
        if (g_.bag->use_from_id(kTicket, 1)) {
            --repeat_;
            run_sweep();
            return;
        }
        add_log("需要扫荡券*1");
        repeat_ = 0;
    }
    busy_ = false;
    add_log("扫荡结束");
    // Refilled for the next press while the ten-times switch is still on.
    repeat_ = ten_times_ ? kRepeat : 0;
}
