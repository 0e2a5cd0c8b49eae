/*
 * Declares the concrete HeroEnv behind which the class scripts read and change the hero's state.
 * The scripts shown here reach attributes, buffs, equipped skills, random rolls and blessing
 * multipliers through their env reference.
 */
#pragma once
// The hero world of the running game: the role, skill and settings stores. The battlefield's
// monsters answer the hero through MonsterView.
#include "asset/script/player/HeroEnv.h"

class RoleDataBase;

namespace hero {

class StoreHeroEnv : public HeroEnv {
public:
    explicit StoreHeroEnv(game::Game& g);

    // Handed out as a mutable reference: class scripts write straight through it, as in
    // env.attr().atk += n. A timed gain therefore has to be taken back by exactly the amount that
    // was added.
    attrs::BattleAttr& attr() override;
    attrs::BuffMap& buff() override;
    attrs::ElementArray& ys() override;
    const attrs::CombatAttr& pipeline_attr() override;
    const attrs::BuffMap& role_buff() override;
    const attrs::HitData& hit() override;

    double role_lv() override;
    int job() override;
    double role_attr(int k) override;
    const json& talent_array() override;
    void set_last_mode(int mode) override;
    int walk_status() override;
    void set_walk_status(int s) override;
    bool num_show() override;
    bool sound_on() override;
    const json& skills_in_atk() override;
    uint64_t skills_stamp() override;
    // Returned by value, so the class constructors parse their rows from a copy of their own.
    json trans_skill(int id) override;
    double skill_blessing_multiplier(const std::string& name) override;
    void reload_atk_attr() override;
    int immortal_level() override;
    bool immortal_max() override;
    void set_player(eng::Node* p) override;
    std::string other_attr_string(const std::string& key) override;
    std::string attr_string(const std::string& key) override;
    std::string talent_img(const std::string& name) override;

private:
    RoleDataBase& role();
    const json& setting(const char* key);
    json talents_;
    bool talents_loaded_ = false;
};

}  // namespace hero
