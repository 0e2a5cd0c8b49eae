#pragma once
// Entry screens of the dungeons other than the lava dungeon (entries 7, 10, 12 and 13 of the
// more-functions popup): the sword king's, the fire god's, the legend and the angel's wrath. Their
// catalogues name no key, so the hero picks a grade of the dungeon and enters it free.
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

class DungeonEntryScene : public eng::Screen {
public:
    using json = util::json;
    static constexpr const char* kNoData = "副本数据错误";

    // One grade of the catalogue as the screen shows it.
    struct Row {
        size_t index = 0;  // place in the catalogue
        std::string name, boss, debuff;
        bool finished = false;
        double last_clear = 0;  // seconds; 0 when never finished
    };

    // `scene` is the node name, `kind` the dungeon kind of the store ("剑王副本", ...).
    DungeonEntryScene(game::Game& g, std::string scene, std::string kind);

    void _ready() override;
    void _gui() override;

    const std::string& kind() const { return kind_; }
    const std::vector<Row>& rows() const { return rows_; }
    int selected() const { return selected_; }
    // "当前副本：" and the selected grade's name.
    std::string fb_text() const;
    // The selected grade's details: boss, debuffs, finished mark and latest clear time.
    std::string info_text() const;

    void press_row(int i);
    void press_enter();
    void press_close() { queue_free(); }  // also a press beside the window

    // The grades of the kind's catalogue; records that are not objects or whose name lacks the kind
    // (the battlefield could not spawn them) are left out.
    void reload();

private:
    game::Game& g_;
    std::string kind_;
    std::vector<Row> rows_;
    int selected_ = -1;
};

class SkScene : public DungeonEntryScene {
public:
    explicit SkScene(game::Game& g) : DungeonEntryScene(g, "SkScene", "剑王副本") {}
};
class FkScene : public DungeonEntryScene {
public:
    explicit FkScene(game::Game& g) : DungeonEntryScene(g, "FkScene", "火神副本") {}
};
class LegScene : public DungeonEntryScene {
public:
    explicit LegScene(game::Game& g) : DungeonEntryScene(g, "LegScene", "传奇副本") {}
};
class AngelScene : public DungeonEntryScene {
public:
    explicit AngelScene(game::Game& g) : DungeonEntryScene(g, "AngelScene", "天使之怒") {}
};

// The screen of more-functions entry 7, 10, 12 or 13; null for any other entry.
std::unique_ptr<eng::Node> make_dungeon_entry(shell::Shell& s, int entry);
