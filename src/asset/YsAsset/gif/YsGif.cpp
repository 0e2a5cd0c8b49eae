/*
 * Builds the list of layer rewards from the task file and pays one out on request. YsGif makes a
 * row for each entry that is an object, and each row reads the hero's record to tell whether its
 * gift is taken. A claim runs in a fixed order: checks, mark in the hero's record, refreshed row,
 * goods into the bag, bag broadcast, database post.
 */
#include "asset/YsAsset/gif/YsGif.h"

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Utils.h"

using util::json;

namespace {
double highest_layer(const json& r) {
    if (!r.is_object() || !r.contains("ys_lv") || !r["ys_lv"].is_object()) return 0;
    return util::num(r["ys_lv"], "max");
}
}  // namespace

void YsGif::_ready() {
    rows_.clear();
    json data = Utils::FileLoad(g_.platform, kFile);
    // A missing or malformed section leaves the list empty.
    if (!data.is_object() || !data.contains("gems_task") || !data["gems_task"].is_object()) return;
    const json& list = data["gems_task"].value("gems_task_1", json::array());
    if (!list.is_array()) return;
    for (const auto& e : list)
        if (e.is_object()) rows_.emplace_back(g_, e);
}

// Gifts are matched by name alone, so names in the task file have to be unique.
bool YsGifItem::claimed() const {
    const json& r = g_.role->role_data();
    if (!r.is_object() || !r.contains("ys_task") || !r["ys_task"].is_array()) return false;
    for (const auto& n : r["ys_task"])
        if (n == name_) return true;
    return false;
}

void YsGifItem::setData(json entry) {
    entry_ = std::move(entry);
    name_ = util::str(entry_, "name");
    text_ = util::str(entry_, "info") + "\n 奖励：";
    const json& task = entry_.value("task", json::object());
    if (task.is_object() && task.contains("goods") && task["goods"].is_array())
        for (const auto& p : task["goods"]) {
            if (!p.is_array() || p.size() < 2) continue;
            text_ += util::str(g_.goods->getGoodsId(util::whole(p[0])), "name") + " + " + util::number_text(util::num(p[1]));
        }
    enabled_ = !claimed();
}

void YsGifItem::press_claim() {
    // Asked again here because enabled_ only holds the answer from the last setData.
    if (claimed()) {
        g_.toast(kRefused);
        return;
    }
    const json task = entry_.value("task", json::object());
    if (!task.is_object() || util::str(task, "type") != "ys_lv") return;
    // A gift with task_num 5 is refused at a highest layer of 4 and granted at 5; a record without
    // ys_lv counts as layer 0.
    if (highest_layer(g_.role->role_data()) < util::num(task, "task_num")) {
        g_.toast(kRefused);
        return;
    }
    g_.toast(kDone);
    g_.role->mark_ys_task_done(name_);
    // Runs after the mark so that claimed() reads the updated record. The parameter is a copy, so
    // setData can move it back into entry_.
    setData(entry_);
    if (task.contains("goods") && task["goods"].is_array())
        for (const auto& p : task["goods"]) {
            if (!p.is_array() || p.size() < 2) continue;
            g_.bag->append_bag(util::whole(p[0]), util::whole(p[1]));
        }
    g_.broadcast(groups::bag_data::bagDataUpdate);
    g_.sqlite->post();
}
