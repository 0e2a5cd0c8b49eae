#pragma once
// The monsters that end the three challenge modes of the battlefield: one soul trial layer, the
// daily world boss fought against the clock, and one step of the abyss chain.
#include "asset/script/moster/BaseMoster.h"
#include "asset/script/moster/Groups.h"

class SoulTrialMoster : public BaseMoster {
public:
    explicit SoulTrialMoster(BattleEnv& env) : BaseMoster(env, "SoulTrialMoster") {}
    void startup_kind() override { add_to_group(groups::soul_trial_moster::group); }
    void atk_cycle() override;  // its attack itself, the hero's defence not applied here
    void m_death() override;
    void player_death() override;
};

// The plain monster's body with the world boss behaviour.
class WorldBossMoster : public BaseMoster {
public:
    explicit WorldBossMoster(BattleEnv& env) : BaseMoster(env, "BaseMoster") {}
    static constexpr double ENRAGE_TIME = 15.0;
    static constexpr double FAIL_TIME = 30.0;
    static constexpr double ENRAGE_ATK_MULTIPLIER = 3.0;
    static constexpr double ENRAGE_SPEED_MULTIPLIER = 1.5;
    static constexpr double ENRAGE_HURT_EXEMPT = 70;
    static constexpr double ENRAGE_ATK_DEF = 95;

    double world_boss_elapsed = 0.0;
    bool world_boss_timer_started = false;
    bool is_enraged = false;
    bool is_timeout_failed = false;

    void startup_kind() override { add_to_group(groups::world_boss_moster::group); }
    void attack() override;
    void atk_cycle() override;
    void m_death() override;
    void player_death() override;
    void _process(double dt) override;

protected:
    // The data file's speeds are reals and divide exactly; the enrage leaves a whole speed.
    void refresh_atk_rate() override;

private:
    void enrage();
    void time_out();
};

class SyMoster : public BaseMoster {
public:
    // `auto_mode` is the abyss screen's automatic toggle at the spawn.
    SyMoster(BattleEnv& env, bool auto_mode) : BaseMoster(env, "SyMoster"), auto_mode(auto_mode) {}
    bool auto_mode;
    void m_death() override;
    // The box of a kill: "水晶宝箱" above 200 of 0..999, else "圣物宝箱" on 1 or "恶魔宝箱" on 0 of 0..1.
    std::string draw_box();
};
