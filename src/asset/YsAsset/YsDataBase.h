#pragma once
// The element domain's values as its widgets read them: the hero's element attack and resistance
// per element, the element skills learned and their catalogue, and the element buffs.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "util/Json.h"

class YsDataBase {
public:
    using json = util::json;
    static constexpr const char* kElements[5] = {"fire", "water", "flash", "wind", "poison"};

    json role_in_ys_data = json{{"ys_atk", {0, 0, 0, 0, 0}}, {"ys_def", {0, 0, 0, 0, 0}}};
    json role_ys_skill = json::object();  // name → {lv, ...}
    json ys_skill = json::object();       // name → {name, img, info, json_array}
    json role_in_ys_buff = json{{"ys_skill_speed", 0}};

    // Index 0..4 of the element a key names ("fire", "fire_atk", ...); -1 for none.
    static int get_index_ysArray(const std::string& key) {
        for (int i = 0; i < 5; ++i)
            if (key.find(kElements[i]) != std::string::npos) return i;
        return -1;
    }
    // Rebuilds the hero's element values (after a specialization is learned).
    std::function<void()> reloadRoleAttr;
};

// The element board: its running buff names; buff icons are its descendants.
class YsBroad : public eng::Node2D {
public:
    YsBroad() : eng::Node2D("YsBroad") {}
    std::vector<std::string> ys_buff_array;
};
