/*
 * Turns a reward dictionary into typed grants, pays them into the hero's stores and words them for
 * display. read() does the checking, and grant() and box_text() then work on one grant at a time
 * without validating again. Goods are looked up through a catalogue function, so reading does not
 * depend on the goods store itself.
 */
#include "database/Reward.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/StoreSupport.h"
#include "util/Utils.h"

namespace reward {

namespace {

struct Named {
    const char* key;
    Kind kind;
};
// Both is_amount_key and read go by this table. A new kind also needs a case in grant and in
// box_text.
constexpr Named kAmounts[] = {
    {"exp", Kind::exp}, {"gold", Kind::gold}, {"dims", Kind::dims}, {"adv", Kind::adv}, {"skill", Kind::skill}};

// A goods count that a whole number holds exactly.
bool count_of(const json& v, double& out) {
    if (!v.is_number()) return false;
    // Truncation comes first, so 2.9 counts as 2. The upper bound also keeps the later cast to
    // int64_t in range.
    out = std::trunc(v.get<double>());
    return stores::is_amount(out) && out <= 9007199254740992.0;
}

}  // namespace

bool is_amount_key(const std::string& key) {
    for (const Named& n : kAmounts)
        if (key == n.key) return true;
    return false;
}

Catalogue catalogue_of(const GoodsDataBase& goods) {
    // Holds the goods store by reference, so the store must outlive the returned function.
    return [&goods](const json& key) -> json {
        if (key.is_string()) return goods.getGoods(key.get<std::string>());
        if (key.is_number()) return goods.getGoodsId(util::whole(key));
        return nullptr;
    };
}

std::vector<Line> read(const json& reward, const Catalogue& catalogue, Amounts amounts) {
    std::vector<Line> lines;
    if (!reward.is_object()) return lines;
    for (auto it = reward.begin(); it != reward.end(); ++it) {
        // The line is added before its value is checked, so a key that grants nothing still
        // appears with an empty grant list.
        Line& line = lines.emplace_back();
        line.key = it.key();
        const json& v = it.value();
        for (const Named& n : kAmounts) {
            if (line.key != n.key) continue;
            if (!v.is_number()) break;
            double a = v.get<double>();
            // With whole amounts 2.7 becomes 2; as given, it stays 2.7.
            if (amounts == Amounts::whole) a = std::trunc(a);
            if (stores::is_amount(a)) line.grants.push_back({n.kind, a, 0, nullptr});
            break;
        }
        if (line.key != "goods" || !v.is_array()) continue;
        for (const json& pair : v) {
            double count = 0;
            // A malformed pair is skipped alone: [[11, 2.9], [12]] can give two of goods 11 and
            // nothing for the second pair.
            if (!pair.is_array() || pair.size() < 2 || !count_of(pair[1], count)) continue;
            json rec = catalogue ? catalogue(pair[0]) : json(nullptr);
            if (!rec.is_object()) continue;  // not in the catalogue: nothing to give
            rec["num"] = static_cast<int64_t>(count);
            // The record's own id is preferred because the pair may hold a name. It is read before
            // rec is moved into the grant.
            const int64_t id = rec.contains("id") ? util::whole(rec, "id") : util::whole(pair[0]);
            line.grants.push_back({Kind::goods, count, id, std::move(rec)});
        }
    }
    return lines;
}

void grant(RoleDataBase& role, BagDataBase& bag, const Grant& g) {
    switch (g.kind) {
        case Kind::exp: role.addExp(g.amount); break;
        case Kind::gold: role.addGold("绿宝石", g.amount); break;
        case Kind::dims: role.addGold("红宝石", g.amount); break;
        case Kind::adv: role.addAdvExp(g.amount); break;
        case Kind::skill: role.add_skill_points(g.amount); break;
        // The bag is given the id and count only; the catalogue record in the grant is not used
        // here.
        case Kind::goods: bag.append_bag(g.goods_id, static_cast<int64_t>(g.amount)); break;
    }
}

std::string box_text(const Grant& g) {
    const std::string v = util::number_text(g.amount);
    switch (g.kind) {
        case Kind::exp: return "Exp +" + v;
        case Kind::gold: return "绿宝石 +" + v;
        case Kind::dims: return "红宝石 +" + v;
        case Kind::adv: return "勋章经验 +" + v;
        case Kind::skill: return "技能点 +" + v;
        case Kind::goods: return "";
    }
    return "";
}

}  // namespace reward
