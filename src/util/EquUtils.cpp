/*
 * Rolls equipment records as JSON and answers the lookups, texts and scores that go with them. A
 * create call finds the level band for the hero or the forge, picks slot and icon, rolls base and
 * bonus attributes, scores the base ones and passes the record to store(), which sells it or gives
 * it to the host. Bands and icons have to be set before that: without a matching band nothing is
 * made, and without icons the image stays empty. The static rules depend on the tables at the top
 * alone, while the generator also draws from random_ and reads the hero and settings through
 * host_.
 */
#include "util/EquUtils.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/Platform.h"

namespace {

using json = util::json;

// factor scales the base attributes and extra is the number of bonus attributes rolled. The two
// box fields are bare file names, and the getters put the folder in front.
struct QualityRow {
    const char* name;
    double factor;
    int extra;
    const char* colour;
    const char* box;
    const char* box_check;
};
// 史诗 takes frame 5 and 传说 frame 4; 远古 shares 神器's selected frame.
constexpr std::array<QualityRow, 7> kQualities{{
    {"普通", 0.95, 1, "#4c4747", "bd_1.png", "bd_lv1_check.png"},
    {"精良", 1.0, 2, "#0058ff", "bd_2.png", "bd_lv2_check.png"},
    {"极品", 1.05, 3, "#33c01f", "bd_3.png", "bd_lv3_check.png"},
    {"史诗", 1.1, 4, "#a900ff", "bd_5.png", "bd_lv4_check.png"},
    {"传说", 1.2, 5, "#e69405", "bd_4.png", "bd_lv5_check.png"},
    {"神器", 1.3, 6, "#ff3838", "bd_6.png", "bd_lv6_check.png"},
    {"远古", 1.8, 7, "#dc2476", "bd_7.png", "bd_lv6_check.png"},
}};

// The pointer leads into a static table and stays valid. An unknown quality gives null, and each
// getter turns that into its own fallback.
const QualityRow* quality_row(const std::string& q) {
    for (const auto& r : kQualities)
        if (q == r.name) return &r;
    return nullptr;
}

// Keys are compared as text, not by pointer, and the value is copied out, so callers never hold on
// to the table.
template <class Row, size_t N>
std::optional<std::string> lookup(const std::array<Row, N>& table, const std::string& key) {
    for (const auto& r : table)
        if (key == r.first) return std::string(r.second);
    return std::nullopt;
}

using Pair = std::pair<const char*, const char*>;

// These are the same 13 keys that kPointWeights scores. A new base attribute needs a row in both
// to be shown and counted.
constexpr std::array<Pair, 13> kAttrStrings{{
    {"atk", "攻击"}, {"hp", "血量"}, {"mtk", "魔力"}, {"mp", "法力"}, {"speed", "速度"}, {"crit", "暴击"},
    {"uncrit", "抗暴"}, {"def", "护甲"}, {"power", "力量"}, {"strong", "体质"}, {"agile", "敏捷"},
    {"spirit", "精神"}, {"intel", "智力"},
}};

// The {attr} mark is still in the text that get_other_attr_string() returns; filling it in is left
// to the caller.
constexpr std::array<Pair, 29> kOtherAttrStrings{{
    {"atk_buff", "攻击力提高 {attr}%"},      {"mtk_buff", "魔力提升 {attr}%"},
    {"def_buff", "护甲提高 {attr}%"},        {"hp_buff", "生命值提高 {attr}%"},
    {"hurt_buff", "普攻伤害提升 {attr}%"},   {"skill_buff", "技能伤害提升 {attr}%"},
    {"atk_attr", "攻击力 +{attr}"},          {"hp_attr", "生命值 +{attr}"},
    {"def_attr", "护甲 +{attr}"},            {"mp_attr", "法力值 +{attr}"},
    {"mtk_attr", "魔力值 +{attr}"},          {"speed_attr", "速度 +{attr}"},
    {"crit_attr", "暴击 +{attr}"},           {"uncrit_attr", "暴击抵抗 +{attr}"},
    {"atk_hf_hp", "普攻回复生命 +{attr}"},   {"atk_hf_mp", "普攻回复法力 +{attr}"},
    {"atk_hf_xx", "伤害吸血 +{attr}%"},      {"atk_def", "护甲穿透 +{attr}%"},
    {"atk_true", "真实伤害 +{attr}"},        {"atk_now_hp", "附带目标当前生命 {attr}%"},
    {"atk_max_hp", "附带目标最大生命 {attr}%"}, {"atk_mp", "攻击附带自身法力值 {attr}%"},
    {"crit_hrut", "暴击伤害提升 {attr}%"},   {"atk_mtk", "攻击附带魔力 {attr}%"},
    {"hurt_exempt", "伤害免疫 {attr}%"},     {"dodge", "闪避概率 {attr}%"},
    {"atk_pass", "物理伤害增伤率 {attr}%"},  {"mtk_pass", "魔力伤害增伤率 {attr}%"},
    {"hf_buff", "治疗强度 {attr}%"},
}};

// Keyed by the gem id as decimal text. The first {} takes the level and the second the value, so
// their order matters to getGemsAttrInfo().
constexpr std::array<Pair, 14> kGemTemplates{{
    {"36", "Lv.{} 攻击 +{}"},      {"37", "Lv.{} 生命 +{}"},      {"38", "Lv.{} 魔力 +{}"},
    {"39", "Lv.{} 护甲 +{}"},      {"40", "Lv.{} 速度 +{}"},      {"41", "Lv.{} 爆伤加成 +{}%"},
    {"42", "Lv.{} 普攻加成 +{}%"}, {"43", "Lv.{} 物理增伤 +{}%"}, {"44", "Lv.{} 魔力增伤 +{}%"},
    {"45", "Lv.{} 力量 +{}"},      {"46", "Lv.{} 敏捷 +{}"},      {"47", "Lv.{} 智力 +{}"},
    {"48", "Lv.{} 体质 +{}"},      {"49", "Lv.{} 精神 +{}"},
}};

constexpr std::array<Pair, 5> kElementIcons{{
    {"fire", "textrue/UI/role/All elements/Icon 01s.png"},
    {"water", "textrue/UI/role/All elements/Icon 02s.png"},
    {"flash", "textrue/UI/role/All elements/Icon 03s.png"},
    {"wind", "textrue/UI/role/All elements/Icon 04s.png"},
    {"poison", "textrue/UI/role/All elements/Icon 05s.png"},
}};

// Item score weights; the first eight are also the power score of the hero.
constexpr std::array<std::pair<const char*, double>, 13> kPointWeights{{
    {"atk", 1}, {"hp", 0.3}, {"mtk", 1}, {"mp", 0.05}, {"speed", 0.2}, {"crit", 0.1}, {"uncrit", 0.1},
    {"def", 0.2}, {"power", 2}, {"strong", 2}, {"agile", 2}, {"spirit", 1}, {"intel", 2},
}};

// The random slot roll (r mod 6) and the icon folder of each slot.
constexpr std::array<const char*, 6> kSlotRoll{"武器", "护甲", "副手", "饰品", "头盔", "鞋子"};
// The folder is both the place to scan under the resource root and the prefix of the stored icon
// path, so it must keep its closing slash.
constexpr std::array<Pair, 6> kIconFolders{{
    {"武器", "textrue/weapon/images/"}, {"护甲", "textrue/chests/"}, {"副手", "textrue/shield/"},
    {"饰品", "textrue/rings/"},         {"头盔", "textrue/helms/"},  {"鞋子", "textrue/boots/"},
}};

// A goods entry with exactly one of these names fixes the slot of the forged item instead of
// leaving it to the roll.
constexpr std::array<Pair, 6> kBlueprints{{
    {"武器部件图纸", "武器"}, {"护甲部件图纸", "护甲"}, {"副手部件图纸", "副手"},
    {"头盔部件图纸", "头盔"}, {"鞋子部件图纸", "鞋子"}, {"饰品部件图纸", "饰品"},
}};

// Forge quality tables: rows of (quality, inclusive roll range).
struct ForgeRow { const char* quality; int lo, hi; };
using ForgeTable = std::vector<ForgeRow>;
// Used when no crystal is among the goods. The rows run from 0 to 1000 without a gap between whole
// numbers, lowest quality first; getQuality() relies on that order for its fallback.
const ForgeTable kForgeDefault{{"普通", 0, 500}, {"精良", 501, 800}, {"极品", 801, 1000}};
// The names are searched for inside the goods name, so a longer name that contains one of them
// matches too.
const std::array<std::pair<const char*, ForgeTable>, 5> kForgeCrystals{{
    {"上等晶石", {{"精良", 0, 300}, {"极品", 301, 700}, {"史诗", 701, 950}, {"传说", 951, 1000}}},
    {"中等晶石", {{"精良", 0, 500}, {"极品", 501, 800}, {"史诗", 801, 997}, {"传说", 998, 1000}}},
    {"劣等晶石", {{"精良", 0, 600}, {"极品", 601, 900}, {"史诗", 901, 1000}}},
    {"完美晶石", {{"极品", 0, 300}, {"史诗", 301, 750}, {"传说", 751, 1000}}},
    {"神级晶石", {{"史诗", 0, 200}, {"传说", 201, 800}, {"神器", 801, 1000}}},
}};

// Set kinds: base value factor and which name list the two extra names come from.
struct SetKind { const char* name; double factor; int extra_list; };  // 0 none, 1 the 23, 2 the 33
constexpr std::array<SetKind, 5> kSetKinds{{
    {"熔岩套装", 1.0, 0}, {"剑王套装", 1.2, 0}, {"火神套装", 2.0, 0}, {"传奇套装", 2.35, 1}, {"天使套装", 2.55, 2},
}};

// Drop grades: weight out of 10000 = base + int(rate x bonus), and the factor range per attribute.
struct GradeRow { const char* name; int base; double rate; double lo, hi; };
// get_name_qz_v2() adds the weights up from the top, so the rarest grades come first and are
// served before the total reaches 10000. A grade outside this table gets no extra factor.
constexpr std::array<GradeRow, 4> kGradeRolls{{
    {"天神级", 20, 0.8, 1.65, 1.75},
    {"上神级", 150, 2.2, 1.35, 1.45},
    {"暗金级", 720, 6.0, 1.17, 1.27},
    {"黑金级", 4000, 11.0, 1.05, 1.12},
}};

// Modes other than 2, 3 and 4 leave the values as they are.
double dungeon_factor(int64_t mode) {
    switch (mode) {
        case 2: return 1.05;
        case 3: return 1.1;
        case 4: return 1.17;
        default: return 1.0;
    }
}

// roll_base_attr() cuts these five to a fifth of their rolled value; the other attributes keep the
// full roll.
bool is_base_stat(std::string_view k) {
    return k == "power" || k == "strong" || k == "agile" || k == "spirit" || k == "intel";
}

// [low, high] of a band's range, or nullopt when the key is absent or malformed.
std::optional<std::pair<double, double>> range_of(const json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array() || it->size() < 2) return std::nullopt;
    return std::make_pair(util::num((*it)[0]), util::num((*it)[1]));
}

// An entry that is not a string is compared by its JSON text, so a list holding the number 3
// matches "3".
bool list_has_text(const json& list, const std::string& s) {
    if (!list.is_array()) return false;
    for (const auto& e : list) {
        std::string t = e.is_string() ? e.get<std::string>() : util::dump(e);
        if (t == s) return true;
    }
    return false;
}

}  // namespace

EquUtils::EquUtils(plat::Random& random, Host& host) : random_(random), host_(host) {}

// Anything but an array clears the bands, after which findAttr() finds nothing and the create
// calls return null. Pointers from findAttr() do not outlive this call.
void EquUtils::set_bands(const json& bands) { bands_ = bands.is_array() ? bands : json::array(); }

void EquUtils::load_icons(const std::filesystem::path& res_root) {
    for (size_t i = 0; i < kIconFolders.size(); ++i) {
        std::vector<std::string> files;
        // With the error code, a folder that is missing or cannot be read gives that slot an empty
        // list instead of an exception.
        std::error_code ec;
        auto dir = res_root / kIconFolders[i].second;
        for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            auto name = it->path().filename().string();
            auto ext = it->path().extension().string();
            // Lower case is for the comparison alone; the stored path keeps the file name as it is
            // on disk.
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".png") files.push_back(std::string(kIconFolders[i].second) + name);
        }
        // Directory order is not specified. Sorting makes a given random index mean the same icon
        // on every machine with the same files.
        std::sort(files.begin(), files.end());
        set_icons(kIconFolders[i].first, std::move(files));
    }
}

void EquUtils::set_icons(const std::string& slot, std::vector<std::string> paths) {
    // An unknown slot is ignored. For a known one the new list replaces the old one, it is not
    // appended.
    auto idx = get_database_type(slot);
    if (idx) icons_[static_cast<size_t>(*idx)] = std::move(paths);
}

const std::vector<std::string>& EquUtils::icons(const std::string& slot) const {
    // The function returns a reference, so the empty answer for an unknown slot needs an object
    // that outlives the call.
    static const std::vector<std::string> none;
    auto idx = get_database_type(slot);
    return idx ? icons_[static_cast<size_t>(*idx)] : none;
}

// ------------------------------------------------------------------------------------------------
// Pure rules

double EquUtils::getDarkNumber(double a, double b, double n) {
    // Zero has to be caught first: with positive exponents the quotient below would be 0/0, and
    // the NaN would spread into every value built on it.
    if (n == 0) return 0.0;
    // This equals n^(b-a) + (10n/a)^a. For a = 0.5, b = 0.1 and n = 5 it is about 0.53 + 10 =
    // 10.53.
    return std::pow(n, b) / std::pow(n, a) + std::pow((10.0 / a) * n, a);
}

// Scales base attributes by level. Levels of zero or below count as 1, which gives about 6.91.
double EquUtils::getLvNumber(double lv) { return getDarkNumber(0.65, 1.1, lv <= 0 ? 1.0 : lv); }
// Scales bonus attributes. The create calls pass a tenth of the level, so level 50 arrives as 5
// and gives about 10.53.
double EquUtils::getLvNumberBs(double lv) { return getDarkNumber(0.5, 0.1, lv <= 0 ? 1.0 : lv); }

std::optional<double> EquUtils::getQuality2Attr(const std::string& quality) {
    if (auto* r = quality_row(quality)) return r->factor;
    return std::nullopt;
}

// An unknown quality has no bonus attributes, while the generator treats its missing base factor
// as 1.0.
int EquUtils::getQualitySize(const std::string& quality) {
    auto* r = quality_row(quality);
    return r ? r->extra : 0;
}

std::optional<std::string> EquUtils::getDarkLv(int lv) {
    static constexpr std::array<const char*, 7> names{"未开启", "暗黑一阶", "暗黑二阶", "暗黑三阶",
                                                      "混沌神器", "虚无神器", "天启神器"};
    if (lv < 0 || lv > 6) return std::nullopt;
    return std::string(names[static_cast<size_t>(lv)]);
}

// The fraction is cut off: tier 1 gives about 5.65 and so 5.
int64_t EquUtils::getDarkLvAttr(int lv) {
    if (lv <= 0) return 0;
    return static_cast<int64_t>(getDarkNumber(0.52, 3.16, lv));
}

int64_t EquUtils::getDarkPrg(int lv, double equ_lv) {
    // The tier counts from zero, so one is added, and the product is squared before it enters the
    // curve. Tier 0 on a level 10 item gives n = 10, the curve is read at 100, and the result is
    // 55.
    double n = (lv + 1) * equ_lv;
    return static_cast<int64_t>(getDarkNumber(0.53, 0.45, n * n));
}

// Expects the generator's form, an array of objects with an attribute as key. Keys without a
// weight add nothing, and the sum is cut to a whole number once at the end. Example: atk 55, def
// 70 and hp 250 give 55 + 14 + 75 = 144.
int64_t EquUtils::get_point(const json& base_attr) {
    double sum = 0;
    if (base_attr.is_array())
        for (const auto& e : base_attr) {
            if (!e.is_object()) continue;
            for (auto it = e.begin(); it != e.end(); ++it)
                for (const auto& w : kPointWeights)
                    if (it.key() == w.first) sum += util::num(it.value()) * w.second;
        }
    return static_cast<int64_t>(sum);
}

int64_t EquUtils::get_point_role(const attrs::CombatAttr& a) {
    // The weights are written out again here and must change together with the first eight rows of
    // kPointWeights, or hero and item scores drift apart.
    double sum = a.atk + a.hp * 0.3 + a.mtk + a.mp * 0.05 + a.speed * 0.2 + a.crit * 0.1 + a.uncrit * 0.1 +
                 a.def * 0.2;
    return static_cast<int64_t>(sum);
}

int64_t EquUtils::get_point_role(const json& a) { return get_point_role(attrs::CombatAttr::from_json(a)); }

// Collects the set names of an item, "tz" first and then "tz_array", without repeats. A "tz" of
// "A" with an array of "A", " B " and "NULL" gives A and B.
std::vector<std::string> EquUtils::get_equ_tz_names(const json& equ) {
    std::vector<std::string> out;
    auto usable = [](const json& v) -> std::optional<std::string> {
        if (!v.is_string()) return std::nullopt;
        std::string s = v.get<std::string>();
        // Spaces are trimmed before both the null test and the duplicate test, so padded spellings
        // count as the same name. A text of nothing but spaces is no name.
        auto b = s.find_first_not_of(' ');
        if (b == std::string::npos) return std::nullopt;
        s = s.substr(b, s.find_last_not_of(' ') - b + 1);
        // The lowered copy serves the null test; the name returned keeps its case.
        std::string low = s;
        std::transform(low.begin(), low.end(), low.begin(), ::tolower);
        if (low == "null") return std::nullopt;
        return s;
    };
    if (!equ.is_object()) return out;
    if (auto it = equ.find("tz"); it != equ.end())
        if (auto s = usable(*it)) out.push_back(*s);
    if (auto it = equ.find("tz_array"); it != equ.end() && it->is_array())
        for (const auto& e : *it)
            if (auto s = usable(e); s && std::find(out.begin(), out.end(), *s) == out.end()) out.push_back(*s);
    return out;
}

bool EquUtils::should_auto_sell_equ(const json& equ, const json* settings) {
    if (equ.is_null() || !settings || !settings->is_object()) return false;
    // The quality list is checked first and decides alone: a listed quality is sold even when the
    // item belongs to a set the player keeps.
    if (auto it = settings->find("hp_array"); it != settings->end()) {
        const json& q = equ.is_object() && equ.contains("quality") ? equ["quality"] : json();
        std::string qt = q.is_string() ? q.get<std::string>() : util::dump(q);
        if (list_has_text(*it, qt)) return true;
    }
    // This list names the sets to keep. An empty list turns the rule off, since otherwise every
    // set item would be sold.
    if (auto it = settings->find("auto_tz_array"); it != settings->end() && it->is_array() && !it->empty()) {
        auto names = get_equ_tz_names(equ);
        // Items without a set are outside this rule and are kept.
        if (names.empty()) return false;
        // One listed name is enough to keep an item that carries several.
        for (const auto& n : names)
            if (list_has_text(*it, n)) return false;
        return true;
    }
    return false;
}

std::optional<std::string> EquUtils::get_equ_color(const std::string& q) {
    if (auto* r = quality_row(q)) return std::string(r->colour);
    return std::nullopt;
}
std::optional<std::string> EquUtils::get_equ_box(const std::string& q) {
    if (auto* r = quality_row(q)) return std::string("textrue/UI/") + r->box;
    return std::nullopt;
}
std::optional<std::string> EquUtils::get_equ_box_check(const std::string& q) {
    if (auto* r = quality_row(q)) return std::string("textrue/UI/") + r->box_check;
    return std::nullopt;
}
std::optional<std::string> EquUtils::get_attr_string(const std::string& key) { return lookup(kAttrStrings, key); }
std::optional<std::string> EquUtils::get_other_attr_string(const std::string& key) {
    return lookup(kOtherAttrStrings, key);
}
// The index is the position in kSlots and also selects the entry of icons_, so reordering kSlots
// changes the numbers handed to callers.
std::optional<int> EquUtils::get_database_type(const std::string& type) {
    for (size_t i = 0; i < kSlots.size(); ++i)
        if (type == kSlots[i]) return static_cast<int>(i);
    return std::nullopt;
}
std::optional<std::string> EquUtils::get_ys_attr_img(const std::string& name) { return lookup(kElementIcons, name); }

std::optional<std::string> EquUtils::getGemsAttrInfo(int64_t id, int64_t lv, std::optional<double> base) {
    auto tpl = lookup(kGemTemplates, std::to_string(id));
    if (!tpl || !base) return std::nullopt;
    std::string out = *tpl;
    // The value doubles with each level: base 5 at level 3 gives 5 x 4 = 20.
    double value = *base * std::pow(2.0, static_cast<double>(lv - 1));
    auto p = out.find("{}");
    // The level goes in first. It contains no braces, so the next search finds the mark for the
    // value. Every template needs at least one {}, because this first replacement is not guarded.
    out.replace(p, 2, std::to_string(lv));
    p = out.find("{}");
    if (p != std::string::npos) out.replace(p, 2, util::number_text(value));
    return out;
}

double EquUtils::round_other(const std::string& key, double v) {
    // Three decimals for these three keys and one for the rest: 2.345 becomes 2.3, but a dodge of
    // 0.0126 becomes 0.013.
    double inv = (key == "atk_max_hp" || key == "dodge" || key == "hurt_exempt") ? 1000.0 : 10.0;
    return std::floor(v * inv + 0.5) / inv;
}

// A fixed sample record. Its point is a set number and not the result of get_point().
json EquUtils::smp_equ() {
    json e = json::object();
    e["id"] = 0;
    e["point"] = 5;
    e["in_bag"] = false;
    e["name"] = "绝对不拉跨的长剑";
    e["lv"] = 1;
    e["type"] = "武器";
    e["class"] = "装备";
    e["quality"] = "普通";
    e["sell"] = 100;
    e["img"] = "textrue/equ/File_01.png";
    e["base_attr"] = json::parse(R"([{"atk":55},{"def":70},{"hp":250}])");
    e["other_attr"] = json::parse(R"([{"atk_buff":5},{"hp_buff":5},{"hurt_buff":5}])");
    return e;
}

json EquUtils::smp_equ_2() {
    json e = smp_equ();
    e["name"] = "绝对不拉跨的长剑加强版";
    e["base_attr"] = json::parse(R"([{"atk":325},{"def":350},{"hp":850}])");
    return e;
}

// ------------------------------------------------------------------------------------------------
// Generator

double EquUtils::role_level() const {
    // Without a hero the level is 0. createEqu() then looks for a band that includes 0, while
    // createEqu_tz() raises it to 1.
    const json* r = host_.role();
    return r ? util::num(*r, "role_lv", 0.0) : 0.0;
}

// Both ends of a band count, and where bands overlap the first in the array wins. Entries without
// a usable "lv" range are skipped. The pointer leads into bands_.
const json* EquUtils::findAttr(double lv) const {
    for (const auto& band : bands_) {
        if (!band.is_object()) continue;
        auto r = range_of(band, "lv");
        if (r && r->first <= lv && lv <= r->second) return &band;
    }
    return nullptr;
}

// Each pair is the attribute written to the item and the band range it is rolled from. They can
// differ: a magic weapon rolls mtk from the atk range and intel from the power range. An unknown
// type gives an empty list and so no base attributes.
std::vector<std::pair<const char*, const char*>> EquUtils::get_type_attr(const std::string& type) {
    using V = std::vector<std::pair<const char*, const char*>>;
    if (type == "武器") {
        // Of the ten outcomes, 0 to 3 give the power set, 4 to 7 the intel set, and 8 and 9 the
        // agile set.
        auto r = random_.randi_mod(10);
        if (r <= 3) return V{{"atk", "atk"}, {"power", "power"}, {"speed", "speed"}};
        if (r <= 7) return V{{"mtk", "atk"}, {"intel", "power"}, {"speed", "speed"}};
        return V{{"atk", "atk"}, {"agile", "agile"}, {"speed", "speed"}};
    }
    if (type == "副手") {
        auto r = random_.randi_mod(10);
        // Outcomes 6 to 9 make a defensive piece, whose hp is rolled from the def range. The
        // second draw happens for the offensive ones alone, so the number of draws depends on the
        // first.
        if (r >= 6) return V{{"hp", "def"}, {"def", "def"}, {"strong", "strong"}};
        auto s = random_.randi_mod(10);
        if (s <= 3) return V{{"atk", "atk"}, {"power", "power"}};
        if (s <= 7) return V{{"mtk", "atk"}, {"intel", "power"}};
        return V{{"atk", "atk"}, {"agile", "agile"}};
    }
    if (type == "头盔") return V{{"hp", "hp"}, {"def", "def"}, {"strong", "strong"}};
    if (type == "护甲") return V{{"hp", "hp"}, {"def", "def"}, {"strong", "strong"}, {"uncrit", "uncrit"}};
    if (type == "鞋子") return V{{"def", "def"}, {"agile", "agile"}, {"speed", "speed"}};
    if (type == "饰品")
        return V{{"atk", "atk"}, {"mtk", "mtk"}, {"power", "power"}, {"intel", "intel"}, {"crit", "crit"}};
    return {};
}

std::pair<std::string, std::string> EquUtils::getEquTypeAndImg(const json& goods) {
    std::string slot;
    if (goods.is_array())
        for (const auto& g : goods) {
            std::string n = util::str(g, "name");
            for (const auto& bp : kBlueprints)
                if (n == bp.first) slot = bp.second;  // the last blueprint found wins
        }
    // The slot is drawn only when no blueprint chose it, so a blueprint also saves one random
    // draw.
    if (slot.empty()) slot = kSlotRoll[static_cast<size_t>(random_.randi_mod(6))];
    const auto& list = icons(slot);
    std::string img;
    // The check keeps the list size from being a modulus of zero; a slot without icons leaves the
    // path empty.
    if (!list.empty()) img = list[static_cast<size_t>(random_.randi_mod(static_cast<int64_t>(list.size())))];
    return {slot, img};
}

json EquUtils::base_body(const std::string& name, const std::string& type, const std::string& img, double lv,
                         const std::string& quality, int64_t sell) {
    json e = json::object();
    // Every body takes an id from the host, even one that is filtered out or sold later. The
    // callers look for the band first, so a missing band costs no id.
    e["id"] = host_.new_equ_id();
    e["name"] = name + type;
    e["lv"] = lv;
    e["type"] = type;
    e["class"] = "装备";
    e["quality"] = quality;
    e["sell"] = sell;
    e["img"] = img;
    e["base_attr"] = json::array();
    e["other_attr"] = json::array();
    return e;
}

// Rolls one value per attribute of the slot. extra_factor is called anew for each attribute, after
// that attribute's own draw, so it may draw too. Example at level 1 with factor 1.1: an atk range
// of 10 to 10 gives 10 x 6.91 x 1.1, about 76.01, stored as 76; a power range of the same size
// ends at 15.
template <class Extra>
json EquUtils::roll_base_attr(const std::string& type, const json& band, double lv, double quality_factor,
                              Extra extra_factor) {
    json out = json::array();
    double F = getLvNumber(lv);
    const json& ranges = band.contains("base_attr") ? band["base_attr"] : json();
    for (const auto& [key, from] : get_type_attr(type)) {
        auto r = range_of(ranges, from);
        double lo = r ? r->first : 0.0, hi = r ? r->second : 0.0;
        double v = random_.randf_range(lo * F, hi * F) * quality_factor;
        v *= extra_factor();
        if (is_base_stat(key)) v *= 0.2;
        // A range that is missing or malformed counts as 0 to 0, so this also makes sure that the
        // attribute appears, with the value 1.
        if (v < 1) v = 1;
        out.push_back(json{{key, static_cast<int64_t>(v)}});
    }
    return out;
}

json EquUtils::roll_other_attr(const json& band, int64_t count, double bs) {
    json out = json::array();
    const json& other = band.is_object() && band.contains("other_attr") ? band["other_attr"] : json();
    // An empty table must stop here, since its size is the modulus below.
    if (!other.is_object() || other.empty()) return out;
    auto size = static_cast<int64_t>(other.size());
    for (int64_t c = 0; c < count; ++c) {
        // Entries are drawn with replacement, so one item can carry the same bonus key twice.
        auto i = random_.randi_mod(size);
        auto it = other.begin();
        std::advance(it, i);
        const std::string key = it.key();
        double lo = 0, hi = 0;
        if (it->is_array() && it->size() >= 2) lo = util::num((*it)[0]), hi = util::num((*it)[1]);
        double n = random_.randf_range(lo, hi) * bs;
        // The factor grows with the position of the key in the band's object: about 0.139 for
        // position 0 and 0.2 for position 4. Adding or reordering keys there therefore changes the
        // strength of the others as well.
        n *= 0.1 + getDarkNumber(0.3, 0.36, 10.0 * static_cast<double>(i) + 1.0) / 100.0;
        out.push_back(json{{key, round_other(key, n)}});
    }
    return out;
}

// A null result means either sold or refused by the host, and the caller cannot tell which. The
// sale pays a flat 1000 gold, whatever the record's "sell" says, and the item never reaches the
// bag.
json EquUtils::store(json body, bool auto_sell) {
    if (auto_sell && should_auto_sell_equ(body, host_.settings())) {
        host_.add_gold(1000);
        return nullptr;
    }
    if (!host_.add_equ(body)) return nullptr;
    return body;  // a copy: the bag keeps its own
}

json EquUtils::createEqu(const std::string& name, const std::string& quality) {
    double L = role_level();
    double bs = getLvNumberBs(L / 10.0);
    if (bs < 1) bs = 1;
    const json* band = findAttr(L);
    if (!band) return nullptr;
    // The empty goods list contains no blueprint, so the slot is always rolled here.
    auto [type, img] = getEquTypeAndImg(json::array());
    json body = base_body(name, type, img, L, quality, 100);
    double qf = getQuality2Attr(quality).value_or(1.0);
    body["base_attr"] = roll_base_attr(type, *band, L, qf, [] { return 1.0; });
    body["other_attr"] = roll_other_attr(*band, getQualitySize(quality), bs);
    // The score reads the finished base attributes, so it comes after their roll. Bonus attributes
    // do not count towards it.
    body["point"] = get_point(body["base_attr"]);
    return store(std::move(body), true);
}

std::string EquUtils::get_name_qz_v2(int64_t gl) {
    int64_t bonus = std::clamp<int64_t>(gl, 0, 300);
    auto r = random_.randi_mod(10000);
    int64_t edge = 0;
    for (const auto& g : kGradeRolls) {
        int64_t w = g.base + static_cast<int64_t>(g.rate * static_cast<double>(bonus));
        // Keeps the running total within 10000. At bonus 300 the first three weights are 260, 810
        // and 2520, so the last one is cut from 7300 to 6410 and nothing is left for the fallback
        // grade.
        w = std::max<int64_t>(0, std::min(w, 10000 - edge));
        edge += w;
        // With bonus 0 the edges are 20, 170, 890 and 4890: a roll of 19 is the top grade, 20 the
        // second, and 4890 or more falls through to the name below.
        if (r < edge) return g.name;
    }
    return "白金级";
}

std::vector<std::string> EquUtils::get_random_tz_array(const std::vector<std::string>& pool) {
    if (pool.empty()) return {};
    // A pool of one has to be handled before the loop below, which would never find a second
    // position. Its name is simply given twice.
    if (pool.size() == 1) return {pool[0], pool[0]};
    auto n = static_cast<int64_t>(pool.size());
    auto a = random_.randi_mod(n);
    auto b = random_.randi_mod(n);
    while (b == a) b = random_.randi_mod(n);
    return {pool[static_cast<size_t>(a)], pool[static_cast<size_t>(b)]};
}

json EquUtils::createEqu_tz(const std::string& name, const std::string& quality, int64_t gl, const json& array,
                            int64_t mode) {
    double L = role_level();
    if (L == 0) L = 1;
    double bs = getLvNumberBs(L / 10.0);
    if (bs < 1) bs = 1;
    const json* band = findAttr(L);
    if (!band) return nullptr;
    auto [type, img] = getEquTypeAndImg(json::array());
    json body = base_body(name, type, img, L, quality, 100);
    host_.set_tz_img(body, name);
    std::string grade = get_name_qz_v2(gl);

    // A name that is no known set leaves kind null: "tz" is then a JSON null, there are no extra
    // names, and the set factor is 1.
    const SetKind* kind = nullptr;
    for (const auto& k : kSetKinds)
        if (name == k.name) kind = &k;
    body["tz"] = kind ? host_.tz_buff(name) : json(nullptr);
    if (kind && kind->extra_list) {
        auto names = get_random_tz_array(kind->extra_list == 1 ? host_.tz_array() : host_.angel_tz_array());
        body["tz_array"] = names;
    }
    // The array lists grades that are not wanted. Such an item is dropped without gold, after its
    // id and random draws have been used.
    if (list_has_text(array, grade)) return nullptr;
    body["name"] = body["name"].get<std::string>() + " - " + grade;

    // Stays null for the fallback grade, which has no row, and the roll then uses a grade factor
    // of 1.
    const GradeRow* g = nullptr;
    for (const auto& row : kGradeRolls)
        if (grade == row.name) g = &row;
    // Set and dungeon factors multiply: the set with 2.35 in mode 3 gives 2.35 x 1.1 = 2.585. They
    // apply to base attributes alone.
    double factor = (kind ? kind->factor : 1.0) * dungeon_factor(mode);
    double qf = getQuality2Attr(quality).value_or(1.0);
    body["base_attr"] = roll_base_attr(type, *band, L, qf, [&] {
        // The grade factor is drawn separately for every attribute, so two attributes of one item
        // can lie at different ends of the grade's range.
        double gf = g ? random_.randf_range(g->lo, g->hi) : 1.0;
        return gf * factor;
    });
    body["other_attr"] = roll_other_attr(*band, getQualitySize(quality), bs);
    body["point"] = get_point(body["base_attr"]);
    // Keep the record's key order: point before the set names.
    json ordered = json::object();
    // Only the keys named here are copied. A new field of the body has to be added to this list or
    // it is lost before storing.
    for (const char* k : {"id", "name", "lv", "type", "class", "quality", "sell", "img", "base_attr", "other_attr",
                          "point", "tz", "tz_array"})
        if (body.contains(k)) ordered[k] = body[k];
    return store(std::move(ordered), true);
}

std::string EquUtils::getQuality(const json& goods) {
    const ForgeTable* table = &kForgeDefault;
    if (goods.is_array())
        for (const auto& g : goods) {
            std::string n = util::str(g, "name");
            for (const auto& c : kForgeCrystals)
                if (n.find(c.first) != std::string::npos) {
                    table = &c.second;
                    // This leaves the crystal loop alone; the search goes on through the goods, so
                    // the last goods entry with a crystal decides the table.
                    break;
                }
        }
    double forging = 0;
    if (const json* r = host_.role()) {
        // A filled "role_attr" array is preferred and "base_attr" is the fallback. With neither,
        // or with fewer than seven entries, the bonus stays 0.
        const json& list = r->contains("role_attr") && (*r)["role_attr"].is_array() && !(*r)["role_attr"].empty()
                               ? (*r)["role_attr"]
                               : (r->contains("base_attr") ? (*r)["base_attr"] : json());
        if (list.is_array() && list.size() > 6) forging = util::num(list[6]);
    }
    // The bonus shifts the roll towards the higher rows. In the default table a draw of 640 is the
    // second quality, but with a bonus of 200 it becomes 840 and reaches the third.
    double roll = static_cast<double>(random_.randi_mod(1000)) + forging;
    for (const auto& row : *table)
        if (row.lo <= roll && roll <= row.hi) return row.quality;
    return table->front().quality;  // above 1000: the lowest row
}

json EquUtils::createEquFromGoods(const json& goods, int64_t level) {
    // Whole-number division: levels 50 to 59 share the bonus scale of 5, about 10.53, while the
    // other create calls use the exact tenth.
    double bs = getLvNumberBs(static_cast<double>(level / 10));
    if (bs < 1) bs = 1;
    double lv = level <= 0 ? 1.0 : static_cast<double>(level);
    // The quality is drawn before the band is looked up, so this draw is spent even when nothing
    // is made.
    std::string quality = getQuality(goods);
    const json* band = findAttr(lv);
    if (!band) return nullptr;  // no band to roll from: nothing is made
    auto [type, img] = getEquTypeAndImg(goods);
    std::string role_name;
    if (const json* r = host_.role()) role_name = util::str(*r, "role_name");
    // base_body() appends the slot, so the full name is hero name, the forged prefix and slot.
    json body = base_body(role_name + "锻造的", type, img, lv, quality, 1000);
    double qf = getQuality2Attr(quality).value_or(1.0);
    body["base_attr"] = roll_base_attr(type, *band, lv, qf, [] { return 1.0; });
    body["other_attr"] = roll_other_attr(*band, getQualitySize(quality), bs);
    body["point"] = get_point(body["base_attr"]);
    // A forged item skips the auto-sell rules, so the player's filters cannot sell what was just
    // made.
    return store(std::move(body), false);
}

// Rerolls the bonus attributes of entry["last_equ"] in place. On false nothing has been changed.
// Base attributes and "point" stay as they are, which fits together because the score ignores
// bonus attributes.
bool EquUtils::change_other_attr(json& entry, const json& locked) {
    if (!entry.is_object() || !entry.contains("last_equ") || !entry["last_equ"].is_object()) return false;
    json& equ = entry["last_equ"];
    double E = util::num(equ, "lv", 0.0);
    const json* band = findAttr(E);
    if (!band) return false;
    // A steeper curve than the one used at creation: level 10 gives about 6.71 here against 5.47
    // there. Level 0 gives 0, which the next line turns into 1 so that the bonuses do not vanish.
    double bs = getDarkNumber(0.63, 0.82, E / 10.0);
    if (bs <= 0) bs = 1;
    // The whole list is rolled first and locked places are put back afterwards, so locks do not
    // change the number of draws. The length follows the item's quality, not the old list.
    json fresh = roll_other_attr(*band, getQualitySize(util::str(equ, "quality")), bs);
    const json& old = equ.contains("other_attr") ? equ["other_attr"] : json();
    if (locked.is_array())
        for (const auto& p : locked) {
            if (!p.is_number()) continue;
            auto i = static_cast<int64_t>(util::num(p));
            // A locked position counts from zero and must exist in both lists; others are skipped.
            // Locking 0 and 2 keeps the first and third old entries at their places.
            if (i < 0 || !old.is_array() || i >= static_cast<int64_t>(old.size()) ||
                i >= static_cast<int64_t>(fresh.size()))
                continue;
            fresh[static_cast<size_t>(i)] = old[static_cast<size_t>(i)];
        }
    equ["other_attr"] = std::move(fresh);
    return true;
}
