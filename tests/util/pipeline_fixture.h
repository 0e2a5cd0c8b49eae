/*
 * The stages add fixed amounts, so a test can work out the totals by hand. They add to what is
 * there, so a stage run twice counts twice.
 */
#pragma once
// The fixture hero of the pipeline tests and the stand-ins for the stages other stores own.
#include "database/RoleDataBase_attr.h"
#include "equ_test_host.h"

struct FixtureStages : RoleAttrPipeline::Stages {
    using json = util::json;
    json* role = nullptr;
    json title;
    std::vector<std::pair<attrs::CombatAttr, attrs::CombatAttr>> changes;

    // Gem 36 (attack, base 100) and 45 (power, base 5): value = base x 2^(lv - 1).
    void add_gems(attrs::CombatAttr& attr, attrs::BuffMap&, std::span<double> B, const json& piece) override {
        // Pieces without a gem list are valid and add nothing; null entries in a list are skipped
        // below.
        if (!piece.contains("gems")) return;
        for (auto it = piece["gems"].begin(); it != piece["gems"].end(); ++it) {
            if (it->is_null()) continue;
            double v = (*it)["lv"].get<double>();
            // At lv 3 the scale is 2^2 = 4: gem 36 adds 400 attack and gem 45 adds 20 to B[0].
            double scale = std::pow(2.0, v - 1);
            if ((*it)["id"] == 36) attr.atk += 100 * scale;
            if ((*it)["id"] == 45) B[0] += 5 * scale;
        }
    }
    // Writes through role, which must be set first, and replaces the whole adv_attr entry.
    void adv_attr_update() override {
        (*role)["adv_attr"] = {{"lv", 1}, {"adv_atk", 10}, {"adv_hp", 20}, {"adv_def", 30}, {"adv_speed", 40}};
    }
    void ys_data(attrs::CombatAttr& attr, attrs::BuffMap& buff, attrs::ElementArray& ys) override {
        ys[0] += 5;
        attr.hp += 50;
        buff.hurt_exempt += 80;
    }
    void equipped_blessing_mechanics(attrs::CombatAttr& attr, attrs::BuffMap& buff) override {
        buff.atk_hf_xx += 2;
        attr.speed += 100;
    }
    void soul_trial_bless(attrs::CombatAttr&, attrs::BuffMap& buff) override { buff.atk_def += 3; }
    json goods_by_id(const json& id) override { return id == title["id"] ? title : json(nullptr); }
    void attr_change(const attrs::CombatAttr& a, const attrs::CombatAttr& b) override { changes.push_back({a, b}); }
};

// stages.role points at this object's own role member, so a copied hero would still write to the
// first one. all is declared first because role is initialised from it.
struct FixtureHero {
    util::json all = read_fixture("equip/hero.json");
    util::json role = all["role"];
    FixtureStages stages;
    RoleAttrPipeline p;
    FixtureHero() {
        stages.role = &role;
        stages.title = all["title"];
        p.role_equ = all["equ"];
    }
};
