/*
 * Finds, describes and clears hero saves, and passes table and settings access on to the
 * databases. Each hero is a folder whose name yields its id, and one walk over the user data
 * folder serves both find_save() and hero_folder_ids(). A damaged hero stays in the list as a slot
 * with a null record and the name of the bad file, so the login screen can show it and refuse to
 * enter.
 */
#include "asset/login/SaveSlots.h"

#include <filesystem>

#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"

namespace shell {

namespace fs = std::filesystem;

namespace {
// Calls `fn` with the id of every hero folder in the user data folder. A link could lead outside
// the user data folder: only real folders are hero folders.
template <class Fn>
void for_each_hero_folder(game::Game& g, Fn&& fn) {
    std::error_code ec;
    fs::directory_iterator it(g.platform.paths.user_data(), ec);
    // A user data folder that cannot be opened counts as having no heroes.
    if (ec) return;
    for (const auto& e : it) {
        std::error_code ec2;
        // is_directory() returns false when the entry's status cannot be read, so such an entry is
        // skipped.
        if (e.is_symlink(ec2) || !e.is_directory(ec2)) continue;
        if (auto id = hero_id_from_folder(e.path().filename().string())) fn(*id);
    }
}
}  // namespace

std::vector<SaveSlot> find_save(game::Game& g) {
    std::vector<SaveSlot> out;
    for_each_hero_folder(g, [&](int64_t id) {
        // The role record, and whether the equipment list (the other table a hero cannot be played
        // without) loads, without reading the list when the store knows it does.
        json rec = g.sqlite->list_hero(json(id));
        if (auto file = g.sqlite->unplayable_file(json(id))) {
            out.push_back(unplayable_slot(g, id, *file));
            return;
        }
        // A hero with no role record and no reported damage gets no slot.
        if (!rec.is_object()) return;
        out.push_back({id, std::move(rec), ""});
    });
    return out;
}

std::vector<int64_t> hero_folder_ids(game::Game& g) {
    std::vector<int64_t> out;
    for_each_hero_folder(g, [&](int64_t id) {
        auto main = g.sqlite->get_save_file_path(SqLiteDataBase::role_table, json(id));
        if (!main) return;
        std::error_code ec;
        // Any one of the three is enough: a folder holding only the .bak still yields its id, even
        // if find_save() leaves it out. The break adds each id once.
        for (const char* ext : {"", ".bak", ".tmp"})
            if (fs::exists(main->string() + ext, ec)) {
                out.push_back(id);
                break;
            }
    });
    return out;
}

SaveSlot unplayable_slot(game::Game& g, int64_t id, const std::string& file) {
    SaveSlot slot{id, nullptr, file};
    // Damage to another file of the same hero does not count; the entry must be unreadable and
    // name this file.
    for (const auto& d : g.sqlite->damage(json(id))) slot.unreadable = slot.unreadable || (d.unreadable && d.file == file);
    return slot;
}

std::string damaged_message(const SaveSlot& slot) {
    if (slot.unreadable)
        return "存档文件 " + hero_folder(slot.id) + "/" + slot.damaged + " 无法读取，暂时无法进入该角色；存档文件未作改动";
    return "存档文件 " + hero_folder(slot.id) + "/" + slot.damaged + " 已损坏且没有可用的备份，无法进入该角色；存档文件未作改动";
}

json load_table(game::Game& g, const std::string& table, int64_t id) { return g.sqlite->LoadData(table, json(id)); }

bool save_table(game::Game& g, const std::string& table, int64_t id, const json& record) {
    return g.sqlite->save(table, json(id), record);
}

bool create_hero_tables(game::Game& g, int64_t id, const std::vector<std::pair<std::string, json>>& tables) {
    return g.sqlite->create_hero(json(id), tables);
}

void set_current_role(game::Game& g, int64_t id) { g.settings->set_role(id); }

json current_role(game::Game& g) { return g.settings->role(); }
void restore_current_role(game::Game& g, const json& previous) { g.settings->set_role(previous); }

const json& settings_record(game::Game& g) { return g.settings->setting_data(); }


std::string device_id(game::Game& g) { return g.platform.device_id(); }

void remove_hero_files(game::Game& g, int64_t id) {
    fs::path dir = g.platform.paths.user_data() / hero_folder(id);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return;
    // Paths are gathered before anything is deleted, because changing a folder during the walk
    // leaves it unspecified what the iterator sees.
    std::vector<fs::path> files;
    for (const auto& e : it) {
        std::error_code ec2;
        if (e.is_regular_file(ec2) || e.is_symlink(ec2)) files.push_back(e.path());
    }
    // Removes a link itself, not its target. Subfolders and the hero folder stay, and a failed
    // removal is not reported.
    for (auto& f : files) fs::remove(f, ec);
}

}  // namespace shell
