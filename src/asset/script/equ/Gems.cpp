/*
 * Carries out the gem actions on the bag store: setting a gem into the bound piece, raising or
 * breaking down one gem, trading essence for a gem and emptying a socket. The view keeps just the
 * id and level of the selected stack and the id of the piece, and resolves them in the store when
 * an action runs. Where an action costs something, the payment or removal must succeed before its
 * yield is handed out. Work on a piece ends in a reload broadcast to the equ_item group.
 */
#include "asset/script/equ/Gems.h"

#include <cmath>

#include "asset/script/equ/Groups.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace equ {

// Doubles with the level: 50 at level 1, 100 at level 2, 51200 at level 11, the highest that
// press_lvup still raises.
int64_t gem_lvup_cost(int64_t lv) { return 25 * (int64_t{1} << lv); }
// Four fifths of 25 * 2^(lv - 1), so level 1 gives 20 and level 3 gives 80. The level must be at
// least 1, or the shift count turns negative.
int64_t gem_breakdown_gain(int64_t lv) {
    return static_cast<int64_t>(std::trunc(25.0 * double(int64_t{1} << (lv - 1)) * 0.8));
}

YsEquGems::YsEquGems(game::Game& g) : eng::Screen("YsEquGems"), g_(g) {}

void YsEquGems::_ready() {
    add_to_group(groups::gems_bag_data::group);
    // The grid is drawn from the bag's stacks each frame: nothing to rebuild here.
    bind(groups::gems_bag_data::bagDataUpdate, [](const eng::Args&) {});
}

std::string YsEquGems::tool_title() const {
    if (temp_.is_null()) return "";
    return util::str(g_.goods->getGoodsId(util::whole(temp_, "id")), "name") + " Lv." + std::to_string(util::whole(temp_, "lv"));
}

std::string YsEquGems::tool_info() const {
    if (temp_.is_null()) return "";
    const int64_t id = util::whole(temp_, "id"), lv = util::whole(temp_, "lv");
    std::string info = util::str(g_.goods->getGoodsId(id), "info");
    const auto base = GoodsDataBase::getGemsBase(id);
    const size_t p = info.find("{}");
    // The base value doubles with each level above the first: a base of 10 reads 40 at level 3.
    // Without a base the placeholder stays in the text.
    if (p != std::string::npos && base) info.replace(p, 2, util::number_text(*base * std::pow(2.0, double(lv - 1))));
    return info;
}

std::string YsEquGems::empty_note() const {
    const json& b = g_.bag->bag_data();
    if (b.is_object() && b.contains("gems") && b["gems"].is_array())
        for (const json& s : b["gems"])
            if (g_.goods->getGoodsId(util::whole(s, "id")).is_object()) return "";
    return "背包里还没有宝石。\n击杀怪物有机会获得宝石精华；在背包中使用宝石精华，每" +
           std::to_string(GEM_EXCHANGE_COST) + "个可兑换1个1级宝石。";
}

void YsEquGems::_exit_tree() { g_.broadcast(groups::equ_item::reload); }

const json* YsEquGems::entry() const { return equ_ ? g_.bag->get_equ_id(equ_id_) : nullptr; }

// A new selection drops an open confirmation, whose text was worked out for the stack selected
// before.
void YsEquGems::select(int64_t id, int64_t lv) {
    temp_ = {{"id", id}, {"lv", lv}};
    dialog_ = false;
}

void YsEquGems::press_inlay() {
    if (only_show_) return g_.toast("点击装备中的宝石按钮即可镶嵌");
    if (!entry() || temp_.is_null()) return;
    const auto done = g_.bag->inlay_gem(equ_id_, util::whole(temp_, "id"), util::whole(temp_, "lv"));
    if (done == BagDataBase::Inlay::Full) return g_.toast("每个装备最多镶嵌两个宝石");
    // Results other than Full and Set end silently and keep the selection.
    if (done != BagDataBase::Inlay::Set) return;
    g_.toast("镶嵌成功！！");
    clear_selection();
    g_.broadcast(groups::equ_item::reload);
}

void YsEquGems::press_lvup() {
    if (temp_.is_null()) return;
    const int64_t id = util::whole(temp_, "id"), lv = util::whole(temp_, "lv");
    if (lv >= 12) return g_.toast("宝石最高12级");
    const json* stack = g_.bag->find_in_gems_bag(id, lv);
    if (!stack || util::whole(*stack, "num") <= 0) return;  // nothing left to raise: nothing is paid
    const int64_t cost = gem_lvup_cost(lv);
    // This call is both the check and the payment, so a refusal leaves the gems untouched.
    if (!g_.bag->use_from_id(GEM_ESSENCE_ID, cost)) return g_.toast("需要宝石精华 * " + std::to_string(cost));
    g_.bag->append_bag_gems(id, lv + 1, 1);
    g_.bag->remove_in_gems_bag(id, lv, 1);
    // Looked up afresh, as the two calls above change the gem bag that the earlier pointer led
    // into. While gems of this level remain, the selection stays and the next press raises
    // another.
    const json* left = g_.bag->find_in_gems_bag(id, lv);
    if (!left || util::whole(*left, "num") <= 0) clear_selection();
}

void YsEquGems::press_breakdown() {
    if (temp_.is_null()) return;
    dialog_text_ = "分解可获得" + std::to_string(gem_breakdown_gain(util::whole(temp_, "lv"))) + "个宝石精华\n是否分解？\n";
    dialog_ = true;
}

void YsEquGems::confirm_breakdown() {
    if (temp_.is_null()) return;
    const int64_t id = util::whole(temp_, "id"), lv = util::whole(temp_, "lv");
    // The removal decides: essence is credited after it succeeds, so a stack that has vanished
    // pays nothing.
    if (g_.bag->remove_in_gems_bag(id, lv, 1)) {
        g_.bag->append_bag(GEM_ESSENCE_ID, gem_breakdown_gain(lv));
        g_.broadcast(groups::bag_data::bagDataUpdate);
        clear_selection();
        g_.toast("分解成功！");
    } else {
        g_.toast("分解失败！");
    }
}

void GemCreate::press_gem(int64_t gem_id) { exchange_gem(g_, gem_id); }

void exchange_gem(game::Game& g, int64_t gem_id) {
    if (g.bag->use_from_id(GEM_ESSENCE_ID, GEM_EXCHANGE_COST)) {
        g.bag->append_bag_gems(gem_id, 1, 1);
        g.toast("兑换成功！");
        g.broadcast(groups::bag_data::bagDataUpdate);
    } else {
        g.toast("宝石精华不足！");
    }
}

bool take_out_gem(game::Game& g, int64_t equ_id, const std::string& socket) {
    if (!g.bag->take_out_gem(equ_id, socket)) return false;
    g.broadcast(groups::equ_item::reload);
    g.toast("移除成功！");
    return true;
}

}  // namespace equ
