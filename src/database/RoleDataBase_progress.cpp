// The hero's growth held in the role record: experience and levels, the two currencies, the level
// seal, the adventurer rank, the soul trial (blessings, layers, points, rebirth), gems and soul
// artifact sums, gift codes, book and transfer skills, and the equipment blessing stage.
#include <cmath>
#include <cstdio>

#include <algorithm>
#include <span>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

namespace {

// Ceiling for dims. addGold sets the balance to it when a gain would go over, instead of refusing
// the gain.
constexpr double kDimsCap = 100000000;
constexpr int64_t kSealKeyGoods = 74;
constexpr int64_t kSoulTitleGoods = 75;
// The layer a run has to clear before rebirth: 300, plus 50 per rebirth made, at most 1000. The
// cap is reached at 14 rebirths, since 300 + 14 * 50 = 1000.
constexpr int64_t kTrialBaseLayer = 300, kTrialLayerStep = 50, kTrialLayerCap = 1000;
constexpr int64_t kRebirthPoint = 500, kRebirthEssence = 500;
// The difficulty is multiplied by this once per rebirth: 1 before the first, 1.65 after one,
// 2.7225 after two.
constexpr double kTrialGrowth = 1.65;
constexpr double kResetCost = 100;

json ok_false(const char* msg) { return json{{"ok", false}, {"msg", msg}}; }

// Only some of the blessings start with a stored level. The others have no key until
// upgrade_soul_trial_bless writes one, and get_soul_trial_bless_level reads them as 0 until then.
json soul_trial_defaults_bless() {
    json b = json::object();
    for (const char* id : {"edge", "barrier", "quick", "crit", "echo", "pierce", "secret", "immortal"}) b[id] = 0;
    return b;
}

// What a blessing adds: per_level is multiplied by its level, and at_max comes on top once the top
// level is reached. The keys name either an attribute or a buff, and add_target sorts them.
struct BlessEffect {
    const char* id;
    std::vector<std::pair<const char*, double>> per_level;
    std::vector<std::pair<const char*, double>> at_max;
};

// Each id here needs a row in get_soul_trial_bless_defs, because apply_soul_trial_bless_attr looks
// its max_lv up there without testing for the key. The entry with two empty lists adds no
// attribute at any level.
const std::vector<BlessEffect>& bless_effects() {
    static const std::vector<BlessEffect> e = {
        {"edge", {{"hurt_buff", 5}}, {{"hurt_buff", 120}, {"crit_hrut", 180}}},
        {"barrier", {{"hurt_exempt", 2.5}}, {{"hurt_exempt", 15}, {"hp_buff", 20}}},
        {"quick", {{"speed", 400}}, {{"speed", 5000}, {"dodge", 10}}},
        {"crit", {{"crit", 12}, {"crit_hrut", 10}}, {{"crit", 500}, {"crit_hrut", 300}}},
        {"echo", {{"skill_buff", 10}}, {{"skill_buff", 150}, {"mtk_pass", 50}}},
        {"pierce", {{"atk_def", 4}}, {{"atk_def", 20}, {"atk_true", 20000}}},
        {"secret", {{"atk_mtk", 30}}, {{"atk_mtk", 200}, {"mtk_pass", 60}}},
        {"immortal", {}, {}},
        {"dominion", {{"hurt_buff", 8}}, {{"hurt_buff", 220}, {"atk_pass", 60}, {"mtk_pass", 60}}},
        {"sanctuary", {{"hp_buff", 5}, {"def_buff", 5}}, {{"hp_buff", 30}, {"def_buff", 30}, {"hurt_exempt", 10}}},
        {"overdrive", {{"speed", 600}, {"skill_buff", 8}}, {{"speed", 8000}, {"skill_buff", 120}}},
        {"focus", {{"crit", 20}, {"uncrit", 20}}, {{"crit", 1000}, {"uncrit", 1000}, {"crit_hrut", 200}}},
        {"burst", {{"atk_pass", 8}, {"mtk_pass", 8}}, {{"atk_pass", 100}, {"mtk_pass", 100}, {"hurt_buff", 100}}},
        {"truth", {{"atk_true", 5000}}, {{"atk_true", 100000}, {"atk_def", 15}}},
        {"tide", {{"atk_hf_hp", 200}, {"atk_hf_mp", 40}}, {{"atk_hf_hp", 1500}, {"atk_hf_mp", 300}, {"atk_hf_xx", 15}}},
        {"throne", {{"hurt_buff", 15}, {"skill_buff", 15}, {"hurt_exempt", 3}},
         {{"hurt_buff", 300}, {"skill_buff", 300}, {"hurt_exempt", 20}}},
    };
    return e;
}

// An attribute name goes to the attribute set, any other to the buff map.
void add_target(attrs::CombatAttr& attr, attrs::BuffMap& buff, const char* key, double v) {
    if (!attr.add(key, v)) buff.add(key, v);
}

}  // namespace

// ---- experience, levels, currencies -----------------------------------------------------------

int64_t RoleDataBase::get_up_lv_exp(double lv) {
    // One hundredth of the level to the fourth power plus 150, with the fraction cut off: level 10
    // needs 250 and level 100 needs 1000150.
    return int64_t(std::trunc(lv * lv * (lv * (lv * 0.01)) + 150));
}

int64_t RoleDataBase::get_max_role_lv() const { return is_lv_seal_break() ? 1500 : 1000; }

// The amount is checked only here; is_LvUp takes its argument as valid, also when it calls itself
// with a remainder.
void RoleDataBase::addExp(double gain) {
    if (stores::is_amount(gain)) is_LvUp(gain);
}

// Handles one level per call and passes the rest of the gain to itself. At level 1 with 100
// experience, a gain of 300 leaves 250 after the 150 needed; level 2 takes another 150, and level
// 3 keeps the last 100 as its experience.
void RoleDataBase::is_LvUp(double gain) {
    if (!role_data().is_object()) return;
    // At the highest level the gain is dropped, including a remainder handed down by the call that
    // reached it, so the experience stays at 0 there.
    if (util::num(role_data(), "role_lv") >= double(get_max_role_lv())) return;
    const double lv = util::num(role_data(), "role_lv");
    const double r = util::num(role_data(), "role_exp") + gain - double(get_up_lv_exp(lv));
    if (r >= 0) {
        write()["attr_count"] = util::num(role_data(), "attr_count") + 5;
        write()["role_lv"] = lv + 1;
        // r already includes the old experience. It has to be cleared before the next call, which
        // would otherwise count it a second time.
        write()["role_exp"] = 0;
        is_LvUp(r);
        // Sent after the recursion, so a gain of several levels sends one message per level, and
        // by then the record already holds the final level.
        game_.broadcast(groups::role_status::roleLVup);
    } else {
        write()["role_exp"] = util::num(role_data(), "role_exp") + gain;
    }
    game_.broadcast(groups::role_data::roleDataUpdate);
}

// Grants the five points per level that climbing would have given: from level 990 that is 50. A
// level of 1000 or more is kept.
void RoleDataBase::direct_lvup_to_1000() {
    if (!role_data().is_object()) return;
    if (!role_data().contains("skill_num")) write()["skill_num"] = 0;
    const double lv = util::num(role_data(), "role_lv");
    if (lv < 1000) {
        write()["attr_count"] = util::num(role_data(), "attr_count") + (1000 - lv) * 5;
        write()["role_lv"] = 1000;
    }
    // From here on everything runs whatever the level was: experience is cleared and ten skill
    // points are added.
    write()["role_exp"] = 0;
    write()["skill_num"] = util::num(role_data(), "skill_num") + 10;
    stores::refresh_role(game_);
    stores::post_save(game_);
    game_.broadcast(groups::role_data::roleDataUpdate);
}

// One type name goes to gold; any other name goes to dims. useGold is stricter and refuses a name
// it does not know.
void RoleDataBase::addGold(const std::string& type, double n) {
    if (!role_data().is_object() || !stores::is_amount(n)) return;
    if (type == "绿宝石") {
        // add_amount can come back empty, and then the gold stays unchanged.
        if (auto gold = stores::add_amount(util::num(role_data(), "gold"), n)) write()["gold"] = *gold;
        return;
    }
    const double dims = util::num(role_data(), "dims") + n;
    // What goes over the ceiling is lost: 99999990 plus 20 leaves 100000000. The test for a finite
    // sum keeps an infinite or NaN value out of the record.
    if (!std::isfinite(dims) || dims > kDimsCap) {
        game_.toast("红宝石已满，请及时使用");
        write()["dims"] = kDimsCap;
    } else {
        write()["dims"] = dims;
    }
}

void RoleDataBase::add_skill_points(double n) {
    if (!role_data().is_object() || !stores::is_amount(n)) return;
    write()["skill_num"] = util::num(role_data(), "skill_num") + n;
}

bool RoleDataBase::spend_skill_point() {
    // A full point is needed, so a balance of 0.5 is refused.
    if (!role_data().is_object() || util::num(role_data(), "skill_num") < 1) return false;
    write()["skill_num"] = util::num(role_data(), "skill_num") - 1;
    return true;
}

// Pays all or nothing: an unknown currency, an invalid amount or too small a balance returns false
// with the record untouched.
bool RoleDataBase::useGold(const std::string& type, double n) {
    if (!role_data().is_object()) return false;
    const char* key = type == "绿宝石" ? "gold" : type == "红宝石" ? "dims" : nullptr;
    if (!key || !stores::is_amount(n) || util::num(role_data(), key) < n) return false;
    write()[key] = util::num(role_data(), key) - n;
    return true;
}

// ---- level seal -------------------------------------------------------------------------------

bool RoleDataBase::is_lv_seal_break() const {
    if (!role_data().is_object()) return false;
    auto it = role_data().find("lv_seal_break");
    // Only a real boolean true opens the seal; a number or a string in its place counts as closed.
    return it != role_data().end() && it->is_boolean() && it->get<bool>();
}

// The counter under ach.ach_count wins whenever it exists, even at 0. tp is the fallback for a
// record without it, and the two are never added together.
double RoleDataBase::get_remake_count() const {
    if (!role_data().is_object()) return 0;
    if (auto a = role_data().find("ach"); a != role_data().end() && a->is_object()) {
        if (auto c = a->find("ach_count"); c != a->end() && c->is_object() && c->contains("remake_count"))
            return util::num((*c)["remake_count"]);
    }
    if (role_data().contains("tp")) return util::num(role_data()["tp"]);
    return 0;
}

// An empty string means the seal can be broken. Otherwise the text names the first condition that
// fails, in the order tested here, and can_break_lv_seal relies on this meaning.
std::string RoleDataBase::get_lv_seal_break_check() {
    if (!role_data().is_object()) return "角色数据异常";
    if (is_lv_seal_break()) return "1000级封印已解除";
    if (!role_data().contains("trans")) return "需要先完成转职";
    if (get_remake_count() < 15) return "累计重生需要达到15次";
    if (!game_.bag || !game_.bag->find_in_bag(kSealKeyGoods)) return "缺少道具：破封之钥";
    return "";
}

bool RoleDataBase::can_break_lv_seal() { return get_lv_seal_break_check().empty(); }

std::string RoleDataBase::break_lv_seal() {
    std::string check = get_lv_seal_break_check();
    if (!check.empty()) return check;
    // The check above has already ruled out a null bag. The key item is used up before the flag is
    // written, so a failed use leaves the seal closed.
    if (!game_.bag->use_from_id(kSealKeyGoods, 1)) return "缺少道具：破封之钥";
    write()["lv_seal_break"] = true;
    stores::post_save(game_);
    stores::refresh_role(game_);
    game_.broadcast(groups::bag_data::bagDataUpdate);
    return "";
}

// ---- adventurer rank --------------------------------------------------------------------------

int64_t RoleDataBase::get_adv_lv_exp(double rank, double grade) {
    // The cost rises steeply with rank and mildly with grade: rank 1 grade 1 needs 152, rank 2
    // grade 1 needs 1994.
    return int64_t(std::trunc(rank * rank * ((rank * rank * rank + grade) * (50 + rank * rank)) + 50));
}

void RoleDataBase::addAdvExp(double gain) {
    if (!role_data().is_object() || !stores::is_amount(gain)) return;
    // A record without adv_attr is below the top: the gain below makes it.
    static const json kNone;
    // Looks up without write(), so a hero already at the top returns with the record untouched.
    auto it = role_data().find("adv_attr");
    const json& adv = it != role_data().end() ? *it : kNone;
    if (util::num(adv, "adv_lv") >= 7 && util::num(adv, "adv_grade") >= 10) return;
    is_LvAdvUp(gain);
}

// Climbs one grade per call and hands the remainder to itself, as is_LvUp does for levels. Each
// rank has ten grades: from rank 1 grade 10 the next step is rank 2 grade 1. A missing adv_attr
// starts at rank 1, grade 1.
void RoleDataBase::is_LvAdvUp(double gain) {
    if (!role_data().is_object()) return;
    json& adv = write()["adv_attr"];
    if (!adv.is_object()) adv = json{{"adv_lv", 1}, {"adv_grade", 1}, {"adv_exp", 0}};
    const double rank = util::num(adv, "adv_lv", 1), grade = util::num(adv, "adv_grade", 1);
    // At the top every further gain is lost, also the rest of the gain that reached it.
    if (rank >= 7 && grade >= 10) {
        game_.broadcast(groups::role_data::roleDataUpdate);
        return;
    }
    const double r = util::num(adv, "adv_exp") + gain - double(get_adv_lv_exp(rank, grade));
    if (r >= 0) {
        if (grade + 1 > 10) {
            adv["adv_lv"] = rank + 1;
            adv["adv_grade"] = 1;
        } else {
            adv["adv_grade"] = grade + 1;
        }
        adv["adv_exp"] = 0;
        // The sums are renewed before the broadcast, so that whoever reacts to it reads the values
        // of the new grade.
        advAttrUpdate();
        game_.broadcast(groups::role_data::roleDataUpdate);
        // Comes last, with adv_exp already at 0, because r contains the experience held before.
        is_LvAdvUp(r);
    } else {
        adv["adv_exp"] = util::num(adv, "adv_exp") + gain;
        game_.broadcast(groups::role_data::roleDataUpdate);
    }
}

// Derives the four adv_ sums from rank and grade. Rank picks a row of kBase, whose columns are
// health, attack, defence and speed, and each grade adds a fixed share of the row's value.
void RoleDataBase::advAttrUpdate() {
    if (!role_data().is_object()) return;
    auto found = role_data().find("adv_attr");
    if (found == role_data().end()) {
        write()["adv_attr"];  // as a lookup of the missing key leaves it: null
        return;
    }
    if (!found->is_object()) return;
    const json& adv = *found;
    static const int64_t kBase[7][4] = {
        {100, 20, 10, 5},        {220, 50, 30, 20},       {550, 150, 105, 50},     {3600, 550, 300, 120},
        {8800, 1200, 700, 260},  {15000, 5000, 6750, 520}, {50000, 8000, 12200, 1640},
    };
    int64_t rank = util::whole(adv, "adv_lv", 1);
    // Keeps rank - 1 inside the seven rows even when the record holds a rank outside 1 to 7. The
    // stored rank itself is not changed.
    rank = std::clamp<int64_t>(rank, 1, 7);
    const int64_t grade = util::whole(adv, "adv_grade", 1);
    const int64_t* b = kBase[rank - 1];
    // The divisions are on integers and drop the fraction before the grade multiplies. Rank 2
    // grade 3 gives 220 + 3 * 27 = 301 health and 20 + 3 * 2 = 26 speed.
    const std::pair<const char*, int64_t> sums[] = {{"adv_hp", b[0] + grade * (b[0] / 8)},
                                                    {"adv_atk", b[1] + grade * (b[1] / 8)},
                                                    {"adv_def", b[2] + grade * (b[2] / 8)},
                                                    {"adv_speed", b[3] + grade * (b[3] / 10)}};
    // Every refresh runs this: a sum already held as it stands is no change to save.
    for (const auto& [key, v] : sums) {
        const json value = v;
        auto it = adv.find(key);
        // The type is compared as well, because JSON numbers of different types can be equal: a
        // stored 301.0 equals 301 and would otherwise never be turned into an integer.
        if (it != adv.end() && it->type() == value.type() && *it == value) continue;
        write()["adv_attr"][key] = value;
    }
}

// ---- soul trial blessings ---------------------------------------------------------------------

const json& RoleDataBase::get_soul_trial_bless_defs() {
    // Built on the first call and shared from then on, keyed by blessing id, so references into it
    // stay valid.
    static const json defs = [] {
        struct Row {
            const char* id; const char* name; int max_lv; int cost; const char* quality; const char* icon;
            const char* info; std::vector<std::pair<const char*, int>> req;
        };
        // The last column lists the blessings, with their lowest levels, that must be reached
        // first. info is plain text; the amounts really added come from bless_effects, so editing
        // the text changes no attribute.
        const Row rows[] = {
            {"edge", "灵魂锋芒", 20, 10, "稀有", "pointy-sword.png", "永久提高最终伤害，每级提高3%", {}},
            {"barrier", "灵魂护壁", 20, 12, "稀有", "egg-defense.png", "永久提高伤害免疫，每级提高1.5%", {}},
            {"quick", "灵魂迅脉", 30, 8, "史诗", "hypersonic-bolt.png", "永久提高速度，每级提高200点", {{"edge", 3}}},
            {"crit", "灵魂暴鸣", 20, 12, "史诗", "heavy-thorny-triskelion.png",
             "永久提高暴击与暴击伤害，每级提高5点暴击和5%暴伤", {{"edge", 5}}},
            {"echo", "灵魂回响", 20, 15, "史诗", "magic-swirl.png", "永久提高技能伤害，每级提高6%", {{"barrier", 3}}},
            {"pierce", "灵魂贯穿", 15, 18, "史诗", "electrical-crescent.png", "永久提高攻击破甲，每级提高2%",
             {{"barrier", 5}}},
            {"secret", "灵魂秘涌", 20, 16, "传说", "foamy-disc.png", "永久提高攻击附带魔力，每级提高15%",
             {{"quick", 5}, {"echo", 5}}},
            {"immortal", "灵魂不灭", 10, 30, "传说", "nested-hearts.png",
             "战斗中首次生命低于20%时，恢复生命并获得短时间减伤", {{"crit", 5}, {"pierce", 5}}},
            {"dominion", "灵魂王权", 20, 28, "史诗", "mountaintop.png", "永久提高最终伤害，每级提高5%", {{"secret", 3}}},
            {"sanctuary", "灵魂圣域", 20, 26, "史诗", "shield-reflect.png", "永久提高生命与护甲加成，每级提高3%",
             {{"immortal", 3}}},
            {"overdrive", "灵魂超频", 20, 24, "史诗", "tornado.png",
             "永久提高速度和技能伤害，每级提高300速度和4%技能伤害", {{"dominion", 4}}},
            {"focus", "灵魂专注", 20, 24, "史诗", "arrow-scope.png", "永久提高暴击和抗暴，每级提高8点", {{"dominion", 6}}},
            {"burst", "灵魂破限", 20, 24, "史诗", "blade-drag.png", "永久提高攻击和魔力百分比加成，每级提高4%",
             {{"sanctuary", 4}}},
            {"truth", "灵魂真解", 15, 30, "史诗", "claw-slashes.png", "永久提高真实伤害，每级提高1000点",
             {{"sanctuary", 6}}},
            {"tide", "灵魂潮汐", 15, 34, "传说", "foam.png",
             "永久提高攻击回血与攻击回蓝，每级提高50生命吸收和10法力吸收", {{"overdrive", 5}, {"burst", 5}}},
            {"throne", "灵魂神座", 10, 40, "传说", "aura.png",
             "永久提高最终伤害、技能伤害与伤害免疫，每级提高10%最终伤害、10%技能伤害和2%免伤",
             {{"focus", 5}, {"truth", 5}}},
        };
        json d = json::object();
        for (auto& r : rows) {
            json req = json::array();
            for (auto& [id, lv] : r.req) req.push_back(json{{"id", id}, {"lv", lv}});
            d[r.id] = json{{"name", r.name},       {"max_lv", r.max_lv}, {"base_cost", r.cost},
                           {"quality", r.quality}, {"icon", std::string("textrue/icon/") + r.icon},
                           {"info", r.info},       {"require", std::move(req)}};
        }
        return d;
    }();
    return defs;
}

// Any missing part on the way, from the record down to the id, reads as level 0, so callers need
// no checks of their own.
int64_t RoleDataBase::get_soul_trial_bless_level(const std::string& id) {
    if (!role_data().is_object()) return 0;
    auto st = role_data().find("soul_trial");
    if (st == role_data().end() || !st->is_object()) return 0;
    auto b = st->find("bless");
    if (b == st->end() || !b->is_object()) return 0;
    return util::whole(*b, id.c_str(), 0);
}

// Price of the next level at the present one. Each five levels the step gets smaller, down to half
// the base cost from level 15. With a base cost of 10, level 0 costs 10, level 4 costs 50, level 5
// costs 58, level 10 costs 96 (from 96.5) and level 15 costs 125.
int64_t RoleDataBase::get_soul_trial_bless_cost(const std::string& id) {
    const json& defs = get_soul_trial_bless_defs();
    if (!defs.contains(id)) return 0;
    const double b = util::num(defs[id], "base_cost");
    const double lv = double(get_soul_trial_bless_level(id));
    double c;
    if (lv < 5) c = b * (lv + 1);
    else if (lv < 10) c = b * 5 + b * (lv - 4) * 0.8;
    else if (lv < 15) c = b * 9 + b * (lv - 9) * 0.65;
    else c = b * 12 + b * (lv - 14) * 0.5;
    // Guard the float product against landing just under a whole number (58.000000001 vs 57.99999).
    return int64_t(std::floor(c + 1e-9));
}

bool RoleDataBase::is_soul_trial_bless_max(const std::string& id) {
    const json& defs = get_soul_trial_bless_defs();
    if (!defs.contains(id)) return false;
    return get_soul_trial_bless_level(id) >= util::whole(defs[id], "max_lv");
}

// Every requirement has to be met. A blessing with an empty list is open from the start, while an
// unknown id is not.
bool RoleDataBase::is_soul_trial_bless_unlocked(const std::string& id) {
    const json& defs = get_soul_trial_bless_defs();
    if (!defs.contains(id)) return false;
    for (auto& r : defs[id]["require"]) {
        if (get_soul_trial_bless_level(util::str(r, "id")) < util::whole(r, "lv")) return false;
    }
    return true;
}

std::string RoleDataBase::get_soul_trial_bless_require_text(const std::string& id) {
    const json& defs = get_soul_trial_bless_defs();
    if (!defs.contains(id)) return "";
    const json& req = defs[id]["require"];
    if (req.empty()) return "基础赐福，无需前置条件";
    std::string text = "解锁条件： ";
    bool first = true;
    for (auto& r : req) {
        if (!first) text += "，";
        first = false;
        text += util::str(defs[util::str(r, "id")], "name") + " Lv." + std::to_string(util::whole(r, "lv"));
    }
    return text;
}

// Adds straight onto attr and buff, so running it twice on the same pair would count the blessings
// twice. The blessing crit at its top level 20 adds 20 * 12 + 500 = 740 to crit.
void RoleDataBase::apply_soul_trial_bless_attr(attrs::CombatAttr& attr, attrs::BuffMap& buff) {
    const json& defs = get_soul_trial_bless_defs();
    for (auto& e : bless_effects()) {
        const int64_t lv = get_soul_trial_bless_level(e.id);
        if (lv > 0) {
            for (auto& [key, v] : e.per_level) add_target(attr, buff, key, v * double(lv));
        }
        if (lv >= util::whole(defs[e.id], "max_lv")) {
            for (auto& [key, v] : e.at_max) add_target(attr, buff, key, v);
        }
    }
}

// All checks come before the first write, so a refusal leaves essence and level as they were. The
// reply carries either a message, or the cost, the new level and the name.
json RoleDataBase::upgrade_soul_trial_bless(const std::string& id) {
    const json& r = role_data();
    const json* st = r.is_object() && r.contains("soul_trial") && r["soul_trial"].is_object() ? &r["soul_trial"] : nullptr;
    if (!st) return ok_false("灵魂试炼数据不存在");
    const json& defs = get_soul_trial_bless_defs();
    if (!defs.contains(id)) return ok_false("赐福不存在");
    if (!st->contains("bless") || !(*st)["bless"].is_object()) return ok_false("赐福数据不存在");
    if (!is_soul_trial_bless_unlocked(id)) return json{{"ok", false}, {"msg", get_soul_trial_bless_require_text(id)}};
    if (is_soul_trial_bless_max(id)) return ok_false("该赐福已满级");
    // The price depends on the current level, so it is taken before the raised level is stored.
    const int64_t cost = get_soul_trial_bless_cost(id);
    if (util::num(*st, "essence") < double(cost)) return ok_false("灵魂精华不足");
    const int64_t lv = get_soul_trial_bless_level(id) + 1;
    json& changed = write()["soul_trial"];
    changed["essence"] = util::num(changed, "essence") - double(cost);
    changed["bless"][id] = lv;
    stores::refresh_role(game_);
    stores::post_save(game_);
    return json{{"ok", true}, {"cost", cost}, {"lv", lv}, {"name", defs[id]["name"]}};
}

// ---- soul trial progress ----------------------------------------------------------------------

json* RoleDataBase::soul_trial_rec() {
    // Gives a pointer to the live soul trial record after filling whatever is missing, so callers
    // can index attr 0 to 4 and read each key freely. It goes through write() even when nothing
    // needs repair; code that only reads uses soul_trial_view.
    if (!role_data().is_object()) return nullptr;
    json& st = write()["soul_trial"];
    if (!st.is_object()) {
        st = json{{"layer", 1}, {"max_layer", 1}, {"rebirth_count", 0}, {"point", 0}, {"essence", 0},
                  {"attr", json::array({0, 0, 0, 0, 0})}, {"bless", soul_trial_defaults_bless()}};
    }
    util::fill_missing(st, json{{"layer", 1}, {"max_layer", 1}, {"point", 0}});
    if (!st.contains("attr") || !st["attr"].is_array()) st["attr"] = json::array({0, 0, 0, 0, 0});
    while (st["attr"].size() < 5) st["attr"].push_back(0);
    if (!st.contains("rebirth_count")) st["rebirth_count"] = 0;
    if (!st.contains("essence")) st["essence"] = 0;
    if (!st.contains("bless") || !st["bless"].is_object()) st["bless"] = soul_trial_defaults_bless();
    return &st;
}

// Read access that leaves a complete record untouched and turns to soul_trial_rec only when
// something is missing. Null only when the role record is not an object.
const json* RoleDataBase::soul_trial_view() {
    const json& r = role_data();
    if (!r.is_object()) return nullptr;
    auto found = r.find("soul_trial");
    if (found == r.end() || !found->is_object()) return soul_trial_rec();
    const json& st = *found;
    auto attr = st.find("attr");
    // Mirrors the repairs in soul_trial_rec. A key added there must be tested here too, or readers
    // would get a record without it.
    const bool whole = st.contains("layer") && st.contains("max_layer") && st.contains("point") &&
                       attr != st.end() && attr->is_array() && attr->size() >= 5 && st.contains("rebirth_count") &&
                       st.contains("essence") && st.contains("bless") && st["bless"].is_object();
    return whole ? &st : soul_trial_rec();
}

int64_t RoleDataBase::get_soul_trial_rebirth_count() {
    const json* st = soul_trial_view();
    return st ? util::whole(*st, "rebirth_count") : 0;
}

int64_t RoleDataBase::get_soul_trial_rebirth_need_layer() {
    // After two rebirths the layer is 300 + 2 * 50 = 400.
    return std::min(kTrialBaseLayer + get_soul_trial_rebirth_count() * kTrialLayerStep, kTrialLayerCap);
}

double RoleDataBase::get_soul_trial_difficulty_multiplier() {
    return std::pow(kTrialGrowth, double(get_soul_trial_rebirth_count()));
}

json RoleDataBase::get_soul_trial_rebirth_rewards() { return json{{"point", kRebirthPoint}, {"essence", kRebirthEssence}}; }

bool RoleDataBase::can_rebirth_soul_trial() {
    const json* st = soul_trial_view();
    // The layer must be past the needed one, not equal to it. On the first run that is 301, which
    // grant_soul_trial_reward sets once layer 300 is cleared.
    return st && util::num(*st, "layer") > double(get_soul_trial_rebirth_need_layer());
}

// Books the current layer as cleared and moves on to the next. The points grow with rebirths, so
// after three of them a layer gives 4; the essence is always 2.
json RoleDataBase::grant_soul_trial_reward() {
    json* st = soul_trial_rec();
    if (!st) return ok_false("角色数据不存在");
    // This reads through soul_trial_view, which finds the record completed just above and repairs
    // nothing, so st stays valid.
    const int64_t need = get_soul_trial_rebirth_need_layer();
    const int64_t layer = util::whole(*st, "layer", 1);
    // Layer need + 1 marks a finished run: no more rewards until rebirth_soul_trial sets the layer
    // back to 1.
    if (layer > need) return ok_false("已达到当前轮次上限，请先灵魂转生");
    const int64_t reward = 1 + get_soul_trial_rebirth_count();
    (*st)["point"] = util::num(*st, "point") + double(reward);
    (*st)["essence"] = util::num(*st, "essence") + 2;
    (*st)["layer"] = std::min(layer + 1, need + 1);
    // max_layer records the layer just cleared, not the one now open. Clearing 300 on the first
    // run leaves layer at 301 and max_layer at 300.
    if (double(layer) > util::num(*st, "max_layer")) (*st)["max_layer"] = layer;
    stores::refresh_role(game_);
    stores::post_save(game_);
    return json{{"ok", true}, {"reward", reward}, {"essence", 2}, {"layer", layer}};
}

// Starts again at layer 1 with a higher rebirth count, which raises the needed layer, the
// difficulty and the points per layer. Spent points, blessings and max_layer are kept.
json RoleDataBase::rebirth_soul_trial() {
    json* st = soul_trial_rec();
    if (!st) return ok_false("灵魂试炼数据不存在");
    if (!can_rebirth_soul_trial()) return ok_false("当前未达到灵魂转生条件");
    // Read before the counter is raised, since the first rebirth is recognised by a count of 0
    // below.
    const int64_t before = get_soul_trial_rebirth_count();
    (*st)["point"] = util::num(*st, "point") + double(kRebirthPoint);
    (*st)["essence"] = util::num(*st, "essence") + double(kRebirthEssence);
    (*st)["layer"] = 1;
    (*st)["rebirth_count"] = before + 1;
    if (before == 0) {
        json& titles = write()["title"];
        if (!titles.is_array()) titles = json::array();
        bool learned = false;
        for (auto& t : titles) learned = learned || stores::same_id(t, double(kSoulTitleGoods));
        // The title item is added only if the title is not yet learned and no such item lies in
        // the bag, which avoids a duplicate.
        if (!learned && game_.bag && !game_.bag->find_in_bag(kSoulTitleGoods)) game_.bag->append_bag(kSoulTitleGoods, 1);
    }
    stores::refresh_role(game_);
    stores::post_save(game_);
    return json{{"ok", true}, {"point", kRebirthPoint}, {"essence", kRebirthEssence},
                {"rebirth_count", before + 1}, {"title_reward", before == 0}};
}

// Moves points from the free balance into one of five entries. Index, count and balance are all
// tested before anything changes, so false means nothing was spent.
bool RoleDataBase::add_soul_trial_attr(int64_t index, int64_t count) {
    json* st = soul_trial_rec();
    if (!st || index < 0 || index > 4 || count <= 0 || util::num(*st, "point") < double(count)) return false;
    (*st)["point"] = util::num(*st, "point") - double(count);
    (*st)["attr"][size_t(index)] = util::num((*st)["attr"][size_t(index)]) + double(count);
    stores::refresh_role(game_);
    stores::post_save(game_);
    return true;
}

json RoleDataBase::reset_soul_trial_attr() {
    json* st = soul_trial_rec();
    if (!st) return ok_false("灵魂试炼数据不存在");
    double sum = 0;
    // The sum is the refund, so it is taken before the list is replaced by zeros. Every spent
    // point returns; only the essence fee is lost.
    for (auto& v : (*st)["attr"]) sum += util::num(v);
    if (sum <= 0) return ok_false("当前没有可重置的灵魂点");
    if (util::num(*st, "essence") < kResetCost) return ok_false("灵魂精华不足100");
    (*st)["essence"] = util::num(*st, "essence") - kResetCost;
    (*st)["point"] = util::num(*st, "point") + sum;
    (*st)["attr"] = json::array({0, 0, 0, 0, 0});
    stores::refresh_role(game_);
    stores::post_save(game_);
    return json{{"ok", true}, {"cost", kResetCost}, {"point", (*st)["point"]}};
}

// add_amount decides whether the sum is acceptable. If it returns nothing, the balance stays and
// the caller gets false, with no refresh or save.
bool RoleDataBase::add_soul_trial_point(double count) {
    json* st = soul_trial_rec();
    if (!st) return false;
    auto point = stores::add_amount(util::num(*st, "point"), count);
    if (!point) return false;
    (*st)["point"] = *point;
    stores::refresh_role(game_);
    stores::post_save(game_);
    return true;
}

bool RoleDataBase::add_soul_trial_fragemt(double count) {
    json* st = soul_trial_rec();
    if (!st) return false;
    auto essence = stores::add_amount(util::num(*st, "essence"), count);
    if (!essence) return false;
    (*st)["essence"] = *essence;
    stores::refresh_role(game_);
    stores::post_save(game_);
    return true;
}

// Keeps the latest time for each dungeon, replacing the earlier one even if that was shorter, and
// asks for a save right away. Empty names are ignored.
void RoleDataBase::set_fb_last_clear_time(const std::string& fb_name, double seconds) {
    if (!role_data().is_object() || fb_name.empty()) return;
    json& times = write()["fb_last_clear_time"];
    if (!times.is_object()) times = json::object();
    times[fb_name] = seconds;
    stores::post_save(game_);
}

// 0 stands for no recorded time, so callers cannot tell it from a stored 0.
double RoleDataBase::get_fb_last_clear_time(const std::string& fb_name) const {
    if (!role_data().is_object()) return 0.0;
    auto it = role_data().find("fb_last_clear_time");
    if (it == role_data().end() || !it->is_object()) return 0.0;
    return util::num(*it, fb_name.c_str(), 0.0);
}

// ---- gems, soul artifacts, gift codes, book and transfer skills -------------------------------

void RoleDataBase::addGems(attrs::CombatAttr& attr, attrs::BuffMap& buff, std::span<double> base, const json& piece) {
    if (!piece.is_object()) return;
    auto gems = piece.find("gems");
    if (gems == piece.end() || !gems->is_object()) return;
    for (auto& gem : *gems) {
        if (!gem.is_object()) continue;
        const int64_t id = util::whole(gem, "id");
        auto gbase = GoodsDataBase::getGemsBase(id);
        if (!gbase) continue;
        // The value doubles with each gem level: a base of 10 gives 10 at level 1, 20 at level 2
        // and 80 at level 4. A gem without a level counts as level 1.
        const double v = *gbase * std::pow(2.0, util::num(gem, "lv", 1) - 1);
        // A span shorter than five entries is allowed; gems for an index beyond its end then add
        // nothing.
        auto to_base = [&](size_t i) { if (i < base.size()) base[i] += v; };
        // The goods id decides the target: 36 to 40 go to attributes, 41 to 44 to buffs and 45 to
        // 49 to base points. The last group does not follow index order, so 46 feeds entry 2 and
        // 48 entry 1.
        switch (id) {
            case 36: attr.atk += v; break;
            case 37: attr.hp += v; break;
            case 38: attr.mtk += v; break;
            case 39: attr.def += v; break;
            case 40: attr.speed += v; break;
            case 41: buff.crit_hrut += v; break;
            case 42: buff.hurt_buff += v; break;
            case 43: buff.atk_pass += v; break;
            case 44: buff.mtk_pass += v; break;
            case 45: to_base(0); break;
            case 46: to_base(2); break;
            case 47: to_base(4); break;
            case 48: to_base(1); break;
            case 49: to_base(3); break;
            default: break;
        }
    }
}

// The pointer leads into role_hq_ itself. add_hq may move the list's elements and put_hq replaces
// the record, so it must not be kept across either.
const json* RoleDataBase::get_hq_name(const std::string& name) const {
    if (!role_hq_.is_object()) return nullptr;
    auto it = role_hq_.find("hq_array");
    if (it == role_hq_.end() || !it->is_array()) return nullptr;
    for (auto& hq : *it) {
        if (hq.is_object() && util::str(hq, "name") == name) return &hq;
    }
    return nullptr;
}

void RoleDataBase::put_hq(json record) {
    role_hq_ = std::move(record);
    // put_hq, add_hq and upgrade_hq all raise this mark when they change role_hq_. A new method
    // that changes the artifacts has to do the same for the mark to stay meaningful.
    ++ys_mark_;
}

void RoleDataBase::add_hq(json artifact) {
    ++ys_mark_;
    json& hq = role_hq_;
    if (!hq.is_object()) hq = json{{"role_id", stores::current_role_id(game_)}, {"hq_array", json::array()}};
    if (!hq.contains("hq_array") || !hq["hq_array"].is_array()) hq["hq_array"] = json::array();
    hq["hq_array"].push_back(std::move(artifact));
}

// Works on whatever artifact it is given and leaves ys_mark_ alone, which upgrade_hq raises
// itself. Each value in the attr list grows by step; the base list stays as it is.
void RoleDataBase::raise_hq(json& e, double step) {
    e["lv"] = util::num(e, "lv") + 1;
    if (e.contains("attr") && e["attr"].is_array())
        for (json& a : e["attr"])
            if (a.is_object())
                for (auto& [k, v] : a.items()) v = util::num(v) + step;
}

bool RoleDataBase::upgrade_hq(const std::string& name, double step) {
    json* e = const_cast<json*>(get_hq_name(name));  // our own record
    if (!e) return false;
    // Raised only once the artifact is found, so a failed upgrade does not count as a change.
    ++ys_mark_;
    raise_hq(*e, step);
    return true;
}

void RoleDataBase::addCdk(const std::string& code) {
    if (!role_data().is_object()) return;
    json& cdk = write()["cdk"];
    if (!cdk.is_array()) cdk = json::array();
    cdk.push_back(code);
}

bool RoleDataBase::hasBookSkill(const std::string& name) const {
    if (!role_data().is_object()) return false;
    auto book = role_data().find("book");
    if (book == role_data().end() || !book->is_object()) return false;
    auto skills = book->find("skill");
    if (skills == book->end() || !skills->is_array()) return false;
    for (auto& s : *skills) {
        if (s.is_string() && s.get<std::string>() == name) return true;
    }
    return false;
}

// Returns the skill's record with lv set to the level the hero has learned, or null when the skill
// is not learned or its record cannot be found. trans holds pairs of id and level, and those at
// level zero are passed over.
json RoleDataBase::getTransSkill(int64_t id) {
    const json& r = role_data();
    if (!r.is_object() || !r.contains("trans") || !r["trans"].is_array()) return nullptr;
    for (auto& pair : r["trans"]) {
        if (!pair.is_array() || pair.size() < 2 || !stores::same_id(pair[0], double(id)) || util::num(pair[1]) <= 0)
            continue;
        if (!game_.skills) return nullptr;
        json rec = game_.skills->find_in_trans(id);
        if (!rec.is_object()) return nullptr;
        // rec is a local copy, so the level set here does not reach the skill store.
        rec["lv"] = pair[1];
        return rec;
    }
    return nullptr;
}

std::string RoleDataBase::getTransJob() const {
    static const char* names[] = {"剑圣", "法尊", "烈阳", "神启", "水神", "剑皇", "炎狱", "魔渊"};
    if (!role_data().is_object()) return "";
    // A missing job reads as -1 and gives an empty name, as does any number outside the eight
    // names.
    const int64_t job = util::whole(role_data(), "role_job", -1);
    return job >= 0 && job < 8 ? names[job] : "";
}

// Sums all soul artifacts. The element values in ys are cleared first and so start afresh, while
// attr and buff are added to and keep what earlier stages put there. Each artifact feeds ys from
// its attr list and the other two from its base list.
void RoleDataBase::get_ys_data(attrs::CombatAttr& attr, attrs::BuffMap& buff, attrs::ElementArray& ys) {
    ys.fill(0.0);
    if (!role_hq_.is_object()) return;
    auto list = role_hq_.find("hq_array");
    if (list == role_hq_.end() || !list->is_array()) return;
    // The artifact's names carry a suffix that attr.add does not use, hence the mapping. Buff
    // names pass through unchanged, and a name found in neither list is ignored, so a new bonus
    // needs an entry in one of them.
    static const std::pair<const char*, const char*> kAttrKeys[] = {
        {"atk_attr", "atk"}, {"def_attr", "def"}, {"hp_attr", "hp"}, {"mp_attr", "mp"},
        {"mtk_attr", "mtk"}, {"speed_attr", "speed"}, {"crit_attr", "crit"}, {"uncrit_attr", "uncrit"}};
    static const char* kBuffKeys[] = {"atk_buff", "def_buff", "hp_buff", "hurt_buff", "skill_buff", "atk_hf_hp",
                                      "atk_hf_mp", "atk_hf_xx", "atk_def", "atk_true", "atk_now_hp", "atk_max_hp",
                                      "atk_mp", "crit_hrut", "atk_mtk", "dodge", "hurt_exempt"};
    for (auto& hq : *list) {
        if (!hq.is_object()) continue;
        if (auto a = hq.find("attr"); a != hq.end() && a->is_array()) {
            for (auto& e : *a) {
                if (!e.is_object()) continue;
                for (auto it = e.begin(); it != e.end(); ++it) {
                    // Names that are not elements give no index and are skipped.
                    if (auto idx = attrs::element_index(it.key())) ys[*idx] += util::num(it.value());
                }
            }
        }
        if (auto b = hq.find("base"); b != hq.end() && b->is_array()) {
            for (auto& e : *b) {
                if (!e.is_object()) continue;
                for (auto it = e.begin(); it != e.end(); ++it) {
                    const double v = util::num(it.value());
                    bool done = false;
                    for (auto& [from, to] : kAttrKeys) {
                        if (it.key() == from) { attr.add(to, v); done = true; break; }
                    }
                    if (done) continue;
                    for (const char* k : kBuffKeys) {
                        if (it.key() == k) { buff.add(k, v); break; }
                    }
                }
            }
        }
    }
}

void RoleDataBase::apply_equipped_blessing_mechanics(attrs::CombatAttr& attr, attrs::BuffMap& buff) {
    for (const auto& key : BlessingData::mechanic_buff_keys()) buff.add(key, get_mechanic_blessing_bonus(key));
    // speed_buff is a percentage of the speed gathered so far, so speed added by a later stage
    // gets no share of it. The gain is cut to a whole number: 10 percent of 333 adds 33.
    const double speed = get_mechanic_blessing_bonus("speed_buff");
    if (speed > 0) attr.speed += std::trunc(attr.speed * speed / 100.0);
}
