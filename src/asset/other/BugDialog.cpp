#include "asset/other/BugDialog.h"

#include "asset/script/bag/RewardBox.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

using util::json;

const json& BugDialog::reward() {
    static const json r = json{{"gold", 20000}, {"dims", 100}, {"goods", json::array({json::array({23, 2})})}};
    return r;
}

BugDialog::BugDialog(game::Game& g) : eng::Screen("bug_dialog"), g_(g) {}

std::string BugDialog::reward_text() const {
    std::string out = "奖励：";
    const json& r = reward();
    auto add = [&out](const std::string& part) { out += (out == "奖励：" ? "" : "、") + part; };
    if (r.contains("gold")) add("绿宝石×" + util::number_text(util::num(r, "gold")));
    if (r.contains("dims")) add("红宝石×" + util::number_text(util::num(r, "dims")));
    for (const json& p : r["goods"]) {
        json rec = g_.goods ? g_.goods->getGoodsId(util::whole(p[0])) : json();
        add((rec.is_object() ? util::str(rec, "name") : std::string("道具")) + "×" + util::number_text(util::num(p[1])));
    }
    return out;
}

void BugDialog::press_claim() {
    if (is_queued_for_deletion()) return;
    const json& r = g_.role->role_data();
    if (!r.is_object()) return g_.toast("角色数据异常");
    if (r.contains("dark_bug")) {
        g_.toast(kTaken);
        queue_free();
        return;
    }
    // The box lies over the main scene (over whatever holds this dialog outside it).
    eng::Node* host = tree() ? tree()->find_node("MainScene") : nullptr;
    if (!host) host = parent();
    if (!host) return;
    // The mark goes in before anything is granted: the reward box's save request then writes the
    // mark and the reward together, and no later press finds the reward unmarked.
    g_.role->mark_dark_bug_taken();
    bag::EquMaker make = [&g = g_](const std::string& name, const std::string& quality) {
        return g.equ ? g.equ->createEqu(name, quality) : json();
    };
    auto* box = static_cast<bag::CdkBox*>(host->add_child(std::make_unique<bag::CdkBox>(g_, make)));
    host->move_child_to_front(box);
    box->showWinBox(reward());
    queue_free();
}
