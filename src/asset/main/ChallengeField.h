#pragma once
// What the soul trial and world boss screens ask of the battlefield. The screens look the
// battlefield up every time they need it (the running scene may have none), through a finder
// that tests replace.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace game { class Game; }

class ChallengeField {
public:
    using json = nlohmann::ordered_json;
    virtual ~ChallengeField() = default;

    // Starts a trial fight at the stored layer; false after a refusal toast of its own.
    virtual bool go_soul_trial() = 0;
    // True while a trial fight runs; clears the trial flag when no trial monster is left.
    virtual bool ensure_soul_trial_state() = 0;
    // The trial flag itself.
    virtual bool is_in_soul_trial() = 0;
    // A deep copy of the boss record: starts the fight / grants the one-tap challenge.
    virtual bool go_world_boss(const json& record) = 0;
    virtual bool quick_world_boss(const json& record) = 0;
};

// The battlefield of the running scene, or null.
using ChallengeFieldFinder = std::function<ChallengeField*()>;
ChallengeFieldFinder default_challenge_field(game::Game& g);

// The hero's flags the challenge screens read; all false without a hero.
struct HeroFlags {
    bool exists = false, atk = false, in_fb = false;
    bool busy() const { return exists && (atk || in_fb); }
};
HeroFlags hero_flags(game::Game& g);

// What keeps the hero from starting something else, for a refusal to name ("正在与哥布林战斗",
// "副本进行中", "训练中"...); empty when nothing runs.
std::string hero_busy_reason(game::Game& g);
// A refusal with its reason: "<text>（<reason>，结束后再试）", or the text alone when nothing runs.
std::string with_busy_reason(game::Game& g, const std::string& text);
