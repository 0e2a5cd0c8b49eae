// Battle copies of the pipeline result: made when no fight runs, with the set and talent bonuses of
// battle, and at the start of a dungeon run with its debuffs and caps.
#include <cmath>

#include "database/Groups.h"
#include "database/RoleDataBase_attr.h"

using json = util::json;

namespace {

// Only an exact string match counts; a role that is no object, a missing or non-array talent_array
// and non-string entries all read as not held.
bool talent_held(const json& role, const char* name) {
    if (!role.is_object()) return false;
    auto it = role.find("talent_array");
    if (it == role.end() || !it->is_array()) return false;
    for (const auto& t : *it)
        if (t.is_string() && t.get_ref<const std::string&>() == name) return true;
    return false;
}

}  // namespace

// Order matters: the set bonus scales hp first, max_hp is then taken from it, and the talent
// raises both by the same amount. With six pieces and the talent, 1000 hp becomes 1100, then gains
// 165, so hp and max_hp both end at 1265.
void RoleAttrPipeline::reload_attr_check_tz(attrs::BattleAttr& copy, const json& role) {
    int brave = 0;
    // Each comparison adds 0 or 1, so this counts matching entries in role_tz; five give no bonus
    // and more than six give no extra.
    for (const auto& s : role_tz) brave += s == "熔岩套-勇者庇护";
    if (brave >= 6) {
        copy.hp *= 1.1;
        copy.atk *= 1.1;
        copy.def *= 1.1;
    }
    copy.max_hp = copy.hp;
    if (talent_held(role, "战前准备")) {
        // The fraction is dropped: 1001 hp x 0.15 = 150.15 adds 150.
        double b = std::trunc(copy.hp * 0.15);
        copy.max_hp += b;
        copy.hp += b;
    }
}

// Returns false and leaves the old copy untouched in the two attack states, so a running fight
// keeps its numbers, and also before the pipeline has a result. Callers broadcast only on true.
bool RoleAttrPipeline::reload_atk_attr(const json& role, int walk_status) {
    if (walk_status == kWalkAtk || walk_status == kWalkWaitAtk) return false;
    if (!role_atk_attr) return false;
    role_in_atk_attr = attrs::BattleAttr(*role_atk_attr);
    role_in_atk_ys_attr = role_ys_attr;
    reload_attr_check_tz(role_in_atk_attr, role);
    // max_mp restarts from the pipeline's mp here, whatever the previous copy held.
    role_in_atk_attr.max_mp = role_atk_attr->mp;
    role_in_atk_buff = role_buff;
    has_battle_copy = true;
    return true;
}

// Each call starts again from the pipeline result, so repeated calls don't stack debuffs.
// Reductions come first and caps last, both on top of the set and talent bonuses.
bool RoleAttrPipeline::reload_atk_attr_with_debuff(const json& role, int walk_status, bool in_fb,
                                                   const json& debuff) {
    if (walk_status == kWalkAtk || walk_status == kWalkWaitAtk) return false;
    if (!role_atk_attr) return false;
    // A run's copy keeps its max_mp: a new copy inside a run starts from the previous one's.
    double keep_max_mp = role_in_atk_attr.max_mp;
    // This overwrites the whole copy, max_mp included, which is why the old value is read before
    // it.
    role_in_atk_attr = attrs::BattleAttr(*role_atk_attr);
    role_in_atk_ys_attr = role_ys_attr;
    reload_attr_check_tz(role_in_atk_attr, role);
    role_in_atk_attr.max_mp = in_fb ? keep_max_mp : role_atk_attr->mp;
    role_in_atk_buff = role_buff;
    has_battle_copy = true;
    // Without a debuff object the plain copy stands and still counts as made.
    if (!debuff.is_object()) return true;

    auto& c = role_in_atk_attr;
    for (auto it = debuff.begin(); it != debuff.end(); ++it) {
        if (!it->is_number()) continue;
        double v = it->get<double>();
        const std::string& k = it.key();
        // Values are fractions to take away: atk 500 with 0.2 becomes 400. The hp case also resets
        // max_hp, so the hero starts full at the reduced value. Other keys, the caps among them,
        // match nothing in this chain.
        if (k == "atk") c.atk *= 1 - v;
        else if (k == "def") c.def *= 1 - v;
        else if (k == "hp") { c.hp *= 1 - v; c.max_hp = c.hp; }
        else if (k == "speed") c.speed *= 1 - v;
        else if (k == "crit") c.crit *= 1 - v;
    }
    // Only ever lowers a value; a missing or non-numeric key means no limit.
    auto cap = [&](const char* key, double& value) {
        auto it = debuff.find(key);
        if (it != debuff.end() && it->is_number() && value > it->get<double>()) value = it->get<double>();
    };
    // Runs after the speed reduction: speed 200 with a debuff of 0.1 is 180, which a speed_max of
    // 150 then cuts to 150.
    cap("speed_max", c.speed);
    // xx_max is a fraction (the dungeon board shows it x 100 as "吸血限制 30%"); lifesteal is in
    // percent points.
    if (auto it = debuff.find("xx_max"); it != debuff.end() && it->is_number()) {
        // A stored 0.3 gives a limit of 30, so lifesteal 45 drops to 30 and 20 stays.
        double limit = it->get<double>() * 100;
        if (role_in_atk_buff.atk_hf_xx > limit) role_in_atk_buff.atk_hf_xx = limit;
    }
    cap("atk_def_max", role_in_atk_buff.atk_def);
    cap("hurt_exempt_max", role_in_atk_buff.hurt_exempt);
    return true;
}

// ------------------------------------------------------------------------------------------------
// The role store's side: the pipeline's neighbour stages wired to the stores, refresh and copies.

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"

namespace {

// Lets the pipeline call back into the stores without knowing them. It holds references only, so
// it is built on the stack for one pipeline call.
struct StoreStages : RoleAttrPipeline::Stages {
    RoleDataBase& role;
    game::Game& g;
    StoreStages(RoleDataBase& r, game::Game& game) : role(r), g(game) {}

    void add_gems(attrs::CombatAttr& attr, attrs::BuffMap& buff, std::span<double> B, const json& piece) override {
        role.addGems(attr, buff, B, piece);
    }
    void adv_attr_update() override { role.advAttrUpdate(); }
    void ys_data(attrs::CombatAttr& attr, attrs::BuffMap& buff, attrs::ElementArray& ys) override {
        role.get_ys_data(attr, buff, ys);
    }
    void equipped_blessing_mechanics(attrs::CombatAttr& attr, attrs::BuffMap& buff) override {
        role.apply_equipped_blessing_mechanics(attr, buff);
    }
    void soul_trial_bless(attrs::CombatAttr& attr, attrs::BuffMap& buff) override {
        role.apply_soul_trial_bless_attr(attr, buff);
    }
    json goods_by_id(const json& id) override {
        // The pipeline gets a null JSON value when there is no goods store or the id isn't a
        // number.
        if (!g.goods || !id.is_number()) return nullptr;
        return g.goods->getGoodsId(util::whole(id));
    }
    void attr_change(const attrs::CombatAttr& before, const attrs::CombatAttr& after) override {
        if (role.attr_change) role.attr_change(before, after);
    }
};

}  // namespace

attrs::CombatAttr RoleDataBase::get_atk_attr() {
    StoreStages stages(*this, game_);
    return RoleAttrPipeline::get_atk_attr(role_data(), stages);
}

// The steps depend on each other: worn pieces feed the blessing cache, compute uses the stages,
// and the battle copy is taken from its result. The copy attempt and the broadcast happen even
// when the role record is no object.
void RoleDataBase::refresh() {
    if (role_data().is_object()) {
        if (game_.skills) game_.skills->reset_battle_copy();
        // The worn pieces of the active preset, in equipment-list order.
        static const json no_ids = json::array();
        // A record without equ_index uses preset 1, key "equ_1"; a missing preset reads as an
        // empty id list.
        const std::string preset = "equ_" + std::to_string(util::whole(role_data(), "equ_index", 1));
        auto it = role_data().find(preset);
        const json& ids = it != role_data().end() ? *it : no_ids;
        const BagDataBase* bag = game_.bag.get();
        const uint64_t mark = bag ? bag->equ_mark() : 0;
        // The bag lookup is repeated only when the bag, its mark or the id list differs from last
        // time. A bag change that left the mark alone would keep the old pieces in role_equ.
        if (!(worn_from_ && worn_from_->bag == bag && worn_from_->mark == mark && worn_from_->ids == ids)) {
            role_equ = bag ? bag->find_equ_array_id(ids) : json::array();
            worn_from_ = WornFrom{bag, mark, ids};
        }
        rebuild_equipped_blessing_bonus_cache(role_equ);
        StoreStages stages(*this, game_);
        compute(role_data(), stages);
        if (game_.skills) game_.skills->reload_in_atk();
    }
    reload_atk_attr();
    game_.broadcast(groups::role_data::roleDataUpdate);
}

void RoleDataBase::reload_atk_attr() {
    if (RoleAttrPipeline::reload_atk_attr(role_data(), walk_status()))
        game_.broadcast(groups::role_data::top_bar_reload);
}

void RoleDataBase::reload_atk_attr_with_debuff(const json& debuff) {
    // An unset is_in_fb callback counts as outside a run, so max_mp is then reset instead of kept.
    bool in_fb = is_in_fb && is_in_fb();
    if (RoleAttrPipeline::reload_atk_attr_with_debuff(role_data(), walk_status(), in_fb, debuff))
        game_.broadcast(groups::role_data::top_bar_reload);
}

json RoleDataBase::get_role_sy() {
    // Without a database this is a null JSON value, which getData passes on to put_hq.
    if (!game_.sqlite) return nullptr;
    return game_.sqlite->LoadData(SqLiteDataBase::ys_table, role_id());
}

json RoleDataBase::getData() {
    put_hq(get_role_sy());
    refresh();
    reload_atk_attr();
    return role_data();
}

std::optional<std::string> RoleDataBase::get_role_frames(int job) {
    static constexpr const char* frames[] = {
        "brave/BraveAnimation", "blackHero/BlackHeroAnimation", "redhood/RedHood",
        "Blademaster/Blademaster", "BloodKing/BloodKing", "SwordMaster/SwordMaster",
        "SalamanderWitch/SalamanderWitch", "darksword/dark_sword"};
    // The upper bound must follow the size of frames: jobs 0 to 7 index its eight entries,
    // anything else yields nullopt.
    if (job < 0 || job > 7) return std::nullopt;
    return std::string("asset/script/player/") + frames[job];
}
