#pragma once
// What the battlefield, the monsters and the walking panel need of the stores and of the hero.
// GameEnv wires it to the real stores and the Player node; tests put a double in its place.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "database/MapDataBase.h"
#include "database/Reward.h"
#include "engine/SpriteFrames.h"
#include "util/AttrTypes.h"
#include "util/MosterUtils.h"

namespace eng { class Node2D; class SceneTree; }
namespace plat { class Random; }

// Same order as RoleWalkStatus and WorldMode of Utils.
enum class WalkStatus : int { WALK = 0, IDLE, ATK, DIE, WAIT_ATK, FB };
enum class World : int { NOR = 0, YS = 1, DARK = 2 };
using MapClear = MapDataBase::Cleared;

// random, role, map, find_moster, luck and role_power come from the monster builders' Env.
class BattleEnv : public MosterUtils::Env {
public:
    using json = nlohmann::ordered_json;

    virtual eng::SceneTree& tree() = 0;
    virtual void toast(const std::string& text) = 0;

    // Records (null json when the store holds none).
    virtual const json& map_rows() = 0;  // base_data of MapDataBase
    virtual const json& cards() = 0;     // card_data of CardDataBase
    virtual const json& settings() = 0;  // setting_data of SettingDataBase
    virtual bool auto_fight() = 0;
    virtual bool sy_auto() = 0;

    // Catalogues.
    virtual std::string goods_name(int64_t id) = 0;
    // The goods record of an id (a number) or a name (a text); null when there is none.
    virtual json goods_record(const json& id_or_name) = 0;
    // Frame data of a sprite set ("moster_<anim>"); an empty set when unknown.
    virtual eng::SpriteFrames sprite_frames(const std::string& set) = 0;

    // Derived hero data.
    virtual double atk_speed() = 0;          // role_atk_attr speed
    virtual attrs::BattleAttr& battle_attr() = 0;   // role_in_atk_attr
    virtual attrs::BuffMap& battle_buff() = 0;      // role_in_atk_buff
    virtual attrs::SetCounts sets() = 0;             // from role_tz
    // Second value of the battle skill "攻击削弱" when the hero (job 0) has it in use.
    virtual std::optional<double> weaken_skill_value() = 0;
    virtual WalkStatus walk_status() = 0;
    virtual void set_walk_status(WalkStatus s) = 0;

    // Grants.
    virtual void add_exp(double amount) = 0;
    virtual void add_gold(const std::string& currency, double amount) = 0;
    virtual void add_adv_exp(double amount) = 0;
    virtual void append_bag(int64_t id, int64_t count) = 0;
    virtual void grant(const reward::Grant& g) = 0;  // one part of a reward dictionary
    virtual std::optional<json> create_equ(const std::string& prefix, const std::string& quality) = 0;
    // What a battle changes in the role record: stamina regained while walking (no cap), a
    // dungeon finished, a kill counted, the next dark level opened, one more abyss layer.
    virtual void add_strength(double n) = 0;
    virtual void mark_fb_over(const std::string& name) = 0;
    virtual void count_kill() = 0;
    virtual void advance_dark_map() = 0;
    virtual void count_abyss_layer() = 0;
    virtual void post_save() = 0;
    virtual void save_map() = 0;  // save of MapDataBase
    // The hero's journey (MapDataBase's operations): metres on, at metres, the level cleared.
    virtual void add_distance(double d) = 0;
    virtual void set_distance(double d) = 0;
    virtual std::optional<MapClear> clear_level() = 0;
    virtual void show_win_box(const json& reward, bool battle) = 0;
    virtual void title_show(const std::string& text) = 0;

    // The hero (Player). Null before the battlefield has one.
    virtual eng::Node2D* hero() = 0;
    virtual bool hero_is_atk() = 0;
    virtual bool hero_in_fb() = 0;
    virtual World hero_world() = 0;
    virtual void set_hero_world(World w) = 0;
    virtual std::string hero_anim() = 0;  // animation the hero's sprite plays
    virtual void hero_hurt_over() = 0;    // direct call

    // ---- the battlefield's modes ----
    virtual void set_hero_in_fb(bool on) = 0;
    virtual void set_hero_atk(bool on) = 0;     // is_atk of the hero (the slime holds the field)
    virtual void clear_hero_load_skill() = 0;  // is_load_skill of the hero
    // The current dungeon (now_fb of FireFbDataBase); null before the first pick.
    virtual const json& now_fb() = 0;
    virtual void reload_atk_attr_with_debuff(const json& debuff) = 0;
    // The derived attributes and buffs the battle copies are made from (role_atk_attr, role_buff).
    virtual attrs::CombatAttr derived_attr() = 0;
    virtual const attrs::BuffMap& derived_buff() = 0;
    // One dungeon set piece (createEqu_tz); nullopt when sold, filtered or refused by the bag.
    virtual std::optional<json> create_equ_tz(const std::string& set, const std::string& quality, int64_t bonus,
                                              const json& discard, int64_t fb_id) = 0;
    // Soul trial record of the role store (missing parts added); nullptr without a role record.
    virtual const json* soul_trial_data() = 0;
    virtual bool can_rebirth_soul_trial() = 0;
    virtual json grant_soul_trial_reward() = 0;
    // World boss daily state; the key is a boss's id, or its name when it has none.
    virtual int64_t world_boss_today_remaining(const json& key) = 0;
    virtual bool consume_world_boss_challenge(const json& key) = 0;
    virtual int64_t consume_world_boss_challenges(const json& key, double count) = 0;
    virtual bool has_world_boss_first_clear(const json& key) = 0;
    virtual void mark_world_boss_first_clear(const json& key) = 0;
    virtual json goods_by_name(const std::string& name) = 0;  // deep copy, or null
    virtual void show_goods(const json& list) = 0;             // the reward reveal
    virtual void open_fb_broad() = 0;                          // a run board under the main scene
};
