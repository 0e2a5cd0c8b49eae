#pragma once
// The monsters of a dungeon run: they take only part of each hit, strike on frames 3 and 9 of their
// attack animation, drop pieces of their dungeon's set, carry the hero's wounds over to the next
// fight and hand over to the battlefield, which spawns the next one.
#include <string>

#include "asset/script/moster/BaseMoster.h"

class FbMoster : public BaseMoster {
public:
    // The lava dungeon's monster; the other dungeon kinds differ only in their set and look.
    explicit FbMoster(BattleEnv& env, std::string name = "FbMoster", std::string set = "熔岩套装",
                      std::string sheet = "moster_fb");

    void setData(const json& record) override;
    void startup_kind() override;
    void hurt(const json& packet) override;
    void atk_cycle() override;  // the cycle's end lands no blow
    void m_death() override;

    // Renews the hero's battle copy between dungeon fights: wounds stay, debuffs and caps again.
    static void renew_battle_attr(BattleEnv& env);

    const std::string& set_name() const { return set_; }

protected:
    virtual double intake_factor() const { return 0.3; }
    virtual std::string title_level() const;
    virtual std::string sheet_for(bool is_boss) const { return sheet_; }
    // The set piece of a death, with its toasts.
    virtual void drop();
    virtual void extra_drop() {}
    void on_frame(int frame);
    bool name_has(const char* word) const;
    std::string set_, sheet_;
};

// 剑王副本, 火神副本 and 传奇副本: the lava monster with their own sets and sheets.
class SkMoster : public FbMoster {
public:
    explicit SkMoster(BattleEnv& env) : FbMoster(env, "SkMoster", "剑王套装", "moster_sw_fb") {}
};
class FkMoster : public FbMoster {
public:
    explicit FkMoster(BattleEnv& env) : FbMoster(env, "FkMoster", "火神套装", "moster_fk_fb") {}
};
class LegMoster : public FbMoster {
public:
    explicit LegMoster(BattleEnv& env) : FbMoster(env, "LegMoster", "传奇套装", "moster_leg_fb") {}
    static constexpr int64_t kSealKey = 74;
    static constexpr int64_t kSealKeyChance = 10;  // in 100, from the boss of a "上神" legend dungeon

protected:
    void extra_drop() override;
};

class AngelMoster : public FbMoster {
public:
    explicit AngelMoster(BattleEnv& env) : FbMoster(env, "AngelMoster", "天使套装", "moster_angel") {}
    static constexpr double ATTACK_SHIFT_X = -100;

    void setData(const json& record) override;
    void startup_kind() override;
    void atk_cycle() override;
    void _process(double dt) override;
    eng::Vec2 sprite_base;

protected:
    double intake_factor() const override { return 0.25; }
    std::string title_level() const override;
    std::string sheet_for(bool is_boss) const override { return is_boss ? "moster_angl_boss" : sheet_; }
    void drop() override;
};
