/*
 * Runs the camp screen: its visibility, its summary text, the building dialogs it opens and the
 * production that goes on while it exists. Two repeating timers drive production. One starts in
 * _ready and steps the city, mine and works; the other belongs to the garden and is restarted by
 * reload(), since its period depends on the garden's level. Both go on while the screen is hidden,
 * and their callbacks do nothing without a camp. The buildings' records are read from the camp
 * store at each step, so upgrades and worker changes count from the next one.
 */
#include "asset/camp/CampSence.h"

#include <cmath>
#include <cstdio>

#include "asset/camp/CampBuild.h"
#include "asset/camp/CampRates.h"
#include "asset/camp/CampShop.h"
#include "asset/camp/Groups.h"
#include "asset/main/Groups.h"
#include "asset/main/Popups.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "util/Json.h"

using util::json;

namespace {
// Gives nullptr for a missing or malformed record, which callers treat as a building that does not
// exist.
const json* building(game::Game& g, const char* name) {
    const json* b = g.camp->findName(name);
    return b && b->is_object() ? b : nullptr;
}
double num(const json& o, const char* k) {
    double v = util::num(o, k);
    return std::isfinite(v) ? v : 0.0;
}
}  // namespace

CampSence::CampSence(shell::Shell& s, std::function<void()> hide_menus)
    : eng::Screen("CampSence"), shell_(s), hide_menus_(std::move(hide_menus)) {
    visible = false;  // opened from the menu bar
    bind(groups::camp_group::reload, [this](const eng::Args&) { reload(); });
    bind("_on_show", [this](const eng::Args&) { _on_show(); });
}

bool CampSence::has_camp() const { return shell_.g.camp->camp_data().is_object(); }

void CampSence::_ready() {
    add_to_group(groups::camp_group::group);
    // Starts equal to visible so that _process does not take the initial state for a change.
    seen_visible_ = visible;
    // The step's timer lives as long as the screen; its ticks wait for a camp.
    production_timer_ = tree()->start_timer(
        *this, production_period(),
        [this] {
            if (has_camp()) campWorkThread();
        },
        {.repeat = true});
    reload();
}

void CampSence::_process(double) {
    // Every change of visibility refreshes the screen, whoever toggled it.
    if (visible != seen_visible_) {
        seen_visible_ = visible;
        reload();
    }
}

void CampSence::_on_show() {
    if (!visible) {
        if (hide_menus_) hide_menus_();
        visible = true;
    } else {
        visible = false;
    }
    // Records the change here so that _process does not reload a second time for it.
    seen_visible_ = visible;
    reload();
}

void CampSence::press_backdrop() {
    if (!visible) return;
    visible = false;
    seen_visible_ = false;
    reload();
}

void CampSence::reload() {
    // The timers belong to the tree, so a reload before the screen has joined it does nothing.
    if (!tree()) return;
    if (!has_camp()) {
        camp_text_.clear();
        return;
    }
    // Stopping the old timer first keeps a single garden timer alive; otherwise each reload would
    // add another source of stones. At garden level 5 the new one fires every 60 - 4 * 5 = 40
    // seconds.
    if (garden_timer_) tree()->stop_timer(garden_timer_);
    garden_timer_ = tree()->start_timer(*this, garden_period(), [this] { garden_tick(); }, {.repeat = true});
    const json& c = shell_.g.camp->camp_data();
    camp_text_ = "当前营地为" + util::number_text(num(c, "lv")) + "级，最多容纳" +
                 util::number_text(num(c, "max_people")) + "人口，目前活动人口为" +
                 util::number_text(num(c, "worker_now")) +
                 "，营地的冒险者们觉得非常满意（工人可以协会后者旅行者商店购买招募卷轴）";
}

void CampSence::press_create() {
    game::Game& g = shell_.g;
    if (has_camp()) return;
    // Payment comes first, so a refusal leaves no camp behind. The screen's own reload comes last
    // and finds the new record, from which it takes the text and the garden period.
    if (!g.role->useGold("红宝石", kCreateCost)) {
        g.toast("红宝石不足，无法创建营地");
        return;
    }
    title("营地创建成功！");
    g.camp->create();
    g.camp->reload();
    reload();
}

void CampSence::press_building(const std::string& name) {
    if (!has_camp()) return;  // the cover lies over the buildings
    std::unique_ptr<eng::Node> d;
    if (name == "主城")
        d = std::make_unique<BuildMain>(*this);
    else if (name == "矿洞")
        d = std::make_unique<BuildMine>(*this);
    else if (name == "炼铁厂" || name == "炼金厂" || name == "伐木厂") {
        auto m = std::make_unique<BuildMetal>(*this);
        // Has to come before add_child, because the dialog's _ready fills its lines from the
        // building's name.
        m->setData(name, json());
        d = std::move(m);
    } else if (name == "锻造工厂")
        d = std::make_unique<BuildWork>(*this);
    else if (name == "花园")
        d = std::make_unique<BuildPark>(*this);
    else if (name == "商会")
        d = std::make_unique<BuildShop>(shell_);
    // Still null when the name matches none of the branches; the press then only shows the
    // message.
    if (!d) {
        shell_.g.toast(kClosedText);
        return;
    }
    move_child_to_front(add_child(std::move(d)));
}

void CampSence::title(const std::string& text) {
    auto t = std::make_unique<Title>(shell_);
    // Keeps a plain pointer, since ownership moves to the tree in the next step and titleShow is
    // called after that.
    Title* b = t.get();
    move_child_to_front(add_child(std::move(t)));
    b->titleShow(text);
}

// Used both as the timer's interval and in works_output, so the amount made per step always fits
// the time between steps.
double CampSence::production_period() const { return camp_rates::kProductionSeconds; }

double CampSence::garden_period() const {
    const json* garden = building(shell_.g, "花园");
    return garden ? camp_rates::garden_timer_period(num(*garden, "lv")) : 0;
}

double CampSence::garden_left() const {
    return garden_timer_ && tree() ? tree()->timer_left(garden_timer_) : 0;
}

// ---- production --------------------------------------------------------------------------------

void CampSence::campWorkThread() {
    // The mine runs before the smelters, so ore dug in this step can be smelted in the same step.
    mainWork();
    mineDoWork();
    metalWork_3();
    metalWork_1();
    metalWork_2();
}

void CampSence::mainWork() {
    game::Game& g = shell_.g;
    const json* city = building(g, "主城");
    const json& role = g.role->role_data();
    if (!city || !role.is_object()) return;
    const double L = num(role, "role_lv");
    // Heroes at level 1000 and above get no experience from the city and no message.
    if (L >= 1000) return;
    // With count 1, hero level 50 and city level 2 this is 1 * 50 * 50 * 2 * (50 / 250) + 1000 =
    // 2000.
    const double E = camp_rates::main_city_exp(num(*city, "count"), L, num(*city, "lv"));
    g.role->addExp(std::trunc(E));
    g.broadcast(groups::land::showTv, {std::string("主城收益EXP +") + util::number_text(E), std::string("#1E90FF")});
}

void CampSence::mineDoWork() {
    game::Game& g = shell_.g;
    const json* mine = building(g, "矿洞");
    if (!mine) return;
    const double W = num(*mine, "human"), M = num(*mine, "lv");
    if (!(W >= 1)) return;
    const int64_t i = g.platform.random.randi_mod(100);
    // One roll settles the whole step, and a higher mine level widens both upper bands. At level
    // 3, a roll above 67 fills slot 0, one above 87 also gives 1 to slot 2 and 1 of item 12, and
    // the rest fill slot 1 with workers times level.
    if (i > 70 - M) {
        if (M >= 3 && i > 90 - M) {
            g.camp->add_ore(2, M - 2);
            g.bag->append_bag(12, static_cast<int64_t>(M - 2));
        }
        g.camp->add_ore(0, W * M);
    } else {
        g.camp->add_ore(1, W * M);
    }
}

// Pays whole units and keeps the fraction in carry for the next step. A mill at level 1 with 5
// workers makes about 1.42 a step: it pays 1, then 1, then 2 with about 0.25 left over.
int64_t CampSence::works_output(double rate_per_second, double& carry) {
    const double total = carry + rate_per_second * production_period();
    const double made = std::floor(total);
    carry = total - made;
    return static_cast<int64_t>(made);
}

void CampSence::smelt(const char* name, size_t ore_slot, int64_t product, double& carry) {
    game::Game& g = shell_.g;
    const json* works = building(g, name);
    // Smelting needs the mine's record as well as the works' own, and at least one worker.
    if (!works || !building(g, "矿洞")) return;
    const double W = num(*works, "human");
    if (!(W >= 1)) return;
    // When this fails the step ends before works_output, so carry keeps its value and no product
    // is added.
    if (!g.camp->smelt_ore(ore_slot, num(*works, "count"))) return;
    const int64_t n = works_output(camp_rates::works_rate(num(*works, "lv"), W, camp_rates::kSmelterStepWorkers), carry);
    if (n > 0) g.bag->append_bag(product, n);
}

// Iron turns ore slot 1 into item 1 and gold turns slot 0 into item 2. Each has its own carry, so
// fractions of one metal never count toward the other.
void CampSence::metalWork_1() { smelt("炼铁厂", 1, 1, iron_carry_); }
void CampSence::metalWork_2() { smelt("炼金厂", 0, 2, gold_carry_); }

// The mill uses up no ore and does not need the mine, so it skips smelt() and shares only the
// carry arithmetic.
void CampSence::metalWork_3() {
    game::Game& g = shell_.g;
    const json* mill = building(g, "伐木厂");
    if (!mill) return;
    const double W = num(*mill, "human");
    if (!(W >= 1)) return;
    const int64_t n = works_output(camp_rates::works_rate(num(*mill, "lv"), W, camp_rates::kMillWorkers), wood_carry_);
    if (n > 0) g.bag->append_bag(3, n);
}

void CampSence::garden_tick() {
    // reload() leaves a running garden timer alone when there is no camp, so the tick has to check
    // for itself.
    if (!has_camp()) return;
    // Item 53 is what BuildDialog::press_upgrade spends on the garden, so the garden's yield pays
    // for its own upgrades.
    shell_.g.bag->append_bag(53, 1);
    shell_.g.broadcast(groups::bag_data::bagDataUpdate);
}
