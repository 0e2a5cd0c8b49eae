#pragma once
// The talent roll of one battle and the effects it runs itself; hero-side effects travel to the
// hero as "player_hurt" broadcasts. A new object every battle; its waits end with it.
#include <cstdint>
#include <string>
#include <vector>

#include "asset/script/player/BaseAtkScript.h"
#include "asset/script/player/HeroEnv.h"

namespace hero {

class RoleTalentSkill : public eng::Owner {
public:
    RoleTalentSkill(HeroEnv& env, eng::SceneTree& tree);
    // One roll: at most one talent fires. `stamp` is the battle stamp (unused).
    void doAtkBuff(const json* moster, int64_t stamp);
    void call_xy();
    std::string findImg(const std::string& name) { return env_.talent_img(name); }
    void quit() { drop_owned(); }

    std::vector<std::string> buff_array;
    int mag_count = 0;
    HitRecord hurt_bean;

private:
    void start(const std::string& name, const json* moster);
    bool busy(const std::string& n) const;
    void unbusy(const std::string& n);
    int64_t D(double x, const json* moster, double share = 0) const;
    void send(const HitRecord& r);
    void send_num(double num, const char* type);
    void status(const char* type, double secs, const std::string& img);
    void text(const std::string& name);

    HeroEnv& env_;
    eng::SceneTree& tree_;
    double last_stun_ = -1e9, last_bubble_ = -1e9;
};

}  // namespace hero
