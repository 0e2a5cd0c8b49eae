/*
 * Turns goods held in the bag into other goods, either by a shop offer or by crystal grade.
 * BuildShop reads the offers and adds one ShopItem child per entry; a row needs setData before its
 * texts, count and exchange mean anything. An exchange and a synthesis follow the same path: work
 * out a count, spend the inputs through the bag, and add the result only if the spending
 * succeeded. A success is then broadcast to the bag group and shown as a toast.
 */
#include "asset/camp/CampShop.h"

#include <cmath>
#include <limits>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/StoreSupport.h"
#include "util/Json.h"
#include "util/Utils.h"

using util::json;

namespace {
int64_t held(game::Game& g, int64_t id) {
    return g.bag->held(id);
}
// The offer's required goods as [id, count] pairs; empty when `goods` and `ids` do not pair up.
std::vector<std::pair<int64_t, int64_t>> requirements(const json& offer) {
    std::vector<std::pair<int64_t, int64_t>> out;
    const json& counts = offer.contains("goods") ? offer["goods"] : json();
    const json& ids = offer.contains("ids") ? offer["ids"] : json();
    if (!counts.is_array() || !ids.is_array() || counts.size() != ids.size()) return out;
    for (size_t i = 0; i < counts.size(); ++i) out.emplace_back(util::whole(ids[i]), util::whole(counts[i]));
    return out;
}
// Two empty arrays pass as well. requirements() alone could not tell that case from a mismatch,
// since it returns an empty list for both.
bool well_formed(const json& offer) {
    const json& counts = offer.contains("goods") ? offer["goods"] : json();
    const json& ids = offer.contains("ids") ? offer["ids"] : json();
    return counts.is_array() && ids.is_array() && counts.size() == ids.size();
}
}  // namespace

// ---- shop rows ---------------------------------------------------------------------------------

void ShopItem::setData(const json& offer) {
    offer_ = offer;
    const std::string name = offer.is_object() ? util::str(offer, "name") : std::string();
    // An offer that does not pair its counts with goods is a data error, like an unknown product.
    product_ = well_formed(offer) ? shell_.g.goods->getGoods(name) : json();
    label_ = name + "  * " + util::number_text(util::num(offer, "num"));
    info_ = offer.is_object() ? util::str(offer, "info") : std::string();
    const json& counts = offer.is_object() && offer.contains("goods") ? offer["goods"] : json();
    size_t next = 0;
    // Each {} takes the next count in order: counts [50, 20] turn "{} iron, {} wood" into "50
    // iron, 20 wood". Placeholders beyond the last count stay as written, and the search resumes
    // after the inserted text.
    for (size_t at = info_.find("{}"); at != std::string::npos; at = info_.find("{}", at)) {
        if (!counts.is_array() || next >= counts.size()) break;
        const std::string v = util::number_text(util::num(counts[next++]));
        info_.replace(at, 2, v);
        at += v.size();
    }
}

std::string ShopItem::img() const { return product_found() ? util::str(product_, "img") : std::string(); }

int64_t ShopItem::get_buy_count() const {
    if (ticked_[kOne]) return 1;
    if (ticked_[kHundred]) return 100;
    if (ticked_[kAll]) {
        // The scarcest requirement sets the limit: needing 50 and 20 while holding 170 and 90
        // gives min(3, 4) = 3. Counts of zero or less are skipped, which also avoids dividing by
        // zero; if none is left the result is 0 and press_exchange refuses.
        int64_t best = std::numeric_limits<int64_t>::max();
        bool any = false;
        for (auto [id, c] : requirements(offer_)) {
            if (c <= 0) continue;
            any = true;
            best = std::min(best, held(shell_.g, id) / c);
        }
        return any ? std::max<int64_t>(best, 0) : 0;
    }
    return 1;
}

void ShopItem::press_exchange() {
    game::Game& g = shell_.g;
    if (!product_found()) return;
    const int64_t n = get_buy_count();
    if (n <= 0) {
        g.toast(kFail);
        return;
    }
    json pairs = json::array();
    for (auto [id, c] : requirements(offer_)) pairs.push_back(json::array({id, n * c}));
    // Spending comes before giving, so a refusal here ends the exchange with no product added.
    if (!g.bag->use_from_array(pairs)) {
        g.toast(kFail);
        return;
    }
    // The offer's num is the yield of one exchange: num 2 at 100 exchanges adds 200.
    const int64_t got = util::whole(offer_, "num") * n;
    g.bag->append_bag(util::whole(product_, "id"), got);
    g.toast("交易成功! " + util::str(product_, "name") + " +" + std::to_string(got));
    stores::post_save(g);
    g.broadcast(groups::bag_data::bagDataUpdate);
}

// ---- the shop ----------------------------------------------------------------------------------

void BuildShop::_ready() {
    json offers = Utils::FileLoad(shell_.g.platform, kFile);
    if (!offers.is_array()) return;
    for (const json& o : offers) {
        auto row = std::make_unique<ShopItem>(shell_);
        row->setData(o);
        add_child(std::move(row));
    }
}

std::vector<ShopItem*> BuildShop::items() const {
    std::vector<ShopItem*> out;
    // Rows already queued for deletion are left out. The pointers do not own the rows; the child
    // list does.
    for (auto& c : children())
        if (auto* r = dynamic_cast<ShopItem*>(c.get()); r && !r->is_queued_for_deletion()) out.push_back(r);
    return out;
}

// ---- crystal synthesis -------------------------------------------------------------------------

const std::vector<int64_t>& Synthesis::counts() {
    static const std::vector<int64_t> c{1, 10, 100, kAllCount};
    return c;
}

void Synthesis::press_grade(int64_t target) {
    if (target >= 6 && target <= 9) target_ = target;
}

void Synthesis::press_count(int64_t count) {
    if (count > 0 || count == kAllCount) count_ = count;
}

void Synthesis::press_synthesis() {
    game::Game& g = shell_.g;
    if (target_ < 6 || target_ > 9 || count_ == 0) return;
    const int64_t source = target_ - 1;
    int64_t k = count_;
    if (count_ == kAllCount) {
        const int64_t have = held(g, source);
        if (have <= 0) return;
        if (have < 5) {
            g.toast(kTooFew);
            return;
        }
        // Integer division leaves the remainder in the bag: 23 held makes 4, spends 20 and keeps
        // 3.
        k = have / 5;
    }
    // A fixed count is not compared with the bag beforehand, so a shortage shows up here: 10
    // crystals need 50 of the grade below.
    if (!g.bag->use_from_id(source, 5 * k)) {
        g.toast(kShort);
        return;
    }
    g.bag->append_bag(target_, k);
    g.broadcast(groups::bag_data::bagDataUpdate);
    g.toast(kDone);
}
