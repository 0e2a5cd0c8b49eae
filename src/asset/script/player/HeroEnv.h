#pragma once
// What the hero side reads and writes outside itself: the battle copies of the combat attributes,
// the role record's few fields, the skill battle copy, settings, and the live monster it fights.
// The base class keeps its own data, so a bare HeroEnv is a complete stand-alone world (tests,
// benchmarks); the game derives from it to read the stores instead.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/AttrTypes.h"

namespace eng {
class Node;
class SceneTree;
}
namespace plat {
class Random;
}
namespace game {
class Game;
}

namespace hero {

using json = nlohmann::ordered_json;

// Same order as Utils::RoleWalkStatus and Utils::WorldMode.
enum WalkStatus : int { WALK = 0, IDLE = 1, ATK = 2, DIE = 3, WAIT_ATK = 4, FB = 5 };
enum WorldMode : int { NOR = 0, YS = 1, DARK = 2 };

// What the hero needs of the monster node it fights. The battlefield's monsters implement it;
// a node without it reads as 0 hit points and no status.
class MonsterView {
public:
    virtual ~MonsterView() = default;
    virtual double current_hp() const = 0;
    virtual bool has_status(std::string_view status) const = 0;
    // The monster's own record (attr.atk, attr.def, attr.speed ...), which the hero's set effects weaken.
    virtual json& own_record() = 0;
    virtual void set_angel_revelation(double seconds) = 0;
    virtual void show_skill_tv(const std::string& text, const std::string& colour) = 0;
};

class HeroEnv {
public:
    explicit HeroEnv(game::Game& g);
    virtual ~HeroEnv() = default;

    game::Game& game;
    eng::SceneTree& tree();
    plat::Random& random();
    // Milliseconds since the epoch (battle stamps).
    int64_t system_ms();
    // Milliseconds since the game started (angel battle tokens).
    int64_t ticks_ms();

    // Battle copies and pipeline results (RoleDataBase: role_in_atk_attr, role_in_atk_buff,
    // role_in_atk_ys_attr, role_atk_attr, role_buff) and the per-hit data.
    virtual attrs::BattleAttr& attr() { return data.attr; }
    virtual attrs::BuffMap& buff() { return data.buff; }
    virtual attrs::ElementArray& ys() { return data.ys; }
    virtual const attrs::CombatAttr& pipeline_attr() { return data.pipeline; }
    virtual const attrs::BuffMap& role_buff() { return data.role_buff; }
    virtual const attrs::HitData& hit() { return data.hit; }

    // Role record.
    virtual double role_lv() { return data.role_lv; }
    virtual int job() { return hit().job; }
    virtual double role_attr(int k) { return k >= 0 && k < 10 ? data.role_attr[k] : 0.0; }
    virtual const json& talent_array() { return data.talent_array; }
    virtual void set_last_mode(int mode) { data.last_mode = mode; }

    // Walk status (role_status["walk_status"]).
    virtual int walk_status() { return data.walk_status; }
    virtual void set_walk_status(int s) { data.walk_status = s; }

    // Settings: number display and sound ("mute" true means sound on).
    virtual bool num_show() { return data.num_show; }
    virtual bool sound_on() { return data.sound_on; }

    // Skills: the battle copy (SkillDataBase.role_skill_in_atk), a stamp that changes with it,
    // transfer skills (RoleDataBase.getTransSkill), blessing multipliers.
    virtual const json& skills_in_atk() { return data.skills; }
    virtual uint64_t skills_stamp() { return data.skills_stamp; }
    virtual json trans_skill(int id);
    virtual double skill_blessing_multiplier(const std::string& name);

    // Battle copy rebuilt from the pipeline result (RoleDataBase.reload_atk_attr): refused while
    // the walk status is ATK or WAIT_ATK.
    virtual void reload_atk_attr();

    // Soul trial blessing "immortal".
    virtual int immortal_level() { return data.immortal_level; }
    virtual bool immortal_max() { return data.immortal_max; }

    // The hero node registers itself (RoleDataBase._player).
    virtual void set_player(eng::Node* p) { data.player = p; }

    // Text of a buff key for the buff list ("伤害免疫 {attr}%"), EquUtils.get_other_attr_string.
    virtual std::string other_attr_string(const std::string& key);
    // Display word of a combat attribute, EquUtils.get_attr_string.
    virtual std::string attr_string(const std::string& key);
    // Icon of a talent (RoleTalentSkill.findImg): "" when the catalogue has none.
    virtual std::string talent_img(const std::string& name);

    // The live monster node being fought (null-safe).
    virtual double moster_hp(eng::Node* n);
    virtual bool moster_has_status(eng::Node* n, std::string_view status);
    virtual json* moster_record(eng::Node* n);  // its own record, null when it has none
    virtual void moster_revelation(eng::Node* n, double seconds);
    virtual void moster_skill_tv(eng::Node* n, const std::string& text, const std::string& colour);

    // The stand-alone world.
    struct Data {
        attrs::BattleAttr attr;
        attrs::BuffMap buff;
        attrs::ElementArray ys{};
        attrs::CombatAttr pipeline;
        attrs::BuffMap role_buff;
        attrs::ElementArray role_ys{};
        attrs::HitData hit;
        double role_lv = 1;
        std::array<double, 10> role_attr{};
        json talent_array = json::array();
        int last_mode = 0;
        int walk_status = WALK;
        bool num_show = true;
        bool sound_on = false;
        json skills = json::array();
        uint64_t skills_stamp = 0;
        json trans = json::object();         // "id" -> {lv, array}
        json blessing = json::object();      // skill name -> bonus percent
        json talent_catalogue = json::array();  // [[{name, img}...], ...]
        int immortal_level = 0;
        bool immortal_max = false;
        eng::Node* player = nullptr;
        int reloads = 0;
    } data;
};

}  // namespace hero
