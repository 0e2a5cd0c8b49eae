#pragma once
// The camp's exchange shop ("商会": fixed bundles of goods for a product, by the offers of
// ShopDataBase.json) and the crystal synthesis of the forge workshop (five of a grade make one
// of the next).
#include <cstdint>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

// One offer row; a plain node drawn inside the shop's window.
class ShopItem : public eng::Node {
public:
    static constexpr const char* kFail = "物资交易失败，物资不足";
    enum Option { kOne = 0, kHundred = 1, kAll = 2 };

    explicit ShopItem(shell::Shell& s) : eng::Node("ShopItem"), shell_(s) {}
    void setData(const shell::json& offer);

    bool product_found() const { return product_.is_object(); }
    const std::string& label() const { return label_; }
    const std::string& info() const { return info_; }
    std::string img() const;
    static constexpr const char* kAllLabel = "全部";

    // Quantity options, one choice at most: a press ticks that one alone, a press on the ticked
    // one unticks it (then one exchange at a time).
    bool ticked(Option o) const { return ticked_[o]; }
    void press_option(Option o) {
        const bool on = !ticked_[o];
        for (bool& t : ticked_) t = false;
        ticked_[o] = on;
    }
    int64_t get_buy_count() const;
    void press_exchange();

    void draw_row();  // drawn inside the shop's window

private:
    shell::Shell& shell_;
    shell::json offer_, product_;
    std::string label_, info_;
    bool ticked_[3] = {false, false, false};
};

class BuildShop : public eng::Screen {
public:
    static constexpr const char* kFile = "ShopDataBase.json";
    explicit BuildShop(shell::Shell& s) : eng::Screen("BuildShop"), shell_(s) {}
    void _ready() override;
    void _gui() override;
    std::vector<ShopItem*> items() const;
    void press_close() { queue_free(); }

private:
    shell::Shell& shell_;
};

class Synthesis : public eng::Screen {
public:
    static constexpr int64_t kAllCount = -1;
    static constexpr const char* kTooFew = "至少需要5个石头才能合成";
    static constexpr const char* kShort = "合成失败，石头不足！";
    static constexpr const char* kDone = "合成成功！";

    explicit Synthesis(shell::Shell& s) : eng::Screen("Synthesis"), shell_(s) {}
    void _gui() override;

    // Target grade: goods 6 to 9 (made from goods 5 to 8).
    void press_grade(int64_t target);
    // Number of crystals to make, or kAllCount for as many as the bag allows.
    void press_count(int64_t count);
    void press_synthesis();
    void press_close() { visible = false; }
    int64_t target() const { return target_; }
    int64_t count() const { return count_; }
    static const std::vector<int64_t>& counts();  // the count buttons, kAllCount last

private:
    shell::Shell& shell_;
    int64_t target_ = 0;  // 0: none chosen
    int64_t count_ = 0;   // 0: none chosen
};
