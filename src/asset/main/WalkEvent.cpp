/*
 * Runs the idle journey from a repeating timer: a tick restores stamina, may draw an event card,
 * moves the hero along the map and may stop him for a monster or the map's lord. Group events
 * drive the rest: the end of a level, the way back after a defeat and the change of world.
 * Stopping means setting the walk status to IDLE, after which ticks add no distance and roll no
 * encounters until it is WALK again. The current map row comes from find_map and its length from
 * reload, so the two run in that order.
 */
#include "asset/main/WalkEvent.h"

#include <algorithm>
#include <cmath>

#include "asset/main/Groups.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"
#include "util/Utils.h"

using json = nlohmann::ordered_json;

WalkEvent::WalkEvent(BattleEnv& env) : eng::Node2D("WalkEvent"), env_(env) {
    bind(groups::walk_event::reload, [this](const eng::Args&) { reload(); });
    bind(groups::walk_event::walkOver, [this](const eng::Args&) { walkOver(); });
    bind(groups::walk_event::killReBack, [this](const eng::Args&) { killReBack(); });
    bind(groups::walk_event::next_land, [this](const eng::Args&) { next_land(); });
    bind(groups::walk_event::dark_land, [this](const eng::Args&) { dark_land(); });
    bind(groups::role_data::roleDataUpdate, [this](const eng::Args&) { roleDataUpdate(); });
}

// Distance per tick, rounded to two decimals: a speed of 150 gives 25 + 1.5 = 26.5, plus 1 makes
// 27.5.
double WalkEvent::step_of(double speed) { return 1 + std::round((25 + speed / 100) * 100) / 100; }

void WalkEvent::_ready() {
    env_.random().randomize();
    add_to_group(groups::walk_event::group);
    add_to_group(groups::role_data::group);
    // reload has nothing to show in the normal world until find_map has set row.
    find_map();
    reload();
    role_speed = step_of(env_.atk_speed());
    if (ticking) env_.tree().start_timer(*this, tick_seconds, [this] { tick(); }, {.repeat = true});
}

std::vector<std::string> WalkEvent::monsters_of(int id) {
    switch (id) {
        case 1: return {"哥布林", "史莱姆"};
        case 2: return {"蘑菇怪", "骷髅战士"};
        case 3: return {"强盗忍者"};
        case 4: return {"持盾战士"};
        case 5: return {"刨泥怪"};
        case 6: return {"烛火"};
        case 7: return {"烛月"};
        case 8: return {"机械人"};
        case 9: return {"小法师"};
        case 10: return {"盒子战士"};
        default: return {};
    }
}

std::string WalkEvent::level_word(double lv) {
    // The fraction is cut off, so 1.9 still reads as level 1; a level outside 1 to 3 gets an empty
    // word.
    int l = static_cast<int>(lv);
    return l == 1 ? "初" : l == 2 ? "中" : l == 3 ? "高" : "";
}

void WalkEvent::find_map() {
    env_.tree().call_group(groups::main_scene::go_home_btn, {std::string("返回起点")});
    const json& map = env_.map();
    double id = util::num(map, "local_id", 1);
    for (const auto& r : env_.map_rows()) {
        // A row without an id counts as -1 and so cannot match the fallback map 1. When no row
        // matches, row and the monster list stay as they were.
        if (util::num(r, "id", -1) == id) {
            env_.tree().call_group(groups::background::changeBackGround, {static_cast<int64_t>(id)});
            row = r;
            auto list = monsters_of(static_cast<int>(id));
            if (!list.empty()) moster_list = list;
            return;
        }
    }
}

void WalkEvent::roleDataUpdate() {
    // The cap takes hold at an attack speed of 97400, where 26 + 974 = 1000.
    role_speed = std::min(1000.0, step_of(env_.atk_speed()));
    role_lucky = env_.luck();
}

void WalkEvent::tick() {
    const json& role = env_.role();
    if (role.is_object()) {
        // Sixty counted ticks bring 2 stamina, one minute at the default tick length. At 200 or
        // more the count pauses where it is instead of starting over.
        if (util::num(role, "strength") < 200) {
            if (++strength_count >= 60) {
                strength_count = 0;
                env_.add_strength(2);
            }
        }
    }
    // Stamina is handled before this return, so it still recovers inside an instance, while cards,
    // distance and encounters wait.
    if (env_.hero_in_fb()) return;
    if (auto_use_cards) auto_use_cards();
    ++range_count;
    // The roll is 1 to 45 and must lie below the ticks since the last hit plus luck. With no luck
    // the first tick cannot hit, the tenth hits on 1 to 9 (9 in 45), and the 46th is certain. A
    // hit resets the count even when the four slots are full.
    int64_t i = 1 + env_.random().randi_mod(45);
    if (static_cast<double>(i) < range_count + role_lucky) {
        range_count = 0;
        fill_card_slot();
    }
    World w = env_.hero_world();
    bool walking = env_.walk_status() == WalkStatus::WALK;
    const json& map = env_.map();
    if (w == World::NOR && walking && map.is_object()) {
        env_.add_distance(role_speed);
        walked += role_speed;
        // Before a row is found max_diu is 0, which a distance of 0 would already reach, hence the
        // null check. The return keeps an ordinary encounter from being rolled in the tick that
        // brings the lord.
        if (!row.is_null() && util::num(map, "local_distance") >= max_diu) {
            lord_comes();
            return;
        }
        encounter(false);
        reload();
    } else if (w == World::DARK && walking) {
        encounter(true);
    }
}

void WalkEvent::encounter(bool dark) {
    // While the abyss auto flag is on, the normal world rolls no encounters; the dark world still
    // does.
    if (!dark && env_.sy_auto()) return;
    const json& st = env_.settings();
    // A missing or non-boolean setting counts as fast. Fast meets a monster on 100 of 140 rolls,
    // about 71% of walking ticks, and slow on 10 of 140, about 7%.
    bool fast = st.is_object() && st.contains("speed") && st["speed"].is_boolean() ? st["speed"].get<bool>() : true;
    int64_t threshold = fast ? 100 : 10;
    if (env_.random().randi_mod(140) >= threshold) return;
    env_.set_walk_status(WalkStatus::IDLE);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    std::string name = "暗影鬼";
    if (!dark) {
        if (moster_list.empty()) return;
        name = moster_list[static_cast<size_t>(env_.random().randi_mod(static_cast<int64_t>(moster_list.size())))];
    }
    env_.tree().call_group(groups::land::addMoster, {name});
}

void WalkEvent::lord_comes() {
    env_.set_walk_status(WalkStatus::IDLE);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    double lv = util::num(env_.map(), "local_lv", 1);
    // Only the title depends on the level: below 3 it announces a mirror image, yet the same
    // boss_name is sent to the battlefield.
    env_.title_show(lv >= 3 ? "领主来袭" : "领主镜像来袭");
    env_.tree().call_group(groups::land::addMoster, {util::str(row, "boss_name")});
}

json WalkEvent::pick_card() {
    auto& rng = env_.random();
    int64_t i = rng.randi_mod(1000);
    auto one_of = [&rng](std::initializer_list<int> xs) {
        std::vector<int> v(xs);
        return v[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(v.size())))];
    };
    int idx;
    const json& role = env_.role();
    // The roll is 0 to 999, so the bands weigh 39.9%, 30%, 20%, 5% and 3% from the top down. Card
    // 16 needs a roll of 0 to 19 and a role with "trans"; without it those rolls share the pool of
    // the 301 to 600 band. The numbers are positions in the card table, so reordering its rows
    // changes what is drawn.
    if (i >= 601) idx = one_of({0, 1, 2, 3, 4, 6});
    else if (i >= 301) idx = one_of({7, 8, 9, 10, 12, 15, 17});
    else if (i >= 101) idx = one_of({5, 11});
    else if (i >= 51) idx = 13;
    else if (i >= 21) idx = 14;
    else if (i <= 19 && role.is_object() && role.contains("trans")) idx = 16;
    else idx = one_of({7, 8, 9, 10, 12, 15, 17});
    const json& cards = env_.cards();
    if (!cards.is_array() || idx >= static_cast<int>(cards.size())) return nullptr;
    return cards[static_cast<size_t>(idx)];
}

void WalkEvent::fill_card_slot() {
    // Fills just the first empty slot. With no empty slot no card is drawn, and a null card leaves
    // the slot free for a later hit.
    for (size_t s = 0; s < card_slots.size(); ++s) {
        if (!card_slots[s].is_null()) continue;
        json card = pick_card();
        if (card.is_null()) return;
        card_slots[s] = card;
        if (set_event) set_event(s, card);
        env_.tree().call_group(groups::role_status::eventTrigger, {std::string("触发事件！！！")});
        return;
    }
}

void WalkEvent::reload() {
    const json& map = env_.map();
    if (env_.hero_world() == World::DARK) {
        distance_text = "旅行路程：???";
        end_text = "终点距离：???";
        map_text = "暗黑之地 Lv." + util::number_text(util::num(env_.role(), "dark_map", 1));
    } else if (!row.is_null()) {
        // find_map changes row but not max_diu, so the lord check uses the new length only after
        // this line has run.
        max_diu = util::num(row, "distance");
        double d = util::num(map, "local_distance");
        distance_text = "旅行路程：" + Utils::get_distance_string(d);
        end_text = "终点距离：" + Utils::get_distance_string(max_diu - d);
        map_text = util::str(row, "name") + "·" + level_word(util::num(map, "local_lv", 1));
    } else {
        return;  // the name was not rewritten: appending again would repeat the suffix
    }
    if (util::num(env_.role(), "mode", 1) == 2) map_text += " 地狱";
}

void WalkEvent::walkOver() {
    env_.set_walk_status(WalkStatus::IDLE);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    const std::optional<MapClear> cleared = env_.clear_level();
    if (!cleared) return;
    // A copy, so the skill entry set for a first clear does not end up in the map row.
    json reward = row.is_object() && row.contains("goods") ? row["goods"] : json::object();
    if (cleared->first) {
        reward["skill"] = 2;
        env_.add_gold("红宝石", 500);
        // Said once: a second toast reads as a second 500 paid.
        env_.toast("首次通关，额外获得500红宝石");
    }
    if (cleared->last_level) {
        env_.toast("恭喜通关苍澜王域！");
        env_.toast("前往副本收集更多的装备吧");
    }
    env_.post_save();
    env_.show_win_box(reward, true);
}

void WalkEvent::killReBack() {
    // A lost fight against the dark world's lord leaves the normal world's journey where it was.
    if (env_.hero_world() != World::DARK) {
        // Half the map, cut to a whole number: a length of 1001 puts the hero back at 500.
        env_.set_distance(std::trunc(max_diu * 0.5));
        env_.save_map();
    }
    env_.set_walk_status(WalkStatus::WALK);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
}

void WalkEvent::next_land() {
    // The world is set first because reload chooses its labels by it, and find_map precedes the
    // title because the title reads row.
    env_.set_hero_world(World::NOR);
    find_map();
    env_.title_show(std::string("抵达新目的地 ") + util::str(row, "name") + Utils::DOT +
                    level_word(util::num(env_.map(), "local_lv", 1)));
    reload();
    env_.tree().call_group(groups::land::clearMoster);
}

void WalkEvent::dark_land() {
    env_.tree().call_group(groups::main_scene::go_home_btn, {std::string("挑战BOSS")});
    // row is left alone here, so the normal map is still at hand while the dark world's labels are
    // shown.
    env_.set_hero_world(World::DARK);
    env_.tree().call_group(groups::background::changeBackGround, {int64_t{7}});
    reload();
    env_.tree().call_group(groups::land::clearMoster);
}
