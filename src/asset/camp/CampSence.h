#pragma once
// The camp screen: founding the camp, the building buttons, the production step and the garden.
// Menu panel 2 of the main scene; the logic is driven by press_* methods and read back through
// getters, _gui only draws it.
#include <functional>
#include <string>

#include "asset/login/Shell.h"
#include "engine/SceneTree.h"


class CampSence : public eng::Screen {
public:
    static constexpr double kCreateCost = 100;  // "红宝石"
    static constexpr const char* kClosedText = "暂时还未开放，敬请期待！";

    // `hide_menus` hides the main scene's menu panels on opening; empty when the screen stands alone.
    CampSence(shell::Shell& s, std::function<void()> hide_menus);

    void _ready() override;
    void _process(double dt) override;
    void _gui() override;

    // The main scene's camp button: opens (hiding the other menu panels) or closes.
    void _on_show();
    void press_backdrop();
    void press_create();
    // A building button ("主城", "矿洞", "炼铁厂", "炼金厂", "伐木厂", "锻造工厂", "商会", "花园";
    // the empty name: not open yet). Opens that building's dialog as a child.
    void press_building(const std::string& name);

    // Restarts the garden countdown and refreshes the camp text (with a camp only).
    void reload();

    bool has_camp() const;
    bool create_visible() const { return !has_camp(); }
    bool cover_visible() const { return !has_camp(); }
    bool text_visible() const { return has_camp(); }
    const std::string& camp_text() const { return camp_text_; }

    // The banner that announces founding and upgrades, shown over the camp screen.
    void title(const std::string& text);

    // Production: one step per tick of the production timer while a camp exists.
    void campWorkThread();
    void mainWork();
    void mineDoWork();
    void metalWork_1();  // iron smelter
    void metalWork_2();  // gold smelter
    void metalWork_3();  // lumber mill
    void garden_tick();

    double production_period() const;
    double garden_period() const;  // 0 without a camp
    double garden_left() const;    // seconds to the next insight stone; 0 when not running

    shell::Shell& shell() { return shell_; }

private:
    // One smelter or the mill: the step's output with the parts of a unit carried to later steps.
    int64_t works_output(double rate_per_second, double& carry);
    void smelt(const char* name, size_t ore_slot, int64_t product, double& carry);

    shell::Shell& shell_;
    std::function<void()> hide_menus_;
    std::string camp_text_;
    eng::TimerId production_timer_ = 0;
    eng::TimerId garden_timer_ = 0;
    bool seen_visible_ = false;
    double iron_carry_ = 0, gold_carry_ = 0, wood_carry_ = 0;
};
