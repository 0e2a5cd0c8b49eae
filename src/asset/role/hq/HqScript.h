#pragma once
// Soul artifacts: the card of one artifact (with its upgrade), the list of the hero's artifacts,
// the conversion of fragments into a chosen artifact and the reveal popup of a new artifact.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

// One artifact card. It follows the hero's own artifact of its name, so an upgrade changes the
// hq record; an artifact the hero does not own (a reveal before it is stored) keeps a copy.
class HqItem {
public:
    static constexpr int64_t kFragment = 31;  // 魂器碎片
    static constexpr double kMaxLv = 120;
    static constexpr double kCostPerLv = 15;
    static constexpr double kLvStep = 5;  // every element value per upgrade

    HqItem(shell::Shell& s, const shell::json& entry) : shell_(s) { setData(entry); }
    void setData(const shell::json& entry);

    struct Element {
        std::string icon, value;  // value: "+N"
    };
    std::string name() const;
    std::string img() const;
    std::string lv_text() const;  // "N阶"
    std::vector<Element> elements() const;
    std::vector<std::string> base_texts() const;

    void press_detail() { detail_ = true; }
    void press_detail_panel() { detail_ = false; }
    bool detail_visible() const { return detail_; }
    void press_upgrade();

private:
    const shell::json& entry() const;

    shell::Shell& shell_;
    std::string name_;
    shell::json copy_;
    bool detail_ = false;
};

// The artifact list, a child of the hero information screen.
class HqScript : public eng::Screen {
public:
    explicit HqScript(shell::Shell& s);
    void _gui() override;

    std::vector<std::unique_ptr<HqItem>>& items() { return items_; }
    void press_tip() { tip_ = !tip_; }
    void press_tip_panel() { tip_ = false; }
    bool tip_visible() const { return tip_; }
    static constexpr const char* kTip =
        "魂器可通过开启魂器之魄获得，也可在营地锻造工厂用魂器碎片兑换。\n"
        "升级魂器需要消耗魂器碎片（当前阶数×15），每次升级所有元素值+5，最高120阶。\n"
        "魂器的元素值与附加属性在关闭本界面后生效。";
    // Closes the list; its cards go, and the combat attributes are rebuilt.
    void press_backdrop();

private:
    shell::Shell& shell_;
    std::vector<std::unique_ptr<HqItem>> items_;
    bool tip_ = false;
};

// Fragments into an artifact of the catalogue.
class HqConvert : public eng::Screen {
public:
    static constexpr int64_t kCost = 50;

    explicit HqConvert(shell::Shell& s);
    void _gui() override;

    // The catalogue entries, in order.
    const shell::json& entries() const;
    void press_item(int index);
    const std::string& selection() const { return selection_; }
    void press_convert();
    void press_backdrop() { queue_free(); }

private:
    shell::Shell& shell_;
    std::string selection_;
};

// The popup that reveals a new artifact, under the main scene.
class HqShow : public eng::Screen {
public:
    static constexpr double kAnimSeconds = 0.25;

    explicit HqShow(shell::Shell& s);
    void _gui() override;

    // Opens the popup over the main scene (over the current scene without one), fills its card
    // with the entry and rebuilds the combat attributes. Returns the popup.
    static HqShow* showHq(shell::Shell& s, const shell::json& entry);
    // Hooks the popup to the goods store, which reveals artifacts drawn from the boxes.
    static void install(shell::Shell& s);

    HqItem* card() { return card_.get(); }
    double shown_for() const;
    void press_backdrop();

private:
    shell::Shell& shell_;
    std::unique_ptr<HqItem> card_;
    double shown_at_ = 0;
};
