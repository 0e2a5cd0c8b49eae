/*
 * Implements the default environment over its own Data and the game's tree, clock and random
 * source. Lookups that find nothing answer with neutral values, such as a multiplier of 1 or 0 hit
 * points, while moster_record answers null and must be checked. The monster helpers cast the node
 * to MonsterView, and a null node fails that cast just as a node of another kind does.
 */
#include "asset/script/player/HeroEnv.h"

#include "engine/Node.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace hero {

HeroEnv::HeroEnv(game::Game& g) : game(g) {}

eng::SceneTree& HeroEnv::tree() { return game.tree; }
plat::Random& HeroEnv::random() { return game.platform.random; }
int64_t HeroEnv::system_ms() { return game.platform.clock.system_ms(); }
int64_t HeroEnv::ticks_ms() { return static_cast<int64_t>(game.tree.time() * 1000.0); }

json HeroEnv::trans_skill(int id) {
    auto it = data.trans.find(std::to_string(id));
    if (it == data.trans.end() || !it->is_object()) return json();
    return *it;
}

double HeroEnv::skill_blessing_multiplier(const std::string& name) {
    auto it = data.blessing.find(name);
    if (it == data.blessing.end() || !it->is_number()) return 1.0;
    // The stored bonus is a percentage: 25 gives 1.25.
    return 1.0 + it->get<double>() / 100.0;
}

void HeroEnv::reload_atk_attr() {
    const int s = walk_status();
    // A caller that ends a battle must change the walk status first, as hurt_over does, or this
    // returns without rebuilding anything.
    if (s == ATK || s == WAIT_ATK) return;
    ++data.reloads;
    data.attr = attrs::BattleAttr(data.pipeline);
    // The rebuilt copy takes its maximum from hp, so the hero starts it with full hit points.
    data.attr.max_hp = data.attr.hp;
    data.attr.max_mp = data.pipeline.mp;
    data.buff = data.role_buff;
    data.ys = data.role_ys;
}

std::string HeroEnv::other_attr_string(const std::string& key) { return key + " {attr}%"; }

std::string HeroEnv::attr_string(const std::string& key) {
    // The index found in one table is used in the other, so both must keep the same order.
    for (size_t i = 0; i < attrs::kCombatFields.size(); ++i)
        if (key == attrs::kCombatFields[i].name) return attrs::kCombatWords[i];
    return key;
}

std::string HeroEnv::talent_img(const std::string& name) {
    for (const auto& list : data.talent_catalogue) {
        if (!list.is_array()) continue;
        for (const auto& e : list)
            if (e.is_object() && e.value("name", "") == name) return e.value("img", "");
    }
    return "";
}

double HeroEnv::moster_hp(eng::Node* n) {
    auto* m = dynamic_cast<MonsterView*>(n);
    return m ? m->current_hp() : 0.0;
}
bool HeroEnv::moster_has_status(eng::Node* n, std::string_view status) {
    auto* m = dynamic_cast<MonsterView*>(n);
    return m && m->has_status(status);
}
json* HeroEnv::moster_record(eng::Node* n) {
    auto* m = dynamic_cast<MonsterView*>(n);
    return m ? &m->own_record() : nullptr;
}
void HeroEnv::moster_revelation(eng::Node* n, double seconds) {
    if (auto* m = dynamic_cast<MonsterView*>(n)) m->set_angel_revelation(seconds);
}
void HeroEnv::moster_skill_tv(eng::Node* n, const std::string& text, const std::string& colour) {
    if (auto* m = dynamic_cast<MonsterView*>(n)) m->show_skill_tv(text, colour);
}

}  // namespace hero
