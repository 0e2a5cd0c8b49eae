/*
 * Links the challenge screens to the running scene's Land and words the reason why a hero is busy.
 * The finder looks Land up by name on every call and hands it out behind LandField. The hero's
 * flags come from the role store's player, so they work without a Land.
 */
#include "asset/main/ChallengeField.h"

#include "asset/main/Land.h"
#include "asset/script/moster/SlimeMoster.h"
#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"
#include "util/Json.h"

namespace {
// The running scene's battlefield behind the screens' interface.
class LandField : public ChallengeField {
public:
    Land* land = nullptr;
    bool go_soul_trial() override { return land->go_soul_trial(); }
    bool ensure_soul_trial_state() override { return land->ensure_soul_trial_state(); }
    bool is_in_soul_trial() override { return land->is_in_soul_trial; }
    bool go_world_boss(const json& record) override { return land->go_world_boss(record); }
    bool quick_world_boss(const json& record) override { return land->quick_world_boss(record); }
};
}  // namespace

ChallengeFieldFinder default_challenge_field(game::Game& g) {
    auto field = std::make_shared<LandField>();
    return [&g, field]() -> ChallengeField* {
        // All copies of the finder share one LandField, and its pointer is renewed only here. Call
        // the finder again for each use and do not keep its result across a scene change.
        field->land = g.tree.root() ? dynamic_cast<Land*>(g.tree.root()->find_node("Land")) : nullptr;
        return field->land ? field.get() : nullptr;
    };
}

HeroFlags hero_flags(game::Game& g) {
    HeroFlags f;
    if (auto* p = g.role->_player.as<hero::Player>()) {
        f.exists = true;
        f.atk = p->is_atk;
        f.in_fb = p->is_in_fb;
    }
    return f;
}

std::string hero_busy_reason(game::Game& g) {
    auto* p = g.role->_player.as<hero::Player>();
    if (!p) return "";
    Land* land = g.tree.root() ? dynamic_cast<Land*>(g.tree.root()->find_node("Land")) : nullptr;
    // The order picks the most specific reason: a trial is named as such even if is_in_fb is set
    // too.
    if (land && land->is_in_soul_trial) return "灵魂试炼进行中";
    if (land && land->is_in_world_boss) return "世界BOSS挑战进行中";
    if (p->is_in_fb || (land && land->fb_count)) return "副本进行中";
    if (!p->is_atk) return "";
    if (dynamic_cast<SlimeMoster*>(p->moster.get())) return "史莱姆训练中";
    const std::string name = util::str(p->atk_moster, "name");
    // A monster record without a name gives the plain 正在战斗.
    return name.empty() ? std::string("正在战斗") : "正在与" + name + "战斗";
}

std::string with_busy_reason(game::Game& g, const std::string& text) {
    const std::string why = hero_busy_reason(g);
    return why.empty() ? text : text + "（" + why + "，结束后再试）";
}
