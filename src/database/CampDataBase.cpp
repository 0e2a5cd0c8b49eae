#include "database/CampDataBase.h"

#include "database/SaveTables.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

namespace {
json building(const char* info, std::initializer_list<int> need) {
    json b = json::object();
    b["lv"] = 1;
    b["info"] = info;
    b["need"] = json::array();
    for (int n : need) b["need"].push_back(n);
    return b;
}
}  // namespace

CampDataBase::CampDataBase(game::Game& g) : game_(g) {
    game_.sqlite->register_table(SqLiteDataBase::camp_table, [this]() -> const json* { return &camp_data; });
}

json CampDataBase::new_camp(const json& role_id) {
    json camp = savetables::new_record(*savetables::find(SqLiteDataBase::camp_table));
    camp["role_id"] = role_id;
    return camp;
}

void CampDataBase::create() {
    json id = stores::current_role_id(game_);
    if (const json* role = stores::role_record(game_); role && role->contains("id")) id = (*role)["id"];
    camp_data = new_camp(id);
}

json CampDataBase::reload() {
    json data = stores::load_table(game_, "camp_table");
    if (data.is_object()) {
        json& build = data["build"];
        if (!build.is_object()) build = json::object();
        if (!build.contains("花园")) {
            build["花园"] = building(
                "花园会产出很多很多领悟之石，但同时升级也需要很多领悟之石，等级越高产出领悟之石的速度也就越快",
                {250, 420, 600, 1000, 1600, 2800, 4000, 8000, 16000});
        }
        camp_data = std::move(data);
    } else if (camp_data.is_object()) {
        // A camp founded but not saved yet stays; one that belongs to the hero loaded before must
        // not be carried over to a hero who has none.
        json id = stores::current_role_id(game_);
        if (const json* role = stores::role_record(game_); role && role->contains("id")) id = (*role)["id"];
        const json& owner = camp_data.value("role_id", json());
        bool same = owner == id || (owner.is_number() && id.is_number() && owner.get<double>() == id.get<double>()) ||
                    (owner.is_number() && id.is_string() && util::number_text(owner.get<double>()) == id.get<std::string>());
        if (!same) camp_data = nullptr;
    }
    return camp_data;
}

json* CampDataBase::findName(const std::string& name) {
    if (!camp_data.is_object() || !camp_data.contains("build") || !camp_data["build"].is_object()) return nullptr;
    auto& build = camp_data["build"];
    auto it = build.find(name);
    return it == build.end() ? nullptr : &*it;
}

void CampDataBase::save() { stores::post_save(game_); }
