#pragma once
// Typed combat attributes of the hero: the pipeline result, the buff map, the battle copies and the
// per-hit data. They are rebuilt at every refresh so that a hit reads plain fields, never a lookup by
// text and never an allocation. Each struct has a name table: JSON conversion keeps the table's key
// order, and the few rules that name an attribute by text (titles, soul artifacts, debuffs) go
// through find().
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace attrs {

using json = nlohmann::ordered_json;

template <class T>
struct Field {
    const char* name;
    double T::*ptr;
};

// Shared helpers over a name table.
template <class T, size_t N>
double* find_field(T& obj, const std::array<Field<T>, N>& table, std::string_view key) {
    for (const auto& f : table)
        if (key == f.name) return &(obj.*f.ptr);
    return nullptr;
}
template <class T, size_t N>
json fields_to_json(const T& obj, const std::array<Field<T>, N>& table) {
    json out = json::object();
    for (const auto& f : table) out[f.name] = obj.*f.ptr;
    return out;
}
// Missing or non-numeric keys read as 0; keys outside the table are ignored.
template <class T, size_t N>
void fields_from_json(T& obj, const std::array<Field<T>, N>& table, const json& j) {
    for (const auto& f : table) {
        double v = 0.0;
        if (j.is_object()) {
            auto it = j.find(f.name);
            if (it != j.end() && it->is_number()) v = it->template get<double>();
        }
        obj.*f.ptr = v;
    }
}

// ---------------------------------------------------------------------------------------------
// The eight combat attributes (the pipeline result, role_atk_attr).
struct CombatAttr {
    double atk = 0, hp = 0, mtk = 0, mp = 0, def = 0, crit = 0, uncrit = 0, speed = 0;

    double* find(std::string_view key);
    const double* find(std::string_view key) const { return const_cast<CombatAttr*>(this)->find(key); }
    // Adds to the attribute of that name; false when no attribute has it.
    bool add(std::string_view key, double v) {
        if (double* p = find(key)) { *p += v; return true; }
        return false;
    }
    json to_json() const;
    static CombatAttr from_json(const json& j);
    bool operator==(const CombatAttr&) const = default;
};

inline constexpr std::array<Field<CombatAttr>, 8> kCombatFields{{
    {"atk", &CombatAttr::atk},
    {"hp", &CombatAttr::hp},
    {"mtk", &CombatAttr::mtk},
    {"mp", &CombatAttr::mp},
    {"def", &CombatAttr::def},
    {"crit", &CombatAttr::crit},
    {"uncrit", &CombatAttr::uncrit},
    {"speed", &CombatAttr::speed},
}};
// Display words of the eight, in the same order (hero screen, change popup).
inline constexpr std::array<const char*, 8> kCombatWords{"攻击", "血量", "魔力", "法力",
                                                         "护甲", "暴击", "抗暴", "速度"};

inline double* CombatAttr::find(std::string_view key) { return find_field(*this, kCombatFields, key); }
inline json CombatAttr::to_json() const { return fields_to_json(*this, kCombatFields); }
inline CombatAttr CombatAttr::from_json(const json& j) {
    CombatAttr a;
    fields_from_json(a, kCombatFields, j);
    return a;
}

// ---------------------------------------------------------------------------------------------
// The 21 buffs (role_buff and its battle copy). Percentages are whole percent points.
struct BuffMap {
    double atk_buff = 0;     // attack +%, applied once at the end of the pipeline
    double mtk_buff = 0;     // magic attack +%
    double def_buff = 0;     // defence +%
    double hp_buff = 0;      // hit points +%
    double hurt_buff = 0;    // normal attack damage +%
    double skill_buff = 0;   // skill damage +%
    double atk_hf_hp = 0;    // hit points healed per normal attack (points)
    double atk_hf_mp = 0;    // mana restored per normal attack (points)
    double atk_hf_xx = 0;    // lifesteal %
    double atk_def = 0;      // armour penetration %, capped at 95
    double atk_true = 0;     // true damage (points)
    double atk_now_hp = 0;   // % of the target's current hit points
    double atk_max_hp = 0;   // % of the target's maximum hit points, capped at 10 (15)
    double atk_mp = 0;       // % of own mana added (summed, read by no combat rule)
    double crit_hrut = 0;    // crit damage +%
    double atk_mtk = 0;      // magic damage added as % of magic attack
    double hurt_exempt = 0;  // damage immunity %, capped at 70
    double dodge = 0;        // dodge %, capped at 25
    double mtk_pass = 0;     // magic damage increase rate %
    double atk_pass = 0;     // physical damage increase rate %
    double hf_buff = 0;      // healing strength %

    double* find(std::string_view key);
    const double* find(std::string_view key) const { return const_cast<BuffMap*>(this)->find(key); }
    bool add(std::string_view key, double v) {
        if (double* p = find(key)) { *p += v; return true; }
        return false;
    }
    json to_json() const;
    static BuffMap from_json(const json& j);
    bool operator==(const BuffMap&) const = default;
};

inline constexpr std::array<Field<BuffMap>, 21> kBuffFields{{
    {"atk_buff", &BuffMap::atk_buff},
    {"mtk_buff", &BuffMap::mtk_buff},
    {"def_buff", &BuffMap::def_buff},
    {"hp_buff", &BuffMap::hp_buff},
    {"hurt_buff", &BuffMap::hurt_buff},
    {"skill_buff", &BuffMap::skill_buff},
    {"atk_hf_hp", &BuffMap::atk_hf_hp},
    {"atk_hf_mp", &BuffMap::atk_hf_mp},
    {"atk_hf_xx", &BuffMap::atk_hf_xx},
    {"atk_def", &BuffMap::atk_def},
    {"atk_true", &BuffMap::atk_true},
    {"atk_now_hp", &BuffMap::atk_now_hp},
    {"atk_max_hp", &BuffMap::atk_max_hp},
    {"atk_mp", &BuffMap::atk_mp},
    {"crit_hrut", &BuffMap::crit_hrut},
    {"atk_mtk", &BuffMap::atk_mtk},
    {"hurt_exempt", &BuffMap::hurt_exempt},
    {"dodge", &BuffMap::dodge},
    {"mtk_pass", &BuffMap::mtk_pass},
    {"atk_pass", &BuffMap::atk_pass},
    {"hf_buff", &BuffMap::hf_buff},
}};

inline double* BuffMap::find(std::string_view key) { return find_field(*this, kBuffFields, key); }
inline json BuffMap::to_json() const { return fields_to_json(*this, kBuffFields); }
inline BuffMap BuffMap::from_json(const json& j) {
    BuffMap b;
    fields_from_json(b, kBuffFields, j);
    return b;
}

// ---------------------------------------------------------------------------------------------
// Battle copy of the combat attributes (role_in_atk_attr): the eight plus max_hp and max_mp.
// Combat lowers and raises it; a new copy discards those changes.
struct BattleAttr : CombatAttr {
    double max_hp = 0, max_mp = 0;

    BattleAttr() = default;
    explicit BattleAttr(const CombatAttr& a) : CombatAttr(a) {}
    double* find(std::string_view key);
    const double* find(std::string_view key) const { return const_cast<BattleAttr*>(this)->find(key); }
    bool add(std::string_view key, double v) {
        if (double* p = find(key)) { *p += v; return true; }
        return false;
    }
    json to_json() const;
    static BattleAttr from_json(const json& j);
    bool operator==(const BattleAttr&) const = default;
};

inline constexpr std::array<Field<BattleAttr>, 10> kBattleFields{{
    {"atk", &BattleAttr::atk},
    {"hp", &BattleAttr::hp},
    {"mtk", &BattleAttr::mtk},
    {"mp", &BattleAttr::mp},
    {"def", &BattleAttr::def},
    {"crit", &BattleAttr::crit},
    {"uncrit", &BattleAttr::uncrit},
    {"speed", &BattleAttr::speed},
    {"max_hp", &BattleAttr::max_hp},
    {"max_mp", &BattleAttr::max_mp},
}};

inline double* BattleAttr::find(std::string_view key) { return find_field(*this, kBattleFields, key); }
inline json BattleAttr::to_json() const { return fields_to_json(*this, kBattleFields); }
inline BattleAttr BattleAttr::from_json(const json& j) {
    BattleAttr a;
    fields_from_json(a, kBattleFields, j);
    return a;
}

// Five element values of the soul artifacts: 0 fire, 1 water, 2 flash, 3 wind, 4 poison.
using ElementArray = std::array<double, 5>;
inline constexpr std::array<const char*, 5> kElementNames{"fire", "water", "flash", "wind", "poison"};
inline std::optional<size_t> element_index(std::string_view key) {
    for (size_t i = 0; i < kElementNames.size(); ++i)
        if (key == kElementNames[i]) return i;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Set-bonus names. Order: the 33 names of the angel list (which starts with the 23 of the lava,
// sword-king and fire-god sets), then the two carrier names of legend and angel pieces.
enum class SetId : uint8_t {
    LavaDemonEye, LavaFel, LavaUndying, LavaTyrant, LavaArcanist, LavaBraveWard, LavaArcherSoul, LavaBloodArmor,
    SwHeart, SwFlamePower, SwMagicSword, SwDestroyer, SwDefender, SwRetinue, SwHeartless,
    FgFireCrown, FgPontiff, FgGodless, FgHeatwave, FgBurner, FgSpeedster, FgBreaker, FgFlameDivinity,
    AngelJudgeWing, AngelStigma, AngelBlazingHymn, AngelSanctuary, AngelRevelationEye, AngelFinalEdict,
    AngelChantTide, AngelCalmWall, AngelRadiantPardon, AngelSkyEcho,
    AngelRelic, AncientLegend,
    Count
};
inline constexpr size_t kSetCount = static_cast<size_t>(SetId::Count);
inline constexpr std::array<const char*, kSetCount> kSetNames{
    "熔岩套-恶魔之眼", "熔岩套-邪能", "熔岩套-不死之身", "熔岩套-暴虐者", "熔岩套-秘能大师",
    "熔岩套-勇者庇护", "熔岩套-射手之魂", "熔岩套-血之铠甲",
    "剑王套-剑心", "剑王套-火焰之力", "剑王套-魔剑", "剑王套-毁灭者", "剑王套-防御者", "剑王套-剑王随从",
    "剑王套-无心者",
    "火神套-火冠", "火神套-法皇", "火神套-目中无神", "火神套-阳炎", "火神套-燃烧者", "火神套-极速者",
    "火神套-破坏者", "火神套-火焰神格",
    "天使套-圣裁之翼", "天使套-审判圣痕", "天使套-炽羽祷歌", "天使套-圣域壁垒", "天使套-启示之眼",
    "天使套-终章号令", "天使套-圣歌引潮", "天使套-静海圣墙", "天使套-辉庭赦令", "天使套-穹光回响",
    "天使圣器", "远古传奇套",
};
inline const char* set_name(SetId id) { return kSetNames[static_cast<size_t>(id)]; }
inline std::optional<SetId> set_id(std::string_view name) {
    for (size_t i = 0; i < kSetCount; ++i)
        if (name == kSetNames[i]) return static_cast<SetId>(i);
    return std::nullopt;
}

// Piece count of every set, from the set list role_tz (one entry per set name per worn piece).
struct SetCounts {
    std::array<uint8_t, kSetCount> n{};

    int count(SetId id) const { return n[static_cast<size_t>(id)]; }
    bool has(SetId id, int pieces) const { return count(id) >= pieces; }
    template <class List>
    static SetCounts from_list(const List& names) {
        SetCounts c;
        for (const auto& s : names)
            if (auto id = set_id(std::string_view(s))) {
                auto& v = c.n[static_cast<size_t>(*id)];
                if (v < 255) ++v;
            }
        return c;
    }
    bool operator==(const SetCounts&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Qualities, lowest first.
enum class Quality : uint8_t { Normal, Fine, Superior, Epic, Legend, Artifact, Ancient, Count };
inline constexpr size_t kQualityCount = static_cast<size_t>(Quality::Count);
inline constexpr std::array<const char*, kQualityCount> kQualityNames{"普通", "精良", "极品", "史诗",
                                                                      "传说", "神器", "远古"};
inline std::optional<Quality> quality_id(std::string_view name) {
    for (size_t i = 0; i < kQualityCount; ++i)
        if (name == kQualityNames[i]) return static_cast<Quality>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Names tested by combat rules (book skills, talents, field talents) as flags. A name is turned into
// a small id once (name_id, typically into a function-local static); the flags built at refresh are
// then tested by id with one shift and mask.
using NameId = uint32_t;

inline NameId name_id(std::string_view name) {
    // Append-only table: an id never changes meaning within the process.
    static std::mutex mu;
    static std::unordered_map<std::string, NameId> ids;
    std::lock_guard<std::mutex> lock(mu);
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    NameId id = static_cast<NameId>(ids.size());
    ids.emplace(std::string(name), id);
    return id;
}

struct NameFlags {
    std::vector<uint64_t> words;

    bool has(NameId id) const {
        size_t w = id / 64;
        return w < words.size() && (words[w] >> (id % 64) & 1u);
    }
    bool has(std::string_view name) const { return has(name_id(name)); }  // slow path: interns
    void set(NameId id) {
        size_t w = id / 64;
        if (words.size() <= w) words.resize(w + 1, 0);
        words[w] |= uint64_t{1} << (id % 64);
    }
    void clear() { words.clear(); }
    // From a JSON list of names; non-text entries are skipped.
    static NameFlags from_json(const json& list) {
        NameFlags f;
        if (list.is_array())
            for (const auto& e : list)
                if (e.is_string()) f.set(name_id(e.get_ref<const std::string&>()));
        return f;
    }
    bool operator==(const NameFlags&) const = default;
};

// What a hit reads of the hero besides the battle copies; rebuilt at every refresh.
struct HitData {
    SetCounts sets;                                   // from role_tz
    std::array<uint8_t, kQualityCount> qualities{};   // worn pieces per quality, from role_quality
    NameFlags books;                                  // legend-book skills (book.skill)
    NameFlags talents;                                // learned talents (talent_array)
    NameFlags fields;                                 // learned field talents (field.array)
    int job = 0;                                      // role_job

    int quality_count(Quality q) const { return qualities[static_cast<size_t>(q)]; }
};

}  // namespace attrs
