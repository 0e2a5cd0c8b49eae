/*
 * Connects the hero's environment to the stores of the running game. Most calls pass straight
 * through to the role store, and the battle attributes, buffs and elements are handed out as
 * references, so what a talent or skill writes there changes the store's battle copy at once.
 * Settings, skills and talent pictures come from their own stores, with fixed fallbacks when an
 * entry is missing or has the wrong type. Attaching the player also installs callbacks in the role
 * store, which reach their nodes through references rather than raw pointers.
 */
#include "asset/script/player/StoreHeroEnv.h"

#include "asset/script/player/AttrBuff.h"
#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"
#include "util/Utils.h"

#include <functional>

namespace hero {

StoreHeroEnv::StoreHeroEnv(game::Game& g) : HeroEnv(g) {}

// The new environment is handed to the hero, which owns it from then on; the game passed in has to
// outlive both.
std::unique_ptr<Player> Player::create(game::Game& g) {
    return std::make_unique<Player>(std::make_unique<StoreHeroEnv>(g));
}

RoleDataBase& StoreHeroEnv::role() { return *game.role; }


attrs::BattleAttr& StoreHeroEnv::attr() { return role().role_in_atk_attr; }
attrs::BuffMap& StoreHeroEnv::buff() { return role().role_in_atk_buff; }
attrs::ElementArray& StoreHeroEnv::ys() { return role().role_in_atk_ys_attr; }
const attrs::CombatAttr& StoreHeroEnv::pipeline_attr() {
    return role().role_atk_attr ? *role().role_atk_attr : data.pipeline;  // before the first refresh
}
const attrs::BuffMap& StoreHeroEnv::role_buff() { return role().role_buff; }
const attrs::HitData& StoreHeroEnv::hit() { return role().hit; }

double StoreHeroEnv::role_lv() { return util::num(role().role_data(), "role_lv", 1); }
int StoreHeroEnv::job() { return static_cast<int>(util::whole(role().role_data(), "role_job", 0)); }

// An index below 0 or past the end reads as 0, so callers need no range check.
double StoreHeroEnv::role_attr(int k) {
    const auto& a = role().role_attr;
    return k >= 0 && static_cast<size_t>(k) < a.size() ? a[static_cast<size_t>(k)] : 0.0;
}

// Returns a reference, so the fallback is a static empty array that outlives the call. Anything
// but an array under the key counts as no talents.
const json& StoreHeroEnv::talent_array() {
    static const json empty = json::array();
    const json& r = role().role_data();
    if (!r.is_object()) return empty;
    auto it = r.find("talent_array");
    return it != r.end() && it->is_array() ? *it : empty;
}

void StoreHeroEnv::set_last_mode(int mode) {
    role().set_last_mode(mode);
}

int StoreHeroEnv::walk_status() { return role().walk_status(); }
void StoreHeroEnv::set_walk_status(int s) { role().set_walk_status(s); }

const json& StoreHeroEnv::setting(const char* key) {
    static const json none;
    const json& s = game.settings->setting_data();
    if (!s.is_object()) return none;
    auto it = s.find(key);
    return it != s.end() ? *it : none;
}

// Numbers are shown unless the setting is a stored false.
bool StoreHeroEnv::num_show() {
    const json& v = setting("num_show");
    return v.is_boolean() ? v.get<bool>() : true;
}

// Sound is on only when the stored value is true; a missing or non-boolean entry leaves it off.
bool StoreHeroEnv::sound_on() {
    const json& v = setting("mute");
    return v.is_boolean() && v.get<bool>();
}

const json& StoreHeroEnv::skills_in_atk() { return game.skills->role_skill_in_atk(); }

// Gives a number that changes when the skill list changes in a field folded here, so a caller can
// notice edits made in place. A roll that starts to read another field needs that field mixed in
// too. The text hash is only good for comparing within one run of the program, so the stamp must
// not be saved.
uint64_t StoreHeroEnv::skills_stamp() {
    // The skill bar and refresh rewrite the battle copy in place: fold what a roll reads.
    uint64_t h = 1469598103934665603ull;
    // The multiplication after each xor makes the order count, so two skills swapping places also
    // change the stamp.
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    const json& s = game.skills->role_skill_in_atk();
    if (!s.is_array()) return 0;
    mix(s.size());
    for (const auto& e : s) {
        if (!e.is_object()) continue;
        mix(std::hash<std::string>{}(util::str(e, "name")));
        auto u = e.find("is_use");
        mix(u != e.end() && u->is_boolean() && u->get<bool>());
        // Scaling before the cut to a whole number keeps three decimals: level 1.25 becomes 1250,
        // distinct from 1.
        mix(static_cast<uint64_t>(util::num(e, "lv") * 1000));
        auto ja = e.find("json_array");
        if (ja != e.end() && ja->is_array() && !ja->empty() && (*ja)[0].is_number())
            mix(static_cast<uint64_t>((*ja)[0].get<double>() * 1000));
    }
    return h;
}

json StoreHeroEnv::trans_skill(int id) { return role().getTransSkill(id); }

double StoreHeroEnv::skill_blessing_multiplier(const std::string& name) {
    return role().get_skill_blessing_multiplier(name);
}

void StoreHeroEnv::reload_atk_attr() { role().reload_atk_attr(); }

int StoreHeroEnv::immortal_level() { return static_cast<int>(role().get_soul_trial_bless_level("immortal")); }
bool StoreHeroEnv::immortal_max() { return role().is_soul_trial_bless_max("immortal"); }

// The base class is told first, then the role store. A null player leaves an empty reference
// behind.
void StoreHeroEnv::set_player(eng::Node* p) {
    HeroEnv::set_player(p);
    RoleDataBase& r = role();
    r._player = p ? p->ref() : eng::NodeRef();
    eng::NodeRef ref = r._player;
    // Looks the player up on every call and answers false when no hero is found, so the store may
    // ask at any time.
    r.is_in_fb = [ref] {
        auto* pl = ref.as<Player>();
        return pl && pl->is_in_fb;
    };
    // The change popup is one overlay layer of the whole game.
    if (!r.attr_change && p && p->tree()) {
        auto* layer = p->tree()->root()->find<AttrChange>("AttrChange");
        // An existing layer is reused, so a second hero does not add another popup. An attribute
        // without a display text shows its key.
        if (!layer)
            layer = p->tree()->root()->make_child<AttrChange>([](const std::string& k) {
                return EquUtils::get_attr_string(k).value_or(k);
            });
        eng::NodeRef lref = layer->ref();
        r.attr_change = [lref](const attrs::CombatAttr& a, const attrs::CombatAttr& b) {
            if (auto* l = lref.as<AttrChange>()) l->change(a, b);
        };
    }
}

std::string StoreHeroEnv::other_attr_string(const std::string& key) {
    // The fallback keeps the {attr} placeholder in the text, so an unknown key still has a place
    // for its value.
    return EquUtils::get_other_attr_string(key).value_or(key + " {attr}");
}

std::string StoreHeroEnv::attr_string(const std::string& key) {
    return EquUtils::get_attr_string(key).value_or(HeroEnv::attr_string(key));
}

std::string StoreHeroEnv::talent_img(const std::string& name) {
    if (!talents_loaded_) {
        // Set before the file is read, so a failed load is not tried again on every lookup. Only
        // an array replaces the catalogue; otherwise the one already held stays in use.
        talents_loaded_ = true;
        talents_ = Utils::FileLoad(game.platform, game.skills->talent_file);
        if (talents_.is_array()) data.talent_catalogue = talents_;
    }
    return HeroEnv::talent_img(name);
}

}  // namespace hero
