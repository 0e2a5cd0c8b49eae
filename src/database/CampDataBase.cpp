#include "database/CampDataBase.h"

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
json worker_building(const char* info, std::initializer_list<int> need, json count) {
    json b = building(info, need);
    b["human"] = 0;
    b["human_max"] = 2;
    b["speed"] = 0;
    b["count"] = std::move(count);
    return b;
}
}  // namespace

CampDataBase::CampDataBase(game::Game& g) : game_(g) {
    game_.sqlite->register_table(SqLiteDataBase::camp_table, [this]() -> const json* { return &camp_data; });
}

json CampDataBase::new_camp(const json& role_id) {
    json build = json::object();
    build["主城"] = building(
        "主城决定营地所有建筑的等级上限，人口数量，主城还会额外根据冒险者等级额外提供大量经验值，主城等级越高提供的经验越多",
        {300, 500, 700, 1500, 3500, 5500, 8500, 15000, 35000});
    build["主城"]["count"] = 10;
    build["矿洞"] = worker_building("矿洞可以进行晶石，铁矿，金矿等原始材料的开采，等级越高开采的品质越高，容纳的工人越多",
                                    {200, 400, 800, 2200, 4000, 6000, 9000, 17000, 25000}, json::array({0, 0, 0}));
    build["伐木厂"] = worker_building("可以进行木材的开采，等级越高容纳的工人越多",
                                      {200, 900, 2400, 4300, 6200, 8400, 12000, 17000, 26000}, 60);
    build["炼铁厂"] = worker_building(
        "矿洞开采出的原石可以送往炼铁厂进行加工，根据比例将原石加工厂铁块，等级越高加工比例越低，容纳的工人越多",
        {200, 800, 1600, 2800, 4200, 7400, 9900, 15000, 22000}, 100);
    build["炼金厂"] = worker_building(
        "矿洞开采出的原石可以送往炼金厂进行加工，根据比例将原石加工厂金块，等级越高加工比例越低，容纳的工人越多",
        {200, 800, 1600, 2800, 4200, 7400, 9900, 15000, 22000}, 120);
    build["锻造工厂"] = building("可以进行装备加工，在装备面板左下角加工按钮，等级越高每次强化的材料需要越少",
                                 {500, 1200, 2300, 3500, 6000, 12000, 24000, 36000, 50000});
    build["花园"] = building("花园会产出很多很多宝石精华，但同时升级也需要很多宝石精华，等级越高产出的精华也越多",
                             {250, 420, 600, 1000, 1600, 2800, 4000, 8000, 16000});
    json camp = json::object();
    camp["role_id"] = role_id;
    camp["camp_name"] = "冒险者营地";
    camp["lv"] = 1;
    camp["max_people"] = 10;
    camp["worker"] = 2;
    camp["worker_now"] = 2;
    camp["build"] = std::move(build);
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
