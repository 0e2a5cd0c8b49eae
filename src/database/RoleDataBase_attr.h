#pragma once
// The hero's combat attribute pipeline and its battle copies. RoleDataBase keeps one of these: the
// pipeline result (role_atk_attr), the derived lists of the last run (effective base points, buffs,
// set and quality lists, element sums, power score), the battle copies that combat wears down, and
// the typed per-hit data.
//
// The stages that belong to other stores (gems, adventurer rank, soul artifacts, equipment
// blessings, soul trial blessings, goods lookup for titles, the change popup) are reached through
// RoleAttrPipeline::Stages, so that the pipeline runs the same way in the game and in tests.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/AttrTypes.h"
#include "util/Json.h"
#include "util/Utils.h"

class RoleAttrPipeline {
public:
    using json = util::json;
    using CombatAttr = attrs::CombatAttr;
    using BuffMap = attrs::BuffMap;

    // Walk statuses during which a fight keeps its battle copy (RoleWalkStatus ATK, WAIT_ATK).
    static constexpr int kWalkAtk = Utils::ATK;
    static constexpr int kWalkWaitAtk = Utils::WAIT_ATK;

    struct Stages {
        virtual ~Stages() = default;
        // Step 5.1: the gems of one equipped piece (B = effective base points 0..4).
        virtual void add_gems(CombatAttr& attr, BuffMap& buff, std::span<double> B, const json& piece) {}
        // Step 8: rewrite adv_attr of the role record from rank and grade.
        virtual void adv_attr_update() {}
        // Step 9: soul artifact sums into attr, buff and the element values.
        virtual void ys_data(CombatAttr& attr, BuffMap& buff, attrs::ElementArray& ys) {}
        // Step 14: equipment blessing mechanics.
        virtual void equipped_blessing_mechanics(CombatAttr& attr, BuffMap& buff) {}
        // Step 15: soul trial blessings.
        virtual void soul_trial_bless(CombatAttr& attr, BuffMap& buff) {}
        // Step 13: the goods record of a worn title, or null.
        virtual json goods_by_id(const json& id) { return nullptr; }
        // Step 19: the attribute-change popup (previous, new).
        virtual void attr_change(const CombatAttr& before, const CombatAttr& after) {}
    };

    // ---- derived state of the last run ----
    std::vector<double> role_attr;            // effective base points (ten)
    BuffMap role_buff;
    std::vector<std::string> role_tz;         // one entry per set name per worn piece
    std::vector<std::string> role_quality;    // quality of every worn piece
    attrs::ElementArray role_ys_attr{};
    int64_t role_pwoer = 0;
    json role_equ = json::array();            // worn bag entries of the active preset, in list order
    std::optional<CombatAttr> role_atk_attr;  // null before the first run
    std::optional<CombatAttr> last_attr;

    // ---- battle copies ----
    attrs::BattleAttr role_in_atk_attr;
    BuffMap role_in_atk_buff;
    attrs::ElementArray role_in_atk_ys_attr{};
    bool has_battle_copy = false;

    // ---- per-hit data, rebuilt with every run ----
    attrs::HitData hit;

    // Called after every stage with its name (tests and debugging; unset in the game).
    std::function<void(const char* stage, const CombatAttr&, const BuffMap&, const std::vector<double>& B)> on_stage;

    // Runs every stage in order on the role record (changes only its adv_attr, through the stages)
    // and returns the new attribute set.
    CombatAttr get_atk_attr(const json& role, Stages& stages);
    // get_atk_attr, then keeps the result as role_atk_attr and last_attr.
    void compute(const json& role, Stages& stages);

    // A new battle copy from the last result. False (nothing changes) while a fight runs or before
    // the first result.
    bool reload_atk_attr(const json& role, int walk_status);
    // The same with a dungeon's debuff map (fractions and caps); max_mp is renewed only outside a run.
    bool reload_atk_attr_with_debuff(const json& role, int walk_status, bool in_fb, const json& debuff);

    // ---- stages (public for tests) ----
    void set_base_five(const json& role);
    void get_equ_base_attr(CombatAttr& attr, BuffMap& buff, Stages& stages);
    void get_equ_dark_attr(CombatAttr& attr);
    void get_base_to_attr(CombatAttr& attr);
    void get_adv_attr(CombatAttr& attr, const json& role, Stages& stages);
    void set_other_attr(CombatAttr& attr);
    void set_field_attr(CombatAttr& attr, const json& role);
    void get_title_attr(CombatAttr& attr, const json& role, Stages& stages);
    void set_job_attr(CombatAttr& attr, const json& role);
    void set_tz_attr(CombatAttr& attr);
    void set_buff_attr(CombatAttr& attr);
    void reload_attr_check_tz(attrs::BattleAttr& copy, const json& role);

    static std::vector<double> base_points(const json& role);

private:
    void stage(const char* name, const CombatAttr& attr);
    // role_tz and role_quality from the worn pieces of role_equ.
    void count_worn_lists();
    bool worn_lists_counted_ = false;
};
