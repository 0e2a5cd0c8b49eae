#pragma once
// The map screen (menu panel 4 of the main scene): the ten maps of the normal world and the entry
// to the dark world; and the map dialog that shows one map, a preview of its lord and its three
// levels, and moves the hero to the level chosen.
#include <functional>
#include <memory>
#include <string>

#include "asset/login/Shell.h"
#include "engine/SpriteFrames.h"

namespace eng { class AnimationPlayer; }
class GameBattleEnv;

class MapDialog;

class MapScene : public eng::Screen {
public:
    static constexpr double kDarkLevel = 1000;  // the dark world opens from this hero level
    static constexpr double kShowSeconds = 0.2;

    // hide_menus: hides every menu panel of the main scene before this one shows.
    MapScene(shell::Shell& s, std::function<void()> hide_menus = {});
    ~MapScene() override;

    void _ready() override;
    void _process(double dt) override;

    // The map button of the menu bar: shows when hidden, closes (animated) when shown.
    void _on_show();
    void press_backdrop();
    // Map buttons 1 to 10; each opens the map dialog of its map row.
    MapDialog* press_map(int button);
    void press_dark();
    void press_confirm_close();
    void press_confirm_enter();

    // Rows of the map data file, by position; the row behind a button (null when the file lacks it).
    const shell::json& rows() const { return rows_; }
    static int row_index_of_button(int button);
    const shell::json& row_of_button(int button) const;
    // Lock state of a level (0 to 2) of a button's map: -1 locked, 0 open, 1 cleared.
    int level_state(int button, int level) const;
    bool is_current_map(int button) const;
    bool confirm_visible() const { return visible && need_show_; }
    bool closing() const { return closing_; }

    void _gui() override;

private:
    void hide();
    shell::Shell& shell_;
    std::function<void()> hide_menus_;
    shell::json rows_ = shell::json::array();
    eng::AnimationPlayer* anim_ = nullptr;
    bool need_show_ = false;
    bool closing_ = false;
};

class MapDialog : public eng::Screen {
public:
    explicit MapDialog(shell::Shell& s);
    ~MapDialog() override;

    // Adds a new dialog under `parent` and shows `row` in it.
    static MapDialog* _on_show(shell::Shell& s, eng::Node& parent, const shell::json& row);
    // Level buttons 0, 1 and 2 of the dialog's map.
    void _on_btn_lv1_pressed(int level);
    void press_backdrop() { queue_free(); }

    const shell::json& row() const { return row_; }
    const shell::json& lord() const { return lord_; }  // the lord as it would be built now, or null
    const std::string& name_text() const { return name_; }
    const std::string& lord_text() const { return lord_name_; }
    const std::string& hp_text() const { return hp_; }
    const std::string& atk_text() const { return atk_; }
    const std::string& def_text() const { return def_; }
    const std::string& speed_text() const { return speed_; }
    const std::string& info_text() const { return info_; }
    // The lord's animation: its sprite set (under textrue/anim), scale and offset.
    const std::string& sprite_set() const { return sprite_set_; }
    double sprite_scale() const { return scale_; }
    eng::Vec2 sprite_offset() const { return offset_; }
    int level_state(int level) const;

    void _gui() override;

private:
    void fill(const shell::json& row);
    shell::Shell& shell_;
    std::unique_ptr<GameBattleEnv> env_;
    shell::json row_, lord_;
    std::string name_, lord_name_, hp_, atk_, def_, speed_, info_, sprite_set_;
    double scale_ = 1;
    eng::Vec2 offset_;
    // The view's copy of the lord's frames, read on first draw.
    eng::SpriteFrames frames_;
    bool frames_read_ = false;
};

namespace mapui {
// The lock cell of a map (id 1 to 10) and level (0 to 2) in the hero's map record; a cell the
// record does not hold counts as locked.
int lock_cell(const shell::json& map_record, double map_id, int level);
}  // namespace mapui
