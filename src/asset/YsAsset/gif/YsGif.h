#pragma once
// Element gifts: one-time rewards for reaching layers of the element domain, claimed once per
// hero when the highest layer reached (`ys_lv` → `max`) is at least the gift's.
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "util/Json.h"

class YsGifItem {
public:
    static constexpr const char* kRefused = "条件不满足！";
    static constexpr const char* kDone = "领取成功";
    YsGifItem(game::Game& g, util::json entry) : g_(g) { setData(std::move(entry)); }
    void setData(util::json entry);
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    bool claim_enabled() const { return enabled_; }
    void press_claim();

private:
    bool claimed() const;
    game::Game& g_;
    util::json entry_;
    std::string name_, text_;
    bool enabled_ = false;
};

class YsGif : public eng::Screen {
public:
    static constexpr const char* kFile = "database/TaskData.json";
    explicit YsGif(game::Game& g) : eng::Screen("YsGif"), g_(g) {}
    void _ready() override;
    std::vector<YsGifItem>& rows() { return rows_; }
    void press_close() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
    std::vector<YsGifItem> rows_;
};
