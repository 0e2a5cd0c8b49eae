#pragma once
// The element-domain specializations of the hero's job: learned once each for "绿宝石" and
// "红宝石", from a domain layer on. Learning writes the role record to its file at once.
#include <functional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "util/Json.h"

class YsSzItem {
public:
    static constexpr const char* kLearned = "已经学习过此技能了";
    static constexpr const char* kLayer = "请先提高元素秘境层数";
    static constexpr const char* kPoor = "你没有足够的货币学习技能";
    YsSzItem(game::Game& g, util::json entry, std::function<void()> learned)
        : g_(g), learned_(std::move(learned)) { setData(std::move(entry)); }
    void setData(util::json entry);  // drawn once: a learned name shows on the next opening
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    void press_learn();

private:
    game::Game& g_;
    std::function<void()> learned_;
    util::json entry_;
    std::string name_, text_;
};

class YsSpecialization : public eng::Screen {
public:
    static constexpr const char* kFile = "database/YsSzData.json";
    explicit YsSpecialization(game::Game& g) : eng::Screen("YsSpecialization"), g_(g) {}
    // The element store's rebuild of the hero's element values after a learning.
    std::function<void()> reloadRoleAttr;
    void _ready() override;
    std::vector<YsSzItem>& rows() { return rows_; }
    void press_close() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
    std::vector<YsSzItem> rows_;
};
