#pragma once
// Reward dictionaries ({"exp": n, "gold": n, "dims": n, "adv": n, "skill": n, "goods": [[id or name,
// count], ...], ...}) as every road that pays one reads them: kills, stage clears, gift codes, level
// gifts, sign-in, events. One reading, one grant; what a caller shows of it is its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/Json.h"

class RoleDataBase;
class BagDataBase;
class GoodsDataBase;

namespace reward {

using json = util::json;

enum class Kind { exp, gold, dims, adv, skill, goods };

// One thing granted: an amount of a kind, or a stack of one goods (its catalogue record, `num` set).
struct Grant {
    Kind kind = Kind::exp;
    double amount = 0;  // the amount, or the goods count
    int64_t goods_id = 0;
    json goods = nullptr;
};

// One key of the dictionary and what it grants: nothing for a key no road pays (or a bad amount),
// one grant for an amount, one per pair that names catalogue goods for "goods".
struct Line {
    std::string key;
    std::vector<Grant> grants;
};

// The goods record of an id (a number) or a name (a text); null when the catalogue has none.
using Catalogue = std::function<json(const json& id_or_name)>;
Catalogue catalogue_of(const GoodsDataBase& goods);

enum class Amounts { as_given, whole };

// "exp", "gold", "dims", "adv" or "skill".
bool is_amount_key(const std::string& key);

// Every key of `reward` in its order (nothing for anything but a dictionary). Amounts are finite
// and not negative or the key grants nothing; goods counts likewise, and whole.
std::vector<Line> read(const json& reward, const Catalogue& catalogue, Amounts amounts = Amounts::as_given);

// Pays one grant into the hero's stores (goods into the bag). Neither broadcasts nor saves.
void grant(RoleDataBase& role, BagDataBase& bag, const Grant& g);

// A grant's line of text in the reward boxes ("Exp +10", "技能点 +2"); "" for goods.
std::string box_text(const Grant& g);

}  // namespace reward
