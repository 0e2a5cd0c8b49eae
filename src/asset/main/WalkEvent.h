#pragma once
// The idle journey: the walking tick (stamina, card events, distance, the map's lord, encounters),
// the end of a map level, and the switches between the normal and the dark world.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/script/moster/BattleEnv.h"
#include "engine/Node.h"

class WalkEvent : public eng::Node2D {
public:
    using json = nlohmann::ordered_json;
    explicit WalkEvent(BattleEnv& env);

    void _ready() override;

    void tick();  // one walking tick
    void reload();
    void walkOver();
    void killReBack();
    void next_land();
    void dark_land();
    void roleDataUpdate();
    void find_map();

    static std::string level_word(double lv);
    static std::vector<std::string> monsters_of(int map_id);
    json pick_card();  // a row of the card table, null when the table lacks it

    // Journey labels.
    std::string distance_text, end_text, map_text;
    json row = nullptr;  // current map row
    double max_diu = 0;
    std::vector<std::string> moster_list{"蘑菇怪", "骷髅战士", "哥布林", "史莱姆"};
    double role_speed = 0, role_lucky = 0;
    int strength_count = 0, range_count = 0;
    double walked = 0;  // distance walked since the panel started, all levels together
    // The four event-card slots (null when empty). The slot view shows them; set_event fills one.
    std::array<json, 4> card_slots{nullptr, nullptr, nullptr, nullptr};
    std::function<void(size_t slot, const json& card)> set_event;
    std::function<void()> auto_use_cards;  // the hang-up settings' use of held cards

    double tick_seconds = 1.0;
    bool ticking = true;  // false: ticks only by tick()

private:
    void encounter(bool dark);
    void lord_comes();
    void fill_card_slot();
    static double step_of(double speed);
    BattleEnv& env_;
};
