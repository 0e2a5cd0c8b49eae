/*
 * Keeps the hero's camp as one JSON record next to a counter of changes, and registers both with
 * the SQLite store as a table. Writers get at the record through rec() or building(), which raise
 * the counter before handing out anything writable, so the rest of the same operation may write
 * camp_data_ directly. Operations on a building do nothing when there is no camp or no such
 * building. None of them saves: save() is a separate step for the caller.
 */
#include "database/CampDataBase.h"

#include <cmath>

#include "database/SaveTables.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

namespace {
// Camp numbers are read as 0 when missing or not finite.
double num(const json& o, const char* k) {
    double v = util::num(o, k);
    return std::isfinite(v) ? v : 0.0;
}
}  // namespace

CampDataBase::CampDataBase(game::Game& g) : game_(g) {
    // Both lambdas capture this, so the object must stay at the same address for as long as the
    // table uses them.
    game_.sqlite->register_table(SqLiteDataBase::camp_table, [this]() -> const json* { return &camp_data_; },
                                 [this] { return mark_; });
}

json CampDataBase::new_camp(const json& role_id) {
    json camp = savetables::new_record(*savetables::find(SqLiteDataBase::camp_table));
    camp["role_id"] = role_id;
    return camp;
}

void CampDataBase::create() {
    json id = stores::current_role_id(game_);
    // The id inside the role record wins over the current role id, so the camp stores it in the
    // same JSON type as the record does.
    if (const json* role = stores::role_record(game_); role && role->contains("id")) id = (*role)["id"];
    rec() = new_camp(id);
}

json CampDataBase::reload() {
    json data = stores::load_table(game_, "camp_table");
    if (data.is_object()) {
        json& build = data["build"];
        if (!build.is_object()) build = json::object();
        // A loaded camp without this building gets it here, since findName() and upgrade() only
        // work on buildings that are present.
        if (!build.contains("花园")) {
            build["花园"] = savetables::building(
                "花园会产出很多很多领悟之石，但同时升级也需要很多领悟之石，等级越高产出领悟之石的速度也就越快",
                {250, 420, 600, 1000, 1600, 2800, 4000, 8000, 16000});
        }
        rec() = std::move(data);
    } else if (camp_data_.is_object()) {
        // A camp founded but not saved yet stays; one that belongs to the hero loaded before must
        // not be carried over to a hero who has none.
        json id = stores::current_role_id(game_);
        if (const json* role = stores::role_record(game_); role && role->contains("id")) id = (*role)["id"];
        const json& owner = camp_data_.value("role_id", json());
        // The owner may be a number while the id is text: owner 12 matches id "12" once
        // number_text has written it out.
        bool same = owner == id || (owner.is_number() && id.is_number() && owner.get<double>() == id.get<double>()) ||
                    (owner.is_number() && id.is_string() && util::number_text(owner.get<double>()) == id.get<std::string>());
        // From here on findName() returns nullptr, so building operations do nothing until a camp
        // is created or put in.
        if (!same) rec() = nullptr;
    }
    return camp_data_;
}

const json* CampDataBase::findName(const std::string& name) const {
    if (!camp_data_.is_object()) return nullptr;
    auto b = camp_data_.find("build");
    if (b == camp_data_.end() || !b->is_object()) return nullptr;
    auto it = b->find(name);
    return it == b->end() ? nullptr : &*it;
}

void CampDataBase::save() { stores::post_save(game_); }

void CampDataBase::put_camp(json record) { rec() = std::move(record); }

json* CampDataBase::building(const std::string& name) {
    const json* b = findName(name);
    if (!b || !b->is_object()) return nullptr;
    // The lookup above is read-only, so asking for a building that is missing neither adds it nor
    // moves the mark.
    return &rec()["build"][name];
}

void CampDataBase::upgrade(const std::string& name) {
    json* b = building(name);
    if (!b) return;
    (*b)["lv"] = num(*b, "lv") + 1;
    json& camp = camp_data_;
    if (name == "主城") {
        camp["lv"] = num(camp, "lv") + 1;
        camp["max_people"] = num(camp, "max_people") + 5;
    } else if (name == "矿洞") {
        (*b)["human_max"] = num(*b, "human_max") + 2;
    } else if (name == "炼铁厂" || name == "炼金厂" || name == "伐木厂") {
        (*b)["human_max"] = num(*b, "human_max") + 2;
        (*b)["count"] = num(*b, "count") - 5;
    }
}

// Neither the free workers nor human_max is looked at here, so the caller has to check both first.
// speed is kept equal to human.
void CampDataBase::assign_worker(const std::string& name) {
    json* b = building(name);
    if (!b) return;
    (*b)["human"] = num(*b, "human") + 1;
    (*b)["speed"] = (*b)["human"];
    camp_data_["worker"] = num(camp_data_, "worker") - 1;
}

void CampDataBase::recall_worker(const std::string& name) {
    json* b = building(name);
    if (!b) return;
    (*b)["human"] = num(*b, "human") - 1;
    (*b)["speed"] = (*b)["human"];
    camp_data_["worker"] = num(camp_data_, "worker") + 1;
}

void CampDataBase::recruit_worker() {
    if (!camp_data_.is_object()) return;
    json& camp = rec();
    camp["worker"] = util::num(camp, "worker") + 1;
    camp["worker_now"] = util::num(camp, "worker_now") + 1;
}

double* CampDataBase::ore_slot(size_t slot) {
    json* m = slot < 3 ? building("矿洞") : nullptr;
    if (!m) return nullptr;
    json& mine = *m;
    if (!mine.contains("count") || !mine["count"].is_array()) mine["count"] = json::array({0, 0, 0});
    json& c = mine["count"];
    while (c.size() < 3) c.push_back(0);
    // Rewriting the slot as a double is what allows get_ref<double&> below: it throws on an
    // integer, and a freshly filled list holds integer zeros.
    c[slot] = c[slot].is_number() ? c[slot].get<double>() : 0.0;
    return &c[slot].get_ref<double&>();
}

void CampDataBase::add_ore(size_t slot, double n) {
    if (double* held = ore_slot(slot)) *held += n;
}

bool CampDataBase::smelt_ore(size_t slot, double need) {
    double* held = ore_slot(slot);
    // Written as !(need > 0) so that NaN is refused along with zero and negative amounts.
    if (!held || !(need > 0) || *held < need) return false;
    *held -= need;
    return true;
}

void CampDataBase::take_ore(size_t slot, double n) {
    if (double* held = ore_slot(slot)) *held -= n;
}
