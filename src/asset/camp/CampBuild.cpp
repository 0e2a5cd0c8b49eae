/*
 * Fills the camp's building dialogs with text and carries out their upgrades and worker changes.
 * BuildDialog holds the common flow: reload() clears the lines, looks up the building's record by
 * name and passes it to the subclass's fill(), which writes the lines and the cost. A press
 * handler checks the record, changes it through the camp store, saves, and reloads so the dialog
 * shows the new values. Without a record the dialog stays empty and presses do nothing. Upgrades
 * of the main city and the garden are also broadcast to the camp screen.
 */
#include "asset/camp/CampBuild.h"

#include <cmath>

#include "asset/camp/CampRates.h"
#include "asset/camp/CampSence.h"
#include "asset/camp/CampShop.h"
#include "asset/camp/Groups.h"
#include "asset/role/hq/HqScript.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

using util::json;

namespace {
// Item ids in the bag. The camp screen's production adds to the same ids: 1 from the iron smelter,
// 3 from the mill and 53 from the garden.
constexpr int64_t kStone = 4, kWood = 3, kIron = 1, kInsight = 53;
constexpr double kTopLevel = 10;

// Turns NaN and infinity into 0, so a damaged field cannot spread through the rates and
// comparisons below.
double num(const json& o, const char* k) {
    double v = util::num(o, k);
    return std::isfinite(v) ? v : 0.0;
}
std::string text(double v) { return util::number_text(v); }
// The cost of the upgrade from `lv`: entry lv of `need` (counted from 1); nullopt when missing.
std::optional<double> cost_of(const json& b, double lv) {
    const json& need = b.contains("need") ? b["need"] : json();
    const double i = lv - 1;
    // Level 1 reads need[0] and level 3 reads need[2]. Writing !(i >= 0) also rejects NaN, which
    // would make the cast to size_t undefined.
    if (!need.is_array() || !(i >= 0) || i >= static_cast<double>(need.size())) return std::nullopt;
    const json& c = need[static_cast<size_t>(i)];
    if (!c.is_number()) return std::nullopt;
    return c.get<double>();
}
}  // namespace

BuildDialog::BuildDialog(CampSence& camp, std::string node_name, std::string building)
    : eng::Screen(std::move(node_name)), camp_(camp), building_(std::move(building)) {}

// Looked up afresh on each call, so the dialog itself keeps no pointer to a record between calls.
const json* BuildDialog::record() const {
    const json* b = camp_.shell().g.camp->findName(building_);
    return b && b->is_object() ? b : nullptr;
}

bool BuildDialog::has_workers() const {
    return building_ == "矿洞" || building_ == "炼铁厂" || building_ == "炼金厂" || building_ == "伐木厂";
}

// One number serves all three materials: a cost of 20 means 20 iron, 20 stone and 20 wood, the
// same amounts press_upgrade charges.
std::string BuildDialog::stone_wood_iron_cost(const json& b) const {
    const double lv = num(b, "lv");
    auto c = cost_of(b, lv);
    if (lv >= kTopLevel || !c) return "已达到建筑等级上限";
    const std::string n = text(*c);
    return "升级需要：铁块*" + n + " 石块*" + n + " 木材*" + n;
}

void BuildDialog::reload() {
    lines_.clear();
    cost_text_.clear();
    if (const json* b = record()) fill(*b);
}

void BuildDialog::press_upgrade() {
    game::Game& g = camp_.shell().g;
    const json* b = record();
    if (!b) return;
    const double lv = num(*b, "lv");
    // Other buildings may not rise above the main city: at city level 4, a mine at level 3 can go
    // to 4 but not to 5. The main city and the garden are bound only by the top level.
    const bool capped_by_city = building_ != "主城" && building_ != "花园";
    const json* city = g.camp->findName("主城");
    // Without a city record the limit falls back to the top level, so the city check blocks
    // nothing further.
    const double city_lv = city ? num(*city, "lv") : kTopLevel;
    if (lv >= kTopLevel || (capped_by_city && lv >= city_lv)) {
        g.toast(kMaxLevel);
        return;
    }
    auto cost = cost_of(*b, lv);
    // Stays false when the level has no cost entry, so a missing price ends in the refusal below
    // and not in a free upgrade.
    bool paid = false;
    if (cost) {
        const auto c = static_cast<int64_t>(std::trunc(*cost));
        if (building_ == "花园")
            paid = g.bag->use_from_id(kInsight, c);
        else
            paid = g.bag->use_from_array(json::array({json::array({kStone, c}), json::array({kWood, c}),
                                                      json::array({kIron, c})}));
    }
    if (!paid) {
        g.toast(kNoMaterial);
        return;
    }
    // Reached only after payment. The store changes first, then the save and the reload, so the
    // dialog reads the raised level.
    g.camp->upgrade(building_);
    g.camp->save();
    reload();
    camp_.title("建筑升级成功！");
    // CampSence answers this by reloading, which restarts the garden timer with the period of the
    // new level.
    if (building_ == "主城" || building_ == "花园") g.broadcast(groups::camp_group::reload);
}

void BuildDialog::press_add_worker() {
    game::Game& g = camp_.shell().g;
    const json* b = record();
    if (!b || !has_workers()) return;
    // Two limits apply in turn: the camp needs a free worker, and the building needs a free place.
    // Each has its own message.
    if (!(num(g.camp->camp_data(), "worker") > 0)) {
        g.toast(kNoWorker);
    } else if (num(*b, "human") >= num(*b, "human_max")) {
        g.toast(kWorkersFull);
    } else {
        g.camp->assign_worker(building_);
        g.camp->save();
    }
    reload();
}

void BuildDialog::press_remove_worker() {
    game::Game& g = camp_.shell().g;
    const json* b = record();
    if (!b || !has_workers()) return;
    if (num(*b, "human") > 0) {
        g.camp->recall_worker(building_);
        g.camp->save();
    }
    reload();
}

// ---- the five dialogs --------------------------------------------------------------------------

void BuildMain::fill(const json& b) {
    const json& role = camp_.shell().g.role->role_data();
    const double E = camp_rates::main_city_exp(num(b, "count"), num(role, "role_lv"), num(b, "lv"));
    lines_ = {util::str(b, "info"), "主城等级：" + text(num(b, "lv")), "经验收益：" + text(std::trunc(E)) + "/分钟"};
    cost_text_ = stone_wood_iron_cost(b);
}

void BuildMine::fill(const json& b) {
    const json& c = b.contains("count") && b["count"].is_array() ? b["count"] : json::array();
    // Gives 0 for a slot the record lacks, so a short or missing count array still fills every
    // line.
    auto slot = [&c](size_t i) { return text(i < c.size() ? util::num(c[i]) : 0.0); };
    lines_ = {"开采速度：" + text(num(b, "human") * num(b, "lv")) + "/5秒",
              util::str(b, "info"),
              "矿洞等级：" + text(num(b, "lv")),
              "金矿原料数量：" + slot(0),
              "铁矿原料数量：" + slot(1),
              "已获得碎片数量：" + slot(2),
              "工人数量：" + text(num(b, "human"))};
    cost_text_ = stone_wood_iron_cost(b);
}

void BuildMetal::setData(const std::string& building, const json&) {
    building_ = building;
    // CampSence calls this before adding the dialog to the tree; _ready then does the first
    // reload. Only a later change of building has to reload here.
    if (is_inside_tree()) reload();
}

void BuildMetal::fill(const json& b) {
    const double lv = num(b, "lv"), W = num(b, "human");
    lines_ = {building_, util::str(b, "info"), "工厂等级：" + text(lv)};
    if (building_ == "伐木厂") {
        // The blank line stands in for the smelters' ratio line, so the worker count is the sixth
        // line for all three works.
        lines_.push_back("");
        // At level 2 with 6 workers this reads 2 + 6 / 12 = 2.5 per 60 seconds.
        lines_.push_back(W > 0 ? "伐木效率：" + text(lv + W / camp_rates::kMillWorkers) + "/60秒" : "伐木效率：0");
    } else {
        const bool iron = building_ == "炼铁厂";
        lines_.push_back((iron ? "铁块加工比例：1/" : "金块加工比例：1/") + text(num(b, "count")));
        const double per = iron ? camp_rates::kIronDialogWorkers : camp_rates::kGoldWorkers;
        lines_.push_back("加工速度：" + text(lv + W / per) + "/60秒");
    }
    lines_.push_back("工人数量：" + text(W));
    cost_text_ = stone_wood_iron_cost(b);
}

void BuildPark::fill(const json& b) {
    const double lv = num(b, "lv");
    lines_ = {util::str(b, "info"), "花园等级：" + text(lv),
              "领悟之石收益：1/" + text(std::trunc(camp_rates::garden_offline_period(lv))) + "秒"};
    auto c = cost_of(b, lv);
    cost_text_ = lv >= kTopLevel || !c ? "已达到建筑等级上限" : "升级需要：领悟之石*" + text(*c);
}

BuildWork::BuildWork(CampSence& camp) : BuildDialog(camp, "BuildWork", "锻造工厂") {}

// Replaces the base _ready, so it has to call reload() itself. The tree owns the synthesis panel,
// created once and hidden; synthesis_ is only a pointer to it.
void BuildWork::_ready() {
    auto s = std::make_unique<Synthesis>(camp_.shell());
    s->visible = false;
    synthesis_ = static_cast<Synthesis*>(add_child(std::move(s)));
    reload();
}

void BuildWork::fill(const json& b) {
    const double lv = num(b, "lv");
    lines_ = {util::str(b, "info"), "工厂等级：" + text(lv), "强化需要减少：" + text(lv - 1)};
    cost_text_ = stone_wood_iron_cost(b);
}

void BuildWork::press_synthesis() {
    if (!synthesis_) return;
    synthesis_->visible = true;
    move_child_to_front(synthesis_);
}

void BuildWork::press_hq_convert() {
    // Built anew on each press, unlike the synthesis panel, which is kept and shown again.
    auto hq = std::make_unique<HqConvert>(camp_.shell());
    move_child_to_front(add_child(std::move(hq)));
}
