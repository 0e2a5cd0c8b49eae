// The combat attribute pipeline. The bonus rules are tables of data below; the stage functions only
// walk them. All arithmetic is on reals; W() (whole part toward zero) is applied only where a rule
// says so.
#include "database/RoleDataBase_attr.h"

#include <cmath>

#include "database/RoleTalent.h"
#include "util/EquUtils.h"

using attrs::BuffMap;
using attrs::CombatAttr;
using attrs::SetId;
using json = util::json;

namespace {

// Unlike floor, this pulls negative values up: 263.75 becomes 263 and -2.5 becomes -2.
double W(double x) { return std::trunc(x); }

// ------------------------------------------------------------------------------------------------
// Rule vocabulary: an effect is "target op k x source"; the source is a constant (1), an attribute,
// a buff or an effective base point. Effects of one row run in order, each seeing the ones before.
struct Ref {
    // kind decides which one of a, b and i is read; the two others keep their null or zero filler
    // and must not be followed.
    enum Kind : uint8_t { Const, Attr, Buff, Base } kind = Const;
    double CombatAttr::*a = nullptr;
    double BuffMap::*b = nullptr;
    int i = 0;
};
constexpr Ref K() { return {}; }
// These short makers exist so that a table cell reads like the rule. They record which member is
// meant, not its value, so one table serves any attribute set.
constexpr Ref A(double CombatAttr::*p) { return {Ref::Attr, p, nullptr, 0}; }
constexpr Ref F(double BuffMap::*p) { return {Ref::Buff, nullptr, p, 0}; }
constexpr Ref Bp(int i) { return {Ref::Base, nullptr, nullptr, i}; }

// Set discards what earlier rows or pieces gave, while Add and Mul build on it, so a Set row's
// place in its table matters.
enum class Op : uint8_t { Add, Mul, Set };
// With the source left out, k itself is the amount. With a source it is a factor: {mtk, Add, 20,
// Bp(4)} with 100 points in B[4] adds 2000 to mtk.
struct Effect {
    Ref target;
    Op op;
    double k;
    Ref source = K();
};

// Binds the Refs of the tables to one run's data. It holds references only, so the attribute set,
// buff map and base points must outlive it, and B must not be resized between taking a reference
// with at() and using it.
struct Ctx {
    CombatAttr& attr;
    BuffMap& buff;
    std::vector<double>& B;
    // Returns a reference so that one lookup serves both reading a source and writing a target.
    // The base index is not range-checked; it relies on base_points having padded the list to ten.
    double& at(const Ref& r) {
        static double none = 0;
        switch (r.kind) {
            case Ref::Attr: return attr.*r.a;
            case Ref::Buff: return buff.*r.b;
            case Ref::Base: return B[static_cast<size_t>(r.i)];
            // The constant needs storage to refer to. It is set back to 1 on each lookup, so a
            // write through the reference does not last.
            default: return none = 1.0;
        }
    }
    void apply(const Effect& e) {
        // The amount is worked out in full before the target is touched, so an effect whose source
        // is its own target would use the old value.
        double v = e.k * (e.source.kind == Ref::Const ? 1.0 : at(e.source));
        double& t = at(e.target);
        switch (e.op) {
            case Op::Add: t += v; break;
            case Op::Mul: t *= v; break;
            case Op::Set: t = v; break;
        }
    }
    // The order inside a row counts: a later effect that reads an attribute raised by an earlier
    // one gets the raised value.
    void apply(const std::vector<Effect>& es) {
        for (const auto& e : es) apply(e);
    }
};

// A row fires when any of its names is held (one or two names). The names are interned once, here,
// so that a refresh tests them by id.
struct NamedRow {
    std::vector<attrs::NameId> ids;
    std::vector<Effect> effects;
    // The tables are namespace-level constants, so this runs during static initialisation.
    // attrs::name_id must therefore be usable before main starts.
    NamedRow(std::initializer_list<const char*> names, std::vector<Effect> e) : effects(std::move(e)) {
        for (const char* n : names) ids.push_back(attrs::name_id(n));
    }
};
// Each tier of a set is a row of its own with its own test, so the bonuses of several tiers add up
// when more than one test passes.
struct SetRow {
    SetId set;
    int pieces;
    std::vector<Effect> effects;
};

const Ref atk = A(&CombatAttr::atk), hp = A(&CombatAttr::hp), mtk = A(&CombatAttr::mtk), mp = A(&CombatAttr::mp),
          def = A(&CombatAttr::def), crit = A(&CombatAttr::crit), uncrit = A(&CombatAttr::uncrit),
          speed = A(&CombatAttr::speed);

// Step 4.2: set bonuses to base points (counted in the previous run's set list).
const std::vector<SetRow> kBaseSetRows{
    {SetId::LavaArcherSoul, 4, {{Bp(2), Op::Add, 3000}}},
    {SetId::LavaBloodArmor, 2, {{Bp(1), Op::Add, 2000}}},
    {SetId::SwHeart, 2, {{Bp(1), Op::Add, 3000}}},
    {SetId::SwHeart, 4, {{Bp(2), Op::Add, 5000}}},
    {SetId::SwHeart, 6, {{Bp(0), Op::Add, 8000}}},
    {SetId::SwRetinue, 4, {{Bp(4), Op::Add, 5000}}},
    {SetId::FgSpeedster, 4, {{Bp(2), Op::Add, 5000}}},
};

// Step 4.3: field talents to base points.
const std::vector<NamedRow> kBaseFieldRows{
    {{"冰雪之灾"}, {{Bp(4), Op::Add, 2000}}},
    {{"冰爆之灾"}, {{Bp(4), Op::Add, 5000}}},
    {{"真气烈焰"}, {{Bp(0), Op::Add, 500}}},
    {{"烈焰之柱"}, {{Bp(0), Op::Add, 2000}}},
    {{"超能量体"}, {{Bp(0), Op::Mul, 1.25}}},
    {{"灭世之魂"}, {{Bp(1), Op::Add, 500}}},
    {{"灭世之魂二阶"}, {{Bp(1), Op::Add, 2500}}},
    {{"斥候之魂"}, {{Bp(2), Op::Add, 500}}},
    {{"斥候之魂二阶"}, {{Bp(2), Op::Add, 2500}}},
    {{"迅捷之伤"}, {{Bp(2), Op::Add, 3500}}},
    {{"心灵觉醒"}, {{Bp(3), Op::Add, 500}}},
    {{"心灵觉醒二阶"}, {{Bp(3), Op::Add, 2500}}},
};

// Step 4.4: book skills to base points.
const std::vector<NamedRow> kBaseBookRows{
    {{"刺客专精"}, {{Bp(2), Op::Add, 300}}},
    {{"敏捷大师"}, {{Bp(2), Op::Add, 800}}},
    {{"迅捷斥候"}, {{Bp(2), Op::Add, 2000}}},
    {{"战场前排"}, {{Bp(1), Op::Add, 300}}},
    {{"战场巨盾"}, {{Bp(1), Op::Add, 800}}},
    {{"无畏前锋"}, {{Bp(1), Op::Add, 3000}}},
};

// Expressed as ordinary effects so that a flat bonus goes through Ctx::apply like a table row.
// Only points 0 to 4 are raised; any later ones in the list stay as they are.
std::vector<Effect> all_five(double v) {
    std::vector<Effect> out;
    for (int i = 0; i < 5; ++i) out.push_back({Bp(i), Op::Add, v});
    return out;
}

// Step 12: field talents to attributes and buffs.
const std::vector<NamedRow> kFieldRows{
    {{"寒冰护甲"}, {{def, Op::Add, 500}}},
    {{"寒冰护甲二阶"}, {{def, Op::Add, 2500}}},
    {{"寒气领域", "急速烈焰"}, {{speed, Op::Add, 2000}}},
    {{"寒气领域二阶", "急速烈焰二阶"}, {{speed, Op::Add, 5000}}},
    {{"寒气附魔"}, {{mtk, Op::Add, 1500}}},
    {{"寒气爆魔"}, {{F(&BuffMap::mtk_buff), Op::Add, 3}}},
    {{"魔能外泄"}, {{F(&BuffMap::mtk_pass), Op::Add, 2}}},
    {{"高级魔能外泄"}, {{F(&BuffMap::mtk_pass), Op::Add, 5}}},
    {{"寒冰能量体"}, {{F(&BuffMap::atk_mtk), Op::Add, 15}}},
    {{"极寒能量体"}, {{F(&BuffMap::atk_mtk), Op::Add, 35}}},
    {{"寒冰领域"}, {{mtk, Op::Add, 20, Bp(4)}, {def, Op::Add, 10, Bp(4)}}},
    {{"火焰附体"}, {{atk, Op::Add, 300}}},
    {{"强力火焰"}, {{atk, Op::Add, 800}}},
    {{"魔焰"}, {{atk, Op::Mul, 1.05}}},
    {{"穿透烈焰"}, {{F(&BuffMap::atk_pass), Op::Add, 2}}},
    {{"穿透烈焰二阶"}, {{F(&BuffMap::atk_pass), Op::Add, 5}}},
    {{"爆点"}, {{F(&BuffMap::crit_hrut), Op::Add, 150}}},
    {{"火神领域"}, {{atk, Op::Add, 20, Bp(0)}, {hp, Op::Add, 8, Bp(0)}}},
    {{"转世者之躯"}, {{hp, Op::Add, 2000}}},
    {{"转世者之躯二阶"}, {{hp, Op::Add, 5000}}},
    {{"灭世之躯"}, {{def, Op::Add, 1000}}},
    {{"灭世之躯二阶"}, {{def, Op::Add, 2000}}},
    {{"巨人"}, {{F(&BuffMap::hp_buff), Op::Add, 5}}},
    {{"灭世巨人"}, {{F(&BuffMap::hp_buff), Op::Add, 10}}},
    {{"绝对防御"}, {{def, Op::Mul, 1.1}}},
    {{"绝对免疫"}, {{F(&BuffMap::hurt_exempt), Op::Add, 5}}},
    {{"灭世者之剑"}, {{atk, Op::Add, 20, Bp(1)}}},
    {{"灭世者之剑二阶"}, {{hp, Op::Add, 50, Bp(0)}}},
    {{"灭世领域"}, {{def, Op::Add, 14, Bp(1)}, {hp, Op::Add, 22, Bp(1)}}},
    {{"迅捷之力"}, {{speed, Op::Add, 1000}}},
    {{"迅捷之力二阶"}, {{speed, Op::Add, 2000}}},
    {{"斥候武器"}, {{atk, Op::Add, 1000}}},
    {{"斥候武器二阶"}, {{atk, Op::Add, 3000}}},
    {{"斥候冲击"}, {{F(&BuffMap::hurt_buff), Op::Add, 20}}},
    {{"斥候冲击二阶"}, {{F(&BuffMap::hurt_buff), Op::Add, 80}}},
    {{"迅捷者之魂"}, {{speed, Op::Mul, 1.05}}},
    {{"迅捷者之力"}, {{F(&BuffMap::atk_buff), Op::Add, 10}}},
    {{"迅捷者之魄"}, {{F(&BuffMap::atk_def), Op::Add, 25}}},
    {{"迅捷领域"}, {{speed, Op::Add, 1, Bp(2)}, {atk, Op::Add, 20, Bp(2)}}},
    {{"精神灌注"}, {{mtk, Op::Add, 800}}},
    {{"精神灌注二阶"}, {{mtk, Op::Add, 2200}}},
    {{"灵视"}, {{speed, Op::Add, 1500}}},
    {{"灵视二阶"}, {{speed, Op::Add, 3500}}},
    {{"冥想"}, {{F(&BuffMap::skill_buff), Op::Add, 15}}},
    {{"深度冥想"}, {{F(&BuffMap::skill_buff), Op::Add, 40}}},
    {{"灵魂穿透"}, {{F(&BuffMap::mtk_pass), Op::Add, 8}}},
    {{"心神稳固"}, {{uncrit, Op::Add, 1500}}},
    {{"意识震荡"}, {{F(&BuffMap::crit_hrut), Op::Add, 120}}},
    {{"灵魂共鸣"}, {{F(&BuffMap::atk_mtk), Op::Add, 20}}},
    {{"精神领域"}, {{mtk, Op::Add, 18, Bp(3)}, {def, Op::Add, 8, Bp(3)}, {speed, Op::Add, 1, Bp(3)}}},
};

// Step 12, end: book skills (only when the field record has its list).
const std::vector<NamedRow> kFieldBookRows{
    {{"绝对输出"}, {{F(&BuffMap::crit_hrut), Op::Add, 250}, {F(&BuffMap::hurt_buff), Op::Add, 250}}},
    {{"狂暴之力"}, {{speed, Op::Mul, 1.75}, {atk, Op::Mul, 1.55}, {def, Op::Mul, 1.55}, {hp, Op::Mul, 1.55}}},
    {{"射手之魂"}, {{F(&BuffMap::crit_hrut), Op::Add, 200}}},
    {{"格斗精通"}, {{atk, Op::Mul, 1.3}}},
    {{"防御精通"}, {{def, Op::Mul, 1.3}}},
    {{"生命精通"}, {{hp, Op::Mul, 1.3}}},
};

// Step 17: set bonuses with this run's set list.
const std::vector<SetRow> kSetRows{
    {SetId::LavaDemonEye, 2, {{F(&BuffMap::hurt_buff), Op::Add, 350}}},
    {SetId::LavaDemonEye, 4, {{F(&BuffMap::atk_def), Op::Set, 98}}},
    {SetId::LavaDemonEye, 6, {{F(&BuffMap::skill_buff), Op::Add, 350}}},
    {SetId::LavaTyrant, 2, {{F(&BuffMap::crit_hrut), Op::Add, 150}}},
    {SetId::LavaTyrant, 4, {{F(&BuffMap::crit_hrut), Op::Add, 250}}},
    {SetId::LavaTyrant, 6, {{F(&BuffMap::crit_hrut), Op::Add, 350}}},
    {SetId::LavaArcanist, 2, {{F(&BuffMap::atk_mtk), Op::Add, 250}}},
    {SetId::LavaArcanist, 4, {{F(&BuffMap::mtk_buff), Op::Add, 25}}},
    {SetId::LavaArcherSoul, 2, {{F(&BuffMap::hurt_buff), Op::Add, 200}}},
    {SetId::LavaBloodArmor, 4, {{F(&BuffMap::hp_buff), Op::Add, 25}}},
    {SetId::LavaBloodArmor, 6, {{F(&BuffMap::def_buff), Op::Add, 25}}},
    {SetId::SwFlamePower, 2, {{F(&BuffMap::atk_buff), Op::Add, 25}}},
    {SetId::SwFlamePower, 4, {{F(&BuffMap::atk_pass), Op::Add, 10}}},
    {SetId::SwFlamePower, 6, {{F(&BuffMap::atk_def), Op::Set, 99.5}}},
    {SetId::SwMagicSword, 2, {{F(&BuffMap::mtk_buff), Op::Add, 35}}},
    {SetId::SwMagicSword, 4, {{F(&BuffMap::mtk_pass), Op::Add, 15}}},
    {SetId::SwMagicSword, 6, {{F(&BuffMap::atk_mtk), Op::Add, 300}}},
    {SetId::SwDefender, 2, {{F(&BuffMap::hp_buff), Op::Add, 30}}},
    {SetId::SwDefender, 4, {{F(&BuffMap::def_buff), Op::Add, 30}}},
    {SetId::SwRetinue, 2, {{F(&BuffMap::mtk_buff), Op::Add, 25}}},
    {SetId::SwHeartless, 2, {{F(&BuffMap::crit_hrut), Op::Add, 300}}},
    {SetId::SwHeartless, 4, {{F(&BuffMap::hurt_buff), Op::Add, 300}}},
    {SetId::FgFireCrown, 2, {{F(&BuffMap::atk_pass), Op::Add, 70}, {F(&BuffMap::mtk_pass), Op::Add, 70}}},
    {SetId::FgPontiff, 4, {{F(&BuffMap::skill_buff), Op::Add, 0.1, mp}, {F(&BuffMap::mtk_pass), Op::Add, 70}}},
    {SetId::FgPontiff, 6, {{hp, Op::Add, 100, Bp(3)}, {mtk, Op::Add, 50, Bp(3)}, {def, Op::Add, 25, Bp(3)}}},
    {SetId::FgBurner, 2, {{F(&BuffMap::skill_buff), Op::Add, 200}}},
    {SetId::FgBreaker, 2, {{F(&BuffMap::hurt_buff), Op::Add, 150}}},
    {SetId::FgBreaker, 4, {{F(&BuffMap::hurt_buff), Op::Add, 250}}},
    {SetId::FgBreaker, 6, {{F(&BuffMap::hurt_buff), Op::Add, 350}}},
    {SetId::FgSpeedster, 2, {{speed, Op::Mul, 1.15}}},
    {SetId::FgSpeedster, 6, {{atk, Op::Add, 5, speed}}},
    {SetId::FgFlameDivinity, 6, {{F(&BuffMap::atk_mtk), Op::Add, 200}}},
    {SetId::AngelJudgeWing, 2, {{F(&BuffMap::atk_pass), Op::Add, 35}, {F(&BuffMap::mtk_pass), Op::Add, 35}}},
    {SetId::AngelJudgeWing, 4,
     {{F(&BuffMap::hp_buff), Op::Add, 25}, {F(&BuffMap::def_buff), Op::Add, 25}, {speed, Op::Mul, 1.25}}},
    {SetId::AngelJudgeWing, 6,
     {{F(&BuffMap::hurt_exempt), Op::Add, 50}, {F(&BuffMap::atk_true), Op::Add, 8000},
      {F(&BuffMap::atk_mtk), Op::Add, 300}}},
    {SetId::AngelBlazingHymn, 2,
     {{F(&BuffMap::atk_buff), Op::Add, 35}, {F(&BuffMap::def_buff), Op::Add, 35}, {F(&BuffMap::mtk_buff), Op::Add, 35}}},
    {SetId::AngelSanctuary, 2, {{F(&BuffMap::hp_buff), Op::Add, 30}, {F(&BuffMap::def_buff), Op::Add, 30}}},
};

// Step 17, end: book-skill conversions. A share of `from` moves to each target with its factor.
struct Conversion {
    attrs::NameId book;
    Ref from;
    double share;  // 0: nothing is taken from `from` (it is only read)
    std::vector<std::pair<Ref, double>> to;
    // The name is interned at construction, so set_tz_attr compares ids. The factor beside each
    // target multiplies the moved amount, so a factor above 1 gives more than was taken.
    Conversion(const char* name, Ref f, double sh, std::vector<std::pair<Ref, double>> t)
        : book(attrs::name_id(name)), from(f), share(sh), to(std::move(t)) {}
};
// Order matters, since each conversion sees the results of those above it. With hurt_buff 200 and
// crit_hrut 100, the first row makes crit_hrut 300 and the second then makes hurt_buff 500. The
// atk row stands last, so its one percent also covers the atk gained from mtk, speed, crit and
// uncrit.
const std::vector<Conversion> kConversions{
    {"暴虐者", F(&BuffMap::hurt_buff), 0, {{F(&BuffMap::crit_hrut), 1}}},
    {"暴虐者二", F(&BuffMap::crit_hrut), 0, {{F(&BuffMap::hurt_buff), 1}}},
    {"平衡转换", mtk, 0.75, {{atk, 1}}},
    {"速度平衡转换", speed, 0.1, {{atk, 1.2}}},
    {"暴击平衡转换", crit, 0.1, {{atk, 1}}},
    {"抗暴平衡转换", uncrit, 0.1, {{atk, 1}}},
    {"攻击平衡转换", atk, 0.01, {{hp, 1}, {def, 1}}},
};

// Step 10: extra attributes of the pieces.
const std::vector<std::pair<const char*, Ref>> kOtherAttrTargets{
    {"atk_attr", atk}, {"def_attr", def}, {"hp_attr", hp}, {"mp_attr", mp}, {"mtk_attr", mtk},
    {"speed_attr", speed}, {"crit_attr", crit}, {"uncrit_attr", uncrit},
    {"atk_buff", F(&BuffMap::atk_buff)}, {"mtk_buff", F(&BuffMap::mtk_buff)}, {"def_buff", F(&BuffMap::def_buff)},
    {"hp_buff", F(&BuffMap::hp_buff)}, {"hurt_buff", F(&BuffMap::hurt_buff)},
    {"skill_buff", F(&BuffMap::skill_buff)}, {"atk_hf_hp", F(&BuffMap::atk_hf_hp)},
    {"atk_hf_mp", F(&BuffMap::atk_hf_mp)}, {"atk_hf_xx", F(&BuffMap::atk_hf_xx)},
    {"atk_def", F(&BuffMap::atk_def)}, {"atk_true", F(&BuffMap::atk_true)},
    {"atk_now_hp", F(&BuffMap::atk_now_hp)}, {"atk_max_hp", F(&BuffMap::atk_max_hp)},
    {"atk_mp", F(&BuffMap::atk_mp)}, {"crit_hrut", F(&BuffMap::crit_hrut)}, {"atk_mtk", F(&BuffMap::atk_mtk)},
    {"dodge", F(&BuffMap::dodge)}, {"hurt_exempt", F(&BuffMap::hurt_exempt)},
    {"mtk_pass", F(&BuffMap::mtk_pass)}, {"atk_pass", F(&BuffMap::atk_pass)},
};

// Steps 5.3 and 6: a base entry adds to the attribute of its name or to base points 0..4.
const std::vector<std::pair<const char*, Ref>> kBaseEntryTargets{
    {"atk", atk}, {"hp", hp}, {"mtk", mtk}, {"mp", mp}, {"def", def}, {"crit", crit}, {"uncrit", uncrit},
    {"speed", speed}, {"power", Bp(0)}, {"strong", Bp(1)}, {"agile", Bp(2)}, {"spirit", Bp(3)}, {"intel", Bp(4)},
};

// Exact, case-sensitive match by linear search. An unknown key gives nullptr, which the callers
// treat as an entry to skip; a found pointer leads into the constant table and stays valid.
const Ref* find_target(const std::vector<std::pair<const char*, Ref>>& table, const std::string& key) {
    for (const auto& [k, r] : table)
        if (key == k) return &r;
    return nullptr;
}

// One match is enough, and holding both names of a two-name row still fires it once: its effects
// are not doubled.
bool row_held(const NamedRow& row, const attrs::NameFlags& flags) {
    for (attrs::NameId id : row.ids)
        if (flags.has(id)) return true;
    return false;
}

// A missing key or a non-object yields a shared null, which is itself a non-object, so calls can
// be nested without checks in between. The result refers into obj, so obj must be a value that
// outlives it, not a temporary.
const json& key_or_null(const json& obj, const char* key) {
    static const json null_json;
    if (!obj.is_object()) return null_json;
    auto it = obj.find(key);
    return it == obj.end() ? null_json : *it;
}

// For each one-key record of a list whose value is a number: fn(key, value).
template <class Fn>
void each_entry(const json& list, Fn fn) {
    if (!list.is_array()) return;
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        // A record with several keys delivers each numeric one. A number stored as text is passed
        // over, not converted.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it->is_number()) fn(it.key(), it->get<double>());
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------------

std::vector<double> RoleAttrPipeline::base_points(const json& role) {
    // base_attr is the fallback only when role_attr is absent, not a list or empty; a role_attr
    // list made up of zeros still wins. With neither list usable the result is ten zeros.
    const json* list = &key_or_null(role, "role_attr");
    if (!list->is_array() || list->empty()) list = &key_or_null(role, "base_attr");
    std::vector<double> B;
    if (list->is_array())
        for (const auto& v : *list) B.push_back(util::num(v));
    // A short list would leave rules reading past its end: pad to the ten points.
    if (B.size() < 10) B.resize(10, 0.0);
    return B;
}

// Lets an observer follow the run step by step. It gets the live buff map and base points, not
// snapshots, so it must copy whatever it wants to keep; with no callback set this does nothing.
void RoleAttrPipeline::stage(const char* name, const CombatAttr& attr) {
    if (on_stage) on_stage(name, attr, role_buff, role_attr);
}

// Changes base points only, and must finish before get_base_to_attr turns them into attributes.
// The order of the steps decides what a multiplier covers: B[0] of 1000 with both 真气烈焰 and 超能量体
// becomes (1000 + 500) x 1.25 = 1875, and the flat bonuses of steps 5 and 6 come on top unscaled.
void RoleAttrPipeline::set_base_five(const json& role) {
    auto& B = role_attr;
    // Ctx needs an attribute set to refer to. The rows applied here target base points alone, so
    // nothing is ever written to this one.
    CombatAttr unused;
    Ctx ctx{unused, role_buff, B};
    // 1. soul trial points
    const json& st = key_or_null(role, "soul_trial");
    const json& st_attr = key_or_null(st, "attr");
    if (st_attr.is_array())
        for (size_t i = 0; i < std::min<size_t>(5, st_attr.size()); ++i) B[i] += util::num(st_attr[i]);
    // 2. sets of the previous run's list
    auto prev = attrs::SetCounts::from_list(role_tz);
    // role_tz is recounted only later, in get_equ_base_attr. A piece put on since the last run
    // therefore counts for these rows from the next run on, although kSetRows sees it in this one.
    for (const auto& row : kBaseSetRows)
        if (prev.has(row.set, row.pieces)) ctx.apply(row.effects);
    // 3. field talents
    if (key_or_null(key_or_null(role, "field"), "array").is_array())
        for (const auto& row : kBaseFieldRows)
            if (row_held(row, hit.fields)) ctx.apply(row.effects);
    // 4. book skills
    for (const auto& row : kBaseBookRows)
        if (row_held(row, hit.books)) ctx.apply(row.effects);
    // 5. six ancient pieces in the previous run's list
    int ancient = 0;
    // The comparison adds 1 for a match and 0 otherwise; the empty text stored for a piece without
    // a quality never matches.
    for (const auto& q : role_quality) ancient += q == "远古";
    if (ancient >= 6) ctx.apply(all_five(6000));
    // 6. the all-rounder
    static const attrs::NameId all_rounder = attrs::name_id("全能者");
    if (hit.books.has(all_rounder)) ctx.apply(all_five(2000));
}

// Rebuilds both lists from role_equ. role_quality gets one entry per piece, while role_tz gets
// none, one or several, because a piece can name sets in tz and in tz_array and both are taken.
void RoleAttrPipeline::count_worn_lists() {
    role_tz.clear();
    role_quality.clear();
    // Set before the early return, so a role with no equipment list also counts as counted and
    // get_atk_attr does not repeat the first-run count.
    worn_lists_counted_ = true;
    if (!role_equ.is_array()) return;
    for (const auto& piece : role_equ) {
        if (!piece.is_object()) continue;
        const json& equ = key_or_null(piece, "last_equ");
        const json& q = key_or_null(equ, "quality");
        // A piece without a quality still takes a slot, as empty text, which keeps one entry per
        // piece object.
        role_quality.push_back(q.is_string() ? q.get<std::string>() : "");
        const json& tz = key_or_null(equ, "tz");
        if (tz.is_string()) role_tz.push_back(tz.get<std::string>());
        const json& tza = key_or_null(equ, "tz_array");
        if (tza.is_array())
            for (const auto& n : tza)
                if (n.is_string()) role_tz.push_back(n.get<std::string>());
    }
}

// The recount comes first because get_atk_attr builds hit.sets and hit.qualities from these lists
// right after this call. From here on the previous run's lists are gone, so set_base_five has to
// run earlier.
void RoleAttrPipeline::get_equ_base_attr(CombatAttr& attr, BuffMap& buff, Stages& stages) {
    count_worn_lists();
    Ctx ctx{attr, buff, role_attr};
    if (!role_equ.is_array()) return;
    for (const auto& piece : role_equ) {
        if (!piece.is_object()) continue;
        // Gems may write to the attributes, the buffs and the first five base points. The span
        // points into role_attr, which therefore must not be resized during the call.
        stages.add_gems(attr, buff, std::span<double>(role_attr.data(), 5), piece);
        const json& equ = key_or_null(piece, "last_equ");
        // An entry such as atk goes straight to the attribute, while power goes to B[0] and takes
        // effect in get_base_to_attr: 10 power become 30 atk and 60 hp. Unknown names are ignored.
        each_entry(key_or_null(equ, "base_attr"), [&](const std::string& k, double v) {
            if (const Ref* r = find_target(kBaseEntryTargets, k)) ctx.at(*r) += v;
        });
    }
}

// Adds a percentage of the piece's local_equ entries, not of the last_equ entries that
// get_equ_base_attr summed. An atk entry of 200 at 15 percent adds 30, with no rounding.
void RoleAttrPipeline::get_equ_dark_attr(CombatAttr& attr) {
    Ctx ctx{attr, role_buff, role_attr};
    if (!role_equ.is_array()) return;
    for (const auto& piece : role_equ) {
        if (!piece.is_object()) continue;
        int c = static_cast<int>(util::whole(key_or_null(piece, "dark")));
        double p = static_cast<double>(EquUtils::getDarkLvAttr(c));
        // At zero percent each entry would add nothing, so the piece is skipped.
        if (p == 0) continue;
        each_entry(key_or_null(key_or_null(piece, "local_equ"), "base_attr"), [&](const std::string& k, double v) {
            if (const Ref* r = find_target(kBaseEntryTargets, k)) ctx.at(*r) += v * p / 100.0;
        });
    }
}

// Runs once, after gear and dark levels have added their base points, because points gained later
// are not converted again. With B[0] = 100 and B[4] = 50, atk gains 300 + 50 = 350. Rules that
// read base points further on use them directly.
void RoleAttrPipeline::get_base_to_attr(CombatAttr& attr) {
    const auto& B = role_attr;
    attr.atk += 3.0 * B[0] + 1.0 * B[4];
    attr.hp += 6.0 * B[0] + 15.0 * B[1];
    attr.mtk += 3.0 * B[4] + 1.0 * B[3];
    attr.mp += 2.0 * B[3];
    attr.def += 3.0 * B[1];
    attr.crit += 3.0 * B[2];
    attr.uncrit += 1.0 * B[3];
    attr.speed += 3.0 * B[2];
}

void RoleAttrPipeline::get_adv_attr(CombatAttr& attr, const json& role, Stages& stages) {
    stages.adv_attr_update();
    const json& adv = key_or_null(role, "adv_attr");
    attr.atk += util::num(adv, "adv_atk");
    attr.hp += util::num(adv, "adv_hp");
    attr.def += util::num(adv, "adv_def");
    attr.speed += util::num(adv, "adv_speed");
}

// The percentages found here only pile up in role_buff: 10 atk_buff from a piece and 10 from a
// field talent make 20, which set_buff_attr applies once, instead of two compounding raises.
void RoleAttrPipeline::set_other_attr(CombatAttr& attr) {
    Ctx ctx{attr, role_buff, role_attr};
    if (!role_equ.is_array()) return;
    for (const auto& piece : role_equ)
        each_entry(key_or_null(key_or_null(piece, "last_equ"), "other_attr"), [&](const std::string& k, double v) {
            if (const Ref* r = find_target(kOtherAttrTargets, k)) ctx.at(*r) += v;
        });
}

void RoleAttrPipeline::set_field_attr(CombatAttr& attr, const json& role) {
    // This check guards both tables: without a field list the book skills of kFieldBookRows are
    // skipped as well.
    if (!key_or_null(key_or_null(role, "field"), "array").is_array()) return;
    Ctx ctx{attr, role_buff, role_attr};
    // Table order decides what a multiplier covers. An atk of 10000 with 火焰附体, 强力火焰 and 魔焰 becomes
    // (10000 + 300 + 800) x 1.05 = 11655; the atk of 火神领域, further down, is added unscaled.
    for (const auto& row : kFieldRows)
        if (row_held(row, hit.fields)) ctx.apply(row.effects);
    // These come after the field talents, so their multipliers also cover the flat talent bonuses.
    // They compound: 1000 atk with 狂暴之力 and 格斗精通 goes to 1550, then 2015.
    for (const auto& row : kFieldBookRows)
        if (row_held(row, hit.books)) ctx.apply(row.effects);
}

void RoleAttrPipeline::get_title_attr(CombatAttr& attr, const json& role, Stages& stages) {
    const json& id = key_or_null(role, "title_up");
    if (id.is_null()) return;
    // Kept as a local value because the attr reference below points into it and has to stay valid
    // through the loop.
    json goods = stages.goods_by_id(id);
    const json& a = key_or_null(goods, "attr");
    if (!a.is_object()) return;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!it->is_number()) continue;
        // Each numeric entry is offered under the same key to both the attributes and the buffs;
        // their add functions decide what a key means to them.
        attr.add(it.key(), it->get<double>());
        role_buff.add(it.key(), it->get<double>());
    }
}

// Lines within a case run in order on live values, so a line can build on the one before it. A job
// number outside 0 to 5 changes nothing.
void RoleAttrPipeline::set_job_attr(CombatAttr& a, const json& role) {
    auto& B = role_attr;
    switch (util::whole(key_or_null(role, "role_job"))) {
        case 0:
            // Each part is cut to a whole number by itself. With atk 1050 and B[0] = 123 the gain
            // is 31 (from 31.5) plus 24 (from 24.6), giving 1105.
            a.atk += W(a.atk * 0.03) + W(W(B[0]) / 5);
            a.def -= W(a.def * 0.03) + W(W(B[0]) / 5);
            a.hp -= W(a.hp * 0.03);
            break;
        case 1:
            a.mtk += W(a.mtk * 0.1) + W(W(B[4]) / 6);
            a.mp += W(W(B[4]) / 6);
            break;
        case 2:
            // The base point is raised first so that the atk share uses the new value: B[2] = 1010
            // becomes 1030 and gives 206 atk. crit and speed do not follow, as get_base_to_attr
            // has already run.
            B[2] += W(B[2] * 0.02);
            a.atk += W(a.atk * 0.03) + W(B[2] / 5);
            a.def -= W(a.def * 0.03);
            break;
        case 3:
            a.atk -= W(a.atk * 0.03);
            a.def += W(a.def * 0.05);
            // The five percent keeps its fraction; only the base point share is cut. The division
            // is on reals, so B[1] = 123 gives 246, not 240.
            a.hp += a.hp * 0.05 + W(B[1] / 5 * 10);
            break;
        case 4:
            a.atk -= W(a.atk * 0.1);
            a.mtk += W(a.mtk * 0.1);
            a.def += W(a.def * 0.03);
            // mtk has already had its ten percent here. With mtk 1000 and hp 10000, hp gains 300 +
            // 1100 and ends at 11400, so swapping these lines would change the result.
            a.hp += W(a.hp * 0.03) + W(a.mtk);
            break;
        case 5:
            a.atk -= W(a.atk * 0.05);
            a.mtk += W(a.mtk * 0.05);
            a.def += W(a.def * 0.05);
            a.hp += W(a.hp * 0.05);
            break;
        default: break;
    }
}

// Runs before set_buff_attr, so the percentages that sets add to role_buff still count, and
// attributes gained from sets or conversions are raised by them too.
void RoleAttrPipeline::set_tz_attr(CombatAttr& attr) {
    Ctx ctx{attr, role_buff, role_attr};
    for (const auto& row : kSetRows)
        if (hit.sets.has(row.set, row.pieces)) ctx.apply(row.effects);
    for (const auto& c : kConversions) {
        if (!hit.books.has(c.book)) continue;
        double& from = ctx.at(c.from);
        // n is a copy taken before the source shrinks, so each target gets its part of the same
        // amount. For 速度平衡转换 with speed 5000, n is 500: speed drops to 4500 and atk gains 500 x
        // 1.2 = 600.
        double n = c.share == 0 ? from : from * c.share;
        if (c.share != 0) from -= n;
        for (const auto& [to, k] : c.to) ctx.at(to) += n * k;
    }
}

void RoleAttrPipeline::set_buff_attr(CombatAttr& a) {
    auto& b = role_buff;
    // The collected percentage is applied in one go and the gain cut to a whole number: atk 1055
    // with atk_buff 25 gains 263. Zero or negative totals are ignored, so they never lower an
    // attribute.
    if (b.atk_buff > 0) a.atk += W(a.atk * b.atk_buff / 100);
    if (b.mtk_buff > 0) a.mtk += W(a.mtk * b.mtk_buff / 100);
    if (b.def_buff > 0) a.def += W(a.def * b.def_buff / 100);
    if (b.hp_buff > 0) a.hp += W(a.hp * b.hp_buff / 100);
    // The caps are written back to role_buff, so later readers see the limited values. They come
    // last so that no rule can push past them; an atk_def of 98 or 99.5 set by a set bonus ends at
    // 95. Only upper limits are applied.
    if (b.hurt_exempt >= 70) b.hurt_exempt = 70;
    if (b.dodge >= 25) b.dodge = 25;
    if (b.atk_def >= 95) b.atk_def = 95;
    double max_hp_cap = hit.sets.has(SetId::AngelStigma, 2) ? 15 : 10;
    if (b.atk_max_hp > max_hp_cap) b.atk_max_hp = max_hp_cap;
}

// Recomputes everything from the record, apart from the set and quality lists carried over from
// the previous run. Worn pieces come from the member role_equ, not from role, so it must be filled
// beforehand. The stage order is part of the rules: flat gains go in before the multipliers and
// percentages that are meant to cover them.
CombatAttr RoleAttrPipeline::get_atk_attr(const json& role, Stages& stages) {
    // Names the rules test, from the record as it stands now.
    hit.books = attrs::NameFlags::from_json(key_or_null(key_or_null(role, "book"), "skill"));
    hit.talents = attrs::NameFlags::from_json(key_or_null(role, "talent_array"));
    hit.fields = attrs::NameFlags::from_json(key_or_null(key_or_null(role, "field"), "array"));
    hit.job = static_cast<int>(util::whole(key_or_null(role, "role_job")));

    // 1-2. base points and the legend book
    role_attr = base_points(role);
    double book_lv = util::num(key_or_null(role, "book"), "lv");
    double book = W(EquUtils::getDarkNumber(0.5, 2.22, book_lv));
    // The book value was cut to a whole number once, so each of the five points gets the same
    // amount.
    for (int i = 0; i < 5; ++i) role_attr[static_cast<size_t>(i)] += book;
    // 3. fresh attribute set and buff map
    CombatAttr attr;
    role_buff = BuffMap{};
    stage("base", attr);
    // The set and quality bonuses of the base points count the previous computation's lists; the
    // first computation of a run has none, so it counts what is worn now.
    if (!worn_lists_counted_) count_worn_lists();
    set_base_five(role);
    stage("set_base_five", attr);
    get_equ_base_attr(attr, role_buff, stages);
    // Has to follow get_equ_base_attr, which has just refilled role_tz; this is the count that
    // set_tz_attr and the atk_max_hp cap use.
    hit.sets = attrs::SetCounts::from_list(role_tz);
    // Cleared first, or the counts would grow with each refresh. Quality names without an id are
    // left out of the tally.
    hit.qualities = {};
    for (const auto& q : role_quality)
        if (auto id = attrs::quality_id(q)) ++hit.qualities[static_cast<size_t>(*id)];
    stage("get_equ_base_attr", attr);
    get_equ_dark_attr(attr);
    stage("get_equ_dark_attr", attr);
    get_base_to_attr(attr);
    stage("get_base_to_attr", attr);
    get_adv_attr(attr, role, stages);
    stage("get_adv_attr", attr);
    role_ys_attr = {};
    stages.ys_data(attr, role_buff, role_ys_attr);
    stage("get_ys_data", attr);
    set_other_attr(attr);
    stage("set_other_attr", attr);
    RoleTalent::addRoleAttr(role, attr, role_buff);
    stage("addRoleAttr", attr);
    set_field_attr(attr, role);
    stage("set_field_attr", attr);
    get_title_attr(attr, role, stages);
    stage("get_title_attr", attr);
    stages.equipped_blessing_mechanics(attr, role_buff);
    stage("apply_equipped_blessing_mechanics", attr);
    stages.soul_trial_bless(attr, role_buff);
    stage("apply_soul_trial_bless_attr", attr);
    set_job_attr(attr, role);
    stage("job", attr);
    set_tz_attr(attr);
    stage("set_tz_attr", attr);
    set_buff_attr(attr);
    stage("set_buff_attr", attr);
    // last_attr is empty until compute has finished once, so the first computation reports no
    // change.
    if (last_attr) stages.attr_change(*last_attr, attr);
    role_pwoer = EquUtils::get_point_role(attr);
    return attr;
}

// last_attr is replaced only after get_atk_attr returns, because that call still compares the new
// values with the old ones. Calling get_atk_attr directly refreshes the buffs and lists but leaves
// role_atk_attr and last_attr as they were.
void RoleAttrPipeline::compute(const json& role, Stages& stages) {
    CombatAttr a = get_atk_attr(role, stages);
    role_atk_attr = a;
    last_attr = a;
}
