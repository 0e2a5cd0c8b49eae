/*
 * Rebuilds the popup's slots from scratch on every call, so a list that is not an array leaves the
 * grid empty.
 */
#include "asset/script/bag/LiteBag.h"

#include "database/GoodsDataBase.h"
#include "game/Game.h"

namespace bag {

void LiteBag::showLitebag(eng::Node*, const json& list) {
    items_.clear();
    if (!list.is_array()) return;
    for (const json& e : list) {
        if (e.is_null()) continue;
        items_.emplace_back();
        items_.back().setItemData(g_.goods.get(), e);
        items_.back().showName();
    }
}

}  // namespace bag
