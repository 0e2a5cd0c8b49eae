/*
 * Lists the specializations of the hero's job from a data file and lets each row sell its own.
 * _ready builds the rows; press_learn checks the role record, pays, records the skill, saves, and
 * then calls back so the screen's owner can rebuild the element values.
 */
#include "asset/YsAsset/Skill/YsSpecialization.h"

#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Utils.h"

using util::json;

namespace {
bool learned(const json& r, const std::string& name) {
    if (!r.is_object() || !r.contains("ys_sz") || !r["ys_sz"].is_array()) return false;
    for (const auto& n : r["ys_sz"])
        if (n == name) return true;
    return false;
}
}  // namespace

void YsSpecialization::_ready() {
    rows_.clear();
    json data = Utils::FileLoad(g_.platform, kFile);
    const std::string job = std::to_string(util::whole(g_.role->role_data(), "role_job"));
    if (!data.is_object() || !data.contains(job) || !data[job].is_object()) return;
    // The callback looks up reloadRoleAttr when a skill is learned, so it may be set after the
    // rows are built.
    for (const auto& e : data[job])
        if (e.is_object()) rows_.emplace_back(g_, e, [this] { if (reloadRoleAttr) reloadRoleAttr(); });
}

void YsSzItem::setData(json entry) {
    entry_ = std::move(entry);
    name_ = util::str(entry_, "name");
    // The suffix goes on the shown name alone; press_learn takes the plain name from entry_ again.
    if (learned(g_.role->role_data(), name_)) name_ += " 已学习";
    text_ = util::str(entry_, "info") + "\n学习要求：" + "领域层数：" + util::number_text(util::num(entry_, "lv")) +
            "层" + "\n学习花费：";
    const json& cost = entry_.value("lean_array", json::object());
    if (cost.is_object())
        for (auto it = cost.begin(); it != cost.end(); ++it) {
            if (it.key() == "gold") text_ += "\n   绿宝石：" + util::number_text(util::num(it.value()));
            else if (it.key() == "dims") text_ += "\n   红宝石：" + util::number_text(util::num(it.value()));
        }
}

void YsSzItem::press_learn() {
    const json& r = g_.role->role_data();
    if (!r.is_object()) return;
    const std::string name = util::str(entry_, "name");
    if (learned(r, name)) return g_.toast(kLearned);
    // A role without domain progress counts as layer 0. An entry of lv 5 is refused at layer 4 and
    // allowed at layer 5.
    const double layer = r.contains("ys_lv") && r["ys_lv"].is_object() ? util::num(r["ys_lv"], "max") : 0;
    if (util::num(entry_, "lv") > layer) return g_.toast(kLayer);
    const json& cost = entry_.value("lean_array", json::object());
    const double gold = util::num(cost, "gold"), dims = util::num(cost, "dims");
    // Both currencies are tested before either is paid, so a refusal never leaves one of them
    // spent.
    if (util::num(r, "gold") < gold || util::num(r, "dims") < dims) return g_.toast(kPoor);
    g_.role->useGold("绿宝石", gold);
    g_.role->useGold("红宝石", dims);
    g_.role->learn_specialization(name);
    g_.toast("已学习专精技能：" + name);
    // Written at once, under the save lock, so it never overlaps the saver's write.
    const json id = g_.settings->role();
    // When saving is refused, the learning stays in the role record without being written here.
    if (!g_.sqlite->saving_refused(id)) g_.sqlite->save(SqLiteDataBase::role_table, id, r);
    // Called last, so the rebuild already finds the new skill in the role record.
    if (learned_) learned_();
}
