/*
 * Turns one dungeon kind's catalogue into selectable rows and sends the hero into the chosen
 * grade. reload() fills rows_ and selected_, which the text methods and press handlers then read;
 * selected_ is -1 exactly when there are no rows. Entering looks the record up in the catalogue
 * again, makes it the current dungeon and hands over to dungeon::start_run.
 */
#include "asset/YsAsset/DungeonEntry.h"

#include "asset/YsAsset/DungeonRun.h"
#include "asset/YsAsset/FbBroad.h"
#include "database/FireFbDataBase.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

using json = util::json;

DungeonEntryScene::DungeonEntryScene(game::Game& g, std::string scene, std::string kind)
    : eng::Screen(std::move(scene)), g_(g), kind_(std::move(kind)) {}

void DungeonEntryScene::_ready() { reload(); }

void DungeonEntryScene::reload() {
    rows_.clear();
    selected_ = -1;
    auto it = g_.fb->fb_data().find(kind_);
    if (it != g_.fb->fb_data().end() && it->second.is_array()) {
        const json& list = it->second;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& rec = list[i];
            const std::string name = util::str(rec, "name");
            // Skipped records make row numbers and catalogue places differ: if only records 0 and
            // 2 match, rows_[1].index is 2. Use the stored index, not the row number, to reach the
            // catalogue.
            if (!rec.is_object() || name.find(kind_) == std::string::npos) continue;
            Row r;
            r.index = i;
            r.name = name;
            r.boss = util::str(rec, "boss_name");
            r.debuff = FbBroad::debuff_line(rec.contains("debuff") ? rec["debuff"] : json());
            r.finished = dungeon::finished(g_.role->role_data(), name);
            r.last_clear = g_.role->get_fb_last_clear_time(name);
            rows_.push_back(std::move(r));
        }
    }
    if (rows_.empty()) return;
    // The grade entered last stays chosen while it is the current dungeon.
    selected_ = 0;
    // Without a match the first row stays selected; if several rows share the current name, the
    // last one wins.
    const std::string current = util::str(g_.fb->now_fb(), "name");
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].name == current) selected_ = static_cast<int>(i);
}

std::string DungeonEntryScene::fb_text() const {
    return "当前副本：" + (selected_ >= 0 ? rows_[size_t(selected_)].name : std::string());
}

std::string DungeonEntryScene::info_text() const {
    if (selected_ < 0) return "暂无可进入的副本";
    const Row& r = rows_[size_t(selected_)];
    std::string t = "BOSS：" + r.boss + "\n副本限制：" + r.debuff + "\n";
    t += r.finished ? "已通关" : "未通关";
    if (r.last_clear > 0) t += "    最近通关用时：" + FbBroad::short_number(r.last_clear) + "秒";
    return t;
}

void DungeonEntryScene::press_row(int i) {
    if (i >= 0 && i < static_cast<int>(rows_.size())) selected_ = i;
}

void DungeonEntryScene::press_enter() {
    if (selected_ < 0) {
        g_.toast(kNoData);
        return;
    }
    // The more-functions popup refuses a held hero; this screen may have stayed open meanwhile.
    if (dungeon::hero_in_fb(g_)) {
        g_.toast("已经在副本中了");
        return;
    }
    // hero_idle shows its own toast on refusal, so nothing is added here.
    if (!dungeon::hero_idle(g_)) return;
    const json& list = g_.fb->fb_list(kind_);
    const size_t index = rows_[size_t(selected_)].index;
    if (!list.is_array() || index >= list.size()) {  // the catalogue was read again meanwhile
        g_.toast(kNoData);
        reload();
        return;
    }
    // Must come before start_run, whose broadcast makes the battlefield start whatever dungeon is
    // current.
    g_.fb->set_now_fb(list[index]);
    dungeon::start_run(g_, *this);
}

std::unique_ptr<eng::Node> make_dungeon_entry(shell::Shell& s, int entry) {
    switch (entry) {
        case 7: return std::make_unique<SkScene>(s.g);
        case 10: return std::make_unique<FkScene>(s.g);
        case 12: return std::make_unique<LegScene>(s.g);
        case 13: return std::make_unique<AngelScene>(s.g);
        default: return nullptr;
    }
}
