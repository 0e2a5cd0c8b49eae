#pragma once
// The dungeon catalogues with the current dungeon, and the set-bonus vocabulary: names, the draw of a
// bonus for a new set item, the description of every bonus and the icons of set items by slot.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class FireFbDataBase {
public:
    using json = util::json;

    explicit FireFbDataBase(game::Game& g);
    void load();  // reads the five dungeon files again

    // Dungeon kind ("熔岩副本", "剑王副本", "火神副本", "传奇副本", "天使之怒") → its list, null when unreadable.
    const std::map<std::string, json>& fb_data() const { return fb_data_; }
    const json& fb_list(const std::string& kind) const;  // null for an unknown kind too
    static const std::vector<std::string>& fb_kinds();
    // The current dungeon: a copy of one record, or null before the first pick.
    const json& now_fb() const { return now_fb_; }
    void set_now_fb(json fb) { now_fb_ = std::move(fb); }

    static const std::vector<std::string>& tz_array();        // 23 names
    static const std::vector<std::string>& angel_tz_array();  // 33 names

    void get_fb(const std::string& kind);
    std::optional<std::string> get_tz_buff(const std::string& set_kind);
    static std::string tz_info(const std::string& bonus);
    static void set_tz_img(json& body, const json& source_id, const std::string& set_kind);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    game::Game& game_;
    std::map<std::string, json> fb_data_;
    json now_fb_;
};
