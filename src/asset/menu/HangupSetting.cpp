/*
 * Reads and changes the hang-up options directly in the device-wide settings record, holding no
 * copy of them here. _ready() fills the card and set names that the lists offer; listed() and
 * toggle() then work on any list of the record by its key, so the box groups and both name lists
 * share them.
 */
#include "asset/menu/HangupSetting.h"

#include <algorithm>

#include "asset/login/SaveSlots.h"
#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/SettingDataBase.h"

using shell::json;

const std::vector<HangupSetting::Box>& HangupSetting::quality_boxes() {
    static const std::vector<Box> boxes{{"CheckBox", "普通"},  {"CheckBox2", "精良"}, {"CheckBox3", "极品"},
                                        {"CheckBox4", "史诗"}, {"CheckBox9", "神器"}, {"CheckBox10", "远古"}};
    return boxes;
}

const std::vector<HangupSetting::Box>& HangupSetting::kind_boxes() {
    static const std::vector<Box> boxes{
        {"CheckBox5", "type_1"}, {"CheckBox6", "type_2"}, {"CheckBox7", "type_3"}, {"CheckBox8", "type_4"}};
    return boxes;
}

// Keeps the order of first appearance: lists A, B and B, C give A, B, C.
std::vector<std::string> HangupSetting::all_set_names() {
    std::vector<std::string> out;
    for (const auto* list : {&FireFbDataBase::tz_array(), &FireFbDataBase::angel_tz_array()})
        for (const auto& n : *list)
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

HangupSetting::HangupSetting(shell::Shell& s) : eng::Screen("HangupSetting"), shell_(s) {}

void HangupSetting::_ready() {
    // Emptied first, so that a repeated _ready() does not list the cards twice.
    cards_.clear();
    const json& table = shell_.g.cards->card_data();
    if (table.is_array())
        for (const auto& c : table)
            if (c.is_object()) cards_.push_back(util::str(c, "card_name"));
    sets_ = all_set_names();
    // Items of every known set go into the bag until the player clears names.
    shell_.g.settings->keep_all_sets(sets_);
}

// A missing key or a value that is not an array counts as an empty list.
bool HangupSetting::listed(const std::string& key, const std::string& name) const {
    const json& st = shell_.g.settings->setting_data();
    if (!st.is_object() || !st.contains(key) || !st[key].is_array()) return false;
    for (const auto& v : st[key])
        if (v == name) return true;
    return false;
}

void HangupSetting::toggle(const std::string& key, const std::string& name) {
    shell_.g.settings->toggle_listed(key, name);
}

// Only a stored boolean true counts; a missing key or the number 1 reads as off.
bool HangupSetting::boss_check() const {
    const json& st = shell_.g.settings->setting_data();
    return st.is_object() && st.contains("boss_check") && st["boss_check"] == true;
}

void HangupSetting::press_boss(bool on) {
    shell_.g.settings->set_boss_check(on);
}
