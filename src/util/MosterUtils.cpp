/*
 * Scales a monster's base attributes and rewards into one encounter, using level, tier, mode and
 * hero or map data. Builders that draw a tier do so before scaling, because the factors, the type
 * name and the drops read it; those that roll drops do so last, once quality and lv are set. The
 * in-place builders overwrite base values with scaled ones, so each call needs a fresh copy of the
 * record: a second pass would scale it again. create_fb_Moster and create_soul_trial_moster return
 * new records instead.
 */
#include "util/MosterUtils.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

namespace {

double num_at(const json& obj, const char* key, double fb = 0.0) { return util::num(obj, key, fb); }

// Returns a reference into m, replacing a missing or non-object "attr" with an empty one. An
// ordered_json object keeps its members in a vector, so adding a key to m can move them: finish
// with the reference before adding keys, as the builders do. The same holds for goods_of.
json& attr_of(json& m) {
    if (!m.contains("attr") || !m["attr"].is_object()) m["attr"] = json::object();
    return m["attr"];
}
json& goods_of(json& m) {
    if (!m.contains("goods") || !m["goods"].is_object()) m["goods"] = json::object();
    return m["goods"];
}
std::string quality_of(const json& m) { return util::str(m, "quality"); }
bool is_lord(const json& m) { return quality_of(m) == "领主级"; }
double whole_part(double v) { return std::trunc(v); }
// A whole part kept as a whole number: the monster body divides a whole speed as whole numbers.
json whole_number(double v) {
    // Truncates toward zero. 9.0e18 lies just below the int64_t limit of about 9.22e18, so the
    // cast stays in range; larger values and NaN are kept as doubles.
    double w = std::trunc(v);
    if (std::fabs(w) < 9.0e18) return static_cast<int64_t>(w);
    return w;
}

}  // namespace

// For example G(0.5, 1, 100) = 100/10 + sqrt(2000), about 54.7. Zero is caught first because 0^b /
// 0^a would be NaN for the positive exponents used here; a must not be 0.
double MosterUtils::G(double a, double b, double n) {
    if (n == 0) return 0.0;
    return std::pow(n, b) / std::pow(n, a) + std::pow((10.0 / a) * n, a);
}

double MosterUtils::mode() const { return util::num(env_.role(), "mode", 1.0); }

// Needs hi >= lo, or the modulus drops to zero or below.
int64_t MosterUtils::uniform(int64_t lo, int64_t hi) { return lo + env_.random().randi_mod(hi - lo + 1); }

// From level 5 up, one draw out of 45 decides: 15 values give "强化级", 3 give "精英级", 1 gives "BOSS级"
// and the other 26 "普通级".
std::string MosterUtils::getMosterQuality(double lv) {
    if (lv < 5) return "普通级";
    int64_t i = uniform(1, 45);
    if (i >= 31) return "强化级";
    if (i >= 2 && i <= 4) return "精英级";
    if (i == 1) return "BOSS级";
    return "普通级";
}

// Runs after scaling, so its factors apply to final values. Of 20 draws, 5 trade attack for speed,
// 1 trades speed for attack and 14 change nothing. The first case writes the tier into the name,
// so quality must be set already.
void MosterUtils::getMosterType(json& m) {
    int64_t i = uniform(1, 20);
    json& a = attr_of(m);
    if (i >= 16) {
        a["atk"] = num_at(a, "atk") * 0.95;
        // A speed stored as an integer stays one; going through num_at would turn it into a
        // double.
        if (a.contains("speed") && a["speed"].is_number_integer()) a["speed"] = a["speed"].get<int64_t>() + 2000;
        else a["speed"] = num_at(a, "speed") + 2000;
        m["name"] = util::str(m, "name") + quality_of(m) + "▪敏捷型";
    } else if (i == 2) {
        a["atk"] = num_at(a, "atk") * 2;
        a["speed"] = num_at(a, "speed") * 0.8;
        m["name"] = util::str(m, "name") + "▪力量型";
    }
}

void MosterUtils::createMoster(json& m) {
    env_.random().randomize();
    const json& map = env_.map();
    double id = num_at(map, "local_id", 1), lv = num_at(map, "local_lv", 1), dist = num_at(map, "local_distance", 0);
    double md = mode();
    // Map 3 at level 4 gives 2 * 3 + 4 = 10. Only a result below 2, such as map 1 at level 1,
    // skips both the tier and the type draw.
    double L = (id - 1) * id + lv;
    if (L >= 2 && !is_lord(m)) m["quality"] = getMosterQuality(L);
    std::string qn = quality_of(m);
    double q = qn == "强化级" ? 130 : qn == "精英级" ? 150 : qn == "BOSS级" ? 200 : qn == "领主级" ? 280 : 100;
    // Distance adds to the tier's percentage: 500 in mode 2 turns 100 into 110, so at L = 10
    // max_hp becomes 10 * 2.2 * 2 = 44 times its base.
    q += (dist / 100) * md;
    json& a = attr_of(m);
    a["max_hp"] = whole_part(L * num_at(a, "max_hp") * (q / 50) * md);
    a["hp"] = a["max_hp"];
    a["atk"] = whole_part(L * num_at(a, "atk") * (q / 70) * md);
    a["def"] = whole_part(L * num_at(a, "def") * (q / 70) * md);
    a["speed"] = whole_number(md * num_at(a, "speed"));
    json& g = goods_of(m);
    double k = L * ((q + 30) / 50) * id * lv;
    g["exp"] = num_at(g, "exp") * k;
    g["gold"] = num_at(g, "gold") * k;
    g["adv"] = L * ((q + 100) / 100);
    m["lv"] = L;
    if (!is_lord(m) && L >= 2) getMosterType(m);
    setGoods(m);
}

// Replaces any earlier "other_attr" as a whole. At level 1010 the atk_pass curve is already above
// 12, so the cap holds atk_def at 1 for the levels both callers pass.
void MosterUtils::dark_other_attr(json& m, double L) {
    json o = json::object();
    o["atk_pass"] = G(0.75, 1.06, L) / 100;
    o["hurt_exempt"] = G(0.75, 1.16, L) / 100;
    o["atk_def"] = std::min(1.0, G(0.75, 1.06, L) / 100);
    o["atk_true"] = G(0.75, 1.56, L);
    m["other_attr"] = o;
}

void MosterUtils::createDarkMoster(json& m) {
    env_.random().randomize();
    // The floor of 1 also keeps the divisions by d below from becoming 0/0.
    double d = std::max(1.0, util::num(env_.role(), "dark_map", 1));
    double L = 1000 + 10 * d;
    double md = mode();
    double fm = md == 2 ? 1.8 : md == 3 ? 2.2 : 1.0;
    double r = md == 2 ? 1.3 : md == 3 ? 1.5 : 1.0;
    if (!is_lord(m)) m["quality"] = getMosterQuality(L);
    std::string qn = quality_of(m);
    // A lord gets no tier bonus here and starts from 100 like a common monster.
    double q = qn == "强化级" ? 110 : qn == "精英级" ? 120 : qn == "BOSS级" ? 130 : 100;
    q += d * d;
    auto sq = [](double v) { return v * v; };
    // d cancels out, leaving constants: K1 is about 20.7, K2 about 16 and K3 about 44.4. Depth
    // acts through q and L instead.
    double K1 = sq(d / (d - 0.78 * d)), K2 = sq(d / (d - 0.75 * d)), K3 = sq(d / (d - 0.85 * d));
    json& a = attr_of(m);
    a["max_hp"] = whole_part(num_at(a, "max_hp") * G(0.63, 1.6, q) * fm * K1);
    a["hp"] = a["max_hp"];
    a["atk"] = whole_part(num_at(a, "atk") * G(0.7, 0.58, q) * fm * K2);
    a["def"] = whole_part(num_at(a, "def") * G(0.63, 1.22, q) * fm * K3);
    a["speed"] = num_at(a, "speed") + whole_part(G(0.7, 1.62, 5 * L));
    json& g = goods_of(m);
    g["exp"] = num_at(g, "exp") * L * (G(0.6, 1.6, q) / 150) * d * r;
    g["gold"] = num_at(g, "gold") * G(0.5, 1.0, q) * d / 5;
    g["adv"] = L * ((q + 100) / 100) * r;
    m["lv"] = L;
    dark_other_attr(m, L);
    if (!is_lord(m)) getMosterType(m);
    setGoods(m);
}

// Takes level and strength from the hero's power rather than from a map. It rolls no drops, so a
// goods list already in the record stays as it was.
void MosterUtils::createCardMoster(json& m) {
    env_.random().randomize();
    double P = env_.role_power();
    double L = 1000 + whole_part(P / 3500);
    double md = mode();
    double fm = md == 2 ? 2.2 : md == 3 ? 3.2 : 1.0;
    double r = md == 2 ? 1.3 : md == 3 ? 1.5 : 1.0;
    if (!is_lord(m)) m["quality"] = getMosterQuality(L);
    std::string qn = quality_of(m);
    // A power of 70000 gives L = 1020 and q = 101 + 3 = 104, which a "BOSS级" draw doubles to 208.
    double q = 101 + whole_part(P / 20000);
    if (qn == "强化级") q *= 1.1;
    else if (qn == "精英级") q *= 1.3;
    else if (qn == "BOSS级") q *= 2;
    json& a = attr_of(m);
    double k1 = 1.0 / (1 - 0.78);
    a["max_hp"] = whole_part(num_at(a, "max_hp") * G(1.35, 1.65, q) * fm * k1 * k1);
    a["hp"] = a["max_hp"];
    a["atk"] = whole_part(num_at(a, "atk") * G(0.77, 0.62, q) * fm * 16);
    double k3 = 1.0 / (1 - 0.85);
    a["def"] = whole_part(num_at(a, "def") * G(0.73, 1.23, q) * fm * k3 * k3);
    a["speed"] = 10000 + num_at(a, "speed") + whole_part(G(0.67, 1.62, 5 * L));
    json& g = goods_of(m);
    g["exp"] = num_at(g, "exp") * L * (G(0.6, 1.6, q) / 150) * r;
    g["gold"] = num_at(g, "gold") * G(0.5, 1.0, q) / 5;
    g["adv"] = L * ((q + 100) / 100) * r;
    m["lv"] = L;
    if (!is_lord(m)) getMosterType(m);
}

void MosterUtils::create_sy_Moster(json& m) {
    env_.random().randomize();
    double s = util::num(env_.role(), "sy", 0) + 1;
    // Stays at 1 up to s = 70, then grows linearly, with a jump past 500: s = 140 gives 2, s = 700
    // gives 10 * 1.5 = 15.
    double b = std::max(1.0, s / 70);
    if (s > 500) b *= 1.5;
    double md = mode();
    json& a = attr_of(m);
    // The base is "hp", not "max_hp", so it must be read before the next line overwrites it.
    a["max_hp"] = num_at(a, "hp") * 5 * s * s * md * b;
    a["hp"] = a["max_hp"];
    a["atk"] = 5 * s * num_at(a, "atk") * s * md * b;
    a["def"] = 5 * s * num_at(a, "def") * s * md * b;
    a["speed"] = 200 + 20 * s * b;
    json& g = goods_of(m);
    g["exp"] = num_at(g, "exp") * s * md;
    g["gold"] = num_at(g, "gold") * s * md;
    g["adv"] = s * s * md;
    // Set before setGoods, which takes four slots and the highest drop chance from this tier.
    m["quality"] = "深渊级";
    m["lv"] = s;
    if (s > 500) dark_other_attr(m, 1000 + 10 * s);
    setGoods(m);
}

// Health grows with the level, attack and defence with its square: level 10 in mode 1 gives 50
// times the hp, 500 times the atk and a speed of 2200. Rewards are left untouched.
void MosterUtils::create_wh_Moster(json& m, double level) {
    env_.random().randomize();
    double L = level, md = mode();
    json& a = attr_of(m);
    a["max_hp"] = num_at(a, "hp") * 5 * L * md;
    a["hp"] = a["max_hp"];
    a["atk"] = 5 * L * num_at(a, "atk") * L * md;
    a["def"] = 5 * L * num_at(a, "def") * L * md;
    a["speed"] = 200 + 20 * L * L;
    m["quality"] = "神圣武者";
    m["lv"] = L;
}

json MosterUtils::create_fb_Moster(const json& fb, bool is_boss) {
    const json empty = json::object();
    const char* key = is_boss ? "boss_attr" : "footman_attr";
    // Both arms are const lvalues, so src refers to fb or to empty without a copy; empty must
    // therefore be a named local that outlives it. A missing block yields zero attributes.
    const json& src = fb.is_object() && fb.contains(key) && fb[key].is_object() ? fb[key] : empty;
    double md = mode();
    double fm = md == 2 ? 1.1 : md == 3 ? 2.0 : 1.0;
    std::string boss = util::str(fb, "boss_name");
    json m = json::object();
    m["name"] = is_boss ? boss : boss + "的打手";
    m["quality"] = "副本级";
    m["lv"] = 1;
    json a = json::object();
    a["max_hp"] = num_at(src, "hp") * fm;
    a["hp"] = a["max_hp"];
    a["atk"] = num_at(src, "atk") * fm;
    a["def"] = num_at(src, "def") * fm;
    a["speed"] = num_at(src, "speed") * fm;
    m["attr"] = a;
    m["is_boss"] = is_boss;
    return m;
}

// Tries two catalogue entries in turn as the base, then overwrites its name, tier, level, combat
// attributes and rewards.
json MosterUtils::create_soul_trial_moster(double layer) {
    auto base = env_.find_moster("深渊领主");
    if (!base) base = env_.find_moster("史莱姆");
    if (!base) return nullptr;
    json m = *base;
    double n = whole_part(layer);
    double stage = whole_part(n / 10);
    double hp_add = 600000 * n + 12000000 * stage;
    double def_add = 10000 * n + 500000 * stage;
    double atk_add = 300 * n + 500 * stage;
    double atk_mult = 1 + (n / 10000) * 0.2;
    // One arm is a temporary, so this makes a copy of the record, kept alive by the reference.
    const json& st = env_.role().is_object() && env_.role().contains("soul_trial") ? env_.role()["soul_trial"] : json();
    double rebirth = whole_part(util::num(st, "rebirth_count", 0));
    double diff = std::pow(1.65, rebirth);
    double rb = std::pow(1.45, rebirth);
    double v = std::max(1.0, n);
    // v is at least 1, so layer 0 does not zero the factor. Layer 100 without rebirths gives 1 *
    // 0.1^0.52, about 0.302, and max_hp of about 182000000 * 0.302 * 1.2, or 66 million. Each
    // rebirth multiplies this by 1.65 and, through rb, by another 1.45.
    double gp = std::pow(std::max(1.0, v / 100), 1.28) * std::pow(v / 1000, 0.52) * diff;
    double bm = 1;
    // Every tenth layer is a boss, and so is layer 0.
    if (std::fmod(n, 10) == 0) {
        m["name"] = "灵魂主宰";
        m["quality"] = "试炼Boss";
        bm = 1.2;
    } else {
        m["name"] = "灵魂试炼体";
        m["quality"] = "试炼级";
    }
    m["lv"] = n;
    const double cap = 9e17;
    json& a = attr_of(m);
    a["max_hp"] = whole_part(std::min(cap, std::max(1.0, (2000000 + hp_add) * rb * gp * bm)));
    a["hp"] = a["max_hp"];
    a["atk"] = whole_part(std::min(cap, std::max(1.0, (10000 + atk_add * atk_mult) * rb * gp * bm)));
    a["def"] = whole_part(std::min(cap, std::max(1.0, (1000000 + def_add) * rb * gp * bm)));
    a["speed"] = whole_number(std::min(3000000.0, (20000 + 125 * (1 + 0.012 * n) * std::sqrt(gp)) * std::pow(1.18, rebirth)));
    json& g = goods_of(m);
    g["exp"] = 0;
    g["gold"] = 0;
    g["adv"] = 0;
    g["goods"] = json::array();
    return m;
}

int MosterUtils::getGoodsSize(const json& m) const {
    std::string q = quality_of(m);
    if (q == "强化级") return 2;
    if (q == "精英级") return 3;
    if (q == "BOSS级" || q == "领主级" || q == "深渊级") return 4;
    return 1;
}

// Each slot rolls on its own, so an id can appear twice as separate [id, n] pairs. Results are
// appended to an existing list.
void MosterUtils::setGoods(json& m) {
    std::string q = quality_of(m);
    int threshold = q == "普通级" ? 60 : q == "强化级" ? 70 : q == "精英级" ? 80
                  : (q == "BOSS级" || q == "领主级" || q == "深渊级") ? 90 : 0;
    int slots = getGoodsSize(m);
    json& g = goods_of(m);
    if (!g.contains("goods") || !g["goods"].is_array()) g["goods"] = json::array();
    for (int s = 0; s < slots; ++s) {
        int64_t i = uniform(1, 100);
        // A threshold of 60 lets 1 to 59 through, a 59% chance; tiers not named above have 0 and
        // drop nothing.
        if (i >= threshold) continue;
        int64_t id = getGoodsName(m);
        int64_t n = getGoodsNum(m, id);
        g["goods"].push_back(json::array({id, n}));
    }
}

// Four of five picks return an id from 1 to 4 directly; -1 leads to a second roll for ids 5 to 8,
// weighted by tier.
int64_t MosterUtils::getGoodsName(const json& m) {
    int64_t pick = goods_1[static_cast<size_t>(env_.random().randi_mod(static_cast<int64_t>(goods_1.size())))];
    if (pick != -1) return pick;
    int64_t g = uniform(1, 1000);
    double luck = env_.luck();
    std::string q = quality_of(m);
    // Luck shifts both bounds alike: with luck 20, "强化级" gives 7 below 70, 6 below 170 and 5
    // otherwise.
    auto below = [&](double bound) { return g < bound + luck; };
    if (q == "强化级") return below(50) ? 7 : below(150) ? 6 : 5;
    if (q == "精英级") return below(70) ? 7 : below(200) ? 6 : 5;
    if (q == "BOSS级") return below(50) ? 8 : below(150) ? 7 : 6;
    if (q == "领主级" || q == "深渊级") return below(60) ? 8 : below(250) ? 7 : 6;
    return below(200) ? 6 : 5;  // "普通级" and any other tier
}

// Mode 1 draws the amount, the other modes compute it. The level must be at least 1, since its
// whole part is the modulus.
int64_t MosterUtils::getGoodsNum(const json& m, int64_t id) {
    double L = util::num(m, "lv", 1);
    std::string q = quality_of(m);
    double md = mode();
    if (md == 1) {
        int64_t R = env_.random().randi_mod(static_cast<int64_t>(whole_part(L)));
        int64_t mult = q == "强化级" ? 2 : q == "精英级" ? 3 : q == "BOSS级" ? 4
                     : (q == "领主级" || q == "深渊级") ? 5 : 0;
        // At level 10 "精英级" gives 1 to 28, and for ids above 4 the division leaves 0 to 4, with 0
        // raised to 1.
        int64_t c = mult == 0 ? 2 + R : 1 + mult * R;
        if (id > 4) c /= 6;
        return c <= 0 ? 1 : c;
    }
    double k = q == "强化级" ? 1.5 : q == "精英级" ? 2 : q == "BOSS级" ? 2.5 : q == "领主级" ? 3 : q == "深渊级" ? 2 : 1;
    // At level 10 "精英级" gives c = 3; mode 3 makes that 4.5, so the result is 1 + 4 = 5.
    double c = 1 + (L / 10) * k;
    if (id > 4) c /= 3;
    double r = md == 2 ? 1.3 : md == 3 ? 1.5 : 1.0;
    return 1 + static_cast<int64_t>(whole_part(c * r));
}
