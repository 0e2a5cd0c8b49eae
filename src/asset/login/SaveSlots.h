#pragma once
// The heroes saved on this device, as the login and creation screens list them, and the calls
// into the save store that the shell makes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

namespace shell {

struct SaveSlot {
    int64_t id = -1;   // from the folder name: the only identifier that forms a path
    json record;       // the role record as loaded (null for a damaged hero)
    // The file (role record or equipment list) that has no good copy: the hero shows as damaged
    // and cannot be entered; its files are left as they are. Empty for a hero that loads.
    std::string damaged;
    bool unreadable = false;  // that file is not damaged: the disk refused to read it
};

// Hero folders in listing order (unsorted), damaged heroes included; a folder that holds no role
// table at all gives no slot.
std::vector<SaveSlot> find_save(game::Game& g);
// The message a damaged hero's slot gives when it is pressed.
// The slot of a hero that cannot be entered because of `file`.
SaveSlot unplayable_slot(game::Game& g, int64_t id, const std::string& file);
std::string damaged_message(const SaveSlot& slot);

// Hero folders that hold any copy of a role table (main, ".bak" or ".tmp"), readable or not:
// a hero is there even when it cannot be opened, and nothing may be created in its place.
std::vector<int64_t> hero_folder_ids(game::Game& g);

// Store access, kept in one place.
json load_table(game::Game& g, const std::string& table, int64_t id);
bool save_table(game::Game& g, const std::string& table, int64_t id, const json& record);
// Writes a new hero's first tables all at once: afterwards the hero is complete or absent.
bool create_hero_tables(game::Game& g, int64_t id, const std::vector<std::pair<std::string, json>>& tables);
void set_current_role(game::Game& g, int64_t id);
json current_role(game::Game& g);
void restore_current_role(game::Game& g, const json& previous);
const json& settings_record(game::Game& g);
std::string device_id(game::Game& g);

// Removes every file directly inside the hero folder (the folder stays, and gives no slot).
void remove_hero_files(game::Game& g, int64_t id);

}  // namespace shell
