#pragma once
// Skill learning: every skill of the catalogue, filtered by job, learned for one skill point.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

// One skill card.
class SkillLeanItem {
public:
    static constexpr const char* kLearnedColour = "#494949";

    SkillLeanItem(shell::Shell& s, const shell::json& skill) : shell_(s) { setData(skill); }
    void setData(const shell::json& skill);

    bool learned() const;
    const std::string& name() const { return name_; }
    const std::string& name_line() const { return name_line_; }  // title▪name
    const std::string& info() const { return info_; }            // "{}" filled from json_array
    const std::string& img() const { return img_; }
    const std::string& job_label() const { return job_label_; }
    int64_t job() const { return job_; }
    void press_learn();

    static std::string job_label(int64_t job);  // "职业不限", "勇者专属", ...; "" outside -1..7
    // `info` with each "{}" replaced by the next value of `values`.
    static std::string fill_info(const std::string& info, const shell::json& values);

private:
    shell::Shell& shell_;
    std::string name_, name_line_, info_, img_, job_label_;
    int64_t job_ = -1;
};

class SkillLean : public eng::Screen {
public:
    static constexpr int kAll = -2;
    static constexpr int kCommon = -1;

    explicit SkillLean(shell::Shell& s);
    void _gui() override;

    // Filter value of a filter button's name: "all" -2, "common" -1, "job_N" N, anything else -2.
    static int filter_value(const std::string& button);
    // The buttons of the filter row.
    static const std::vector<std::string>& buttons();
    static std::string button_label(const std::string& button);

    int filter() const { return filter_; }
    bool button_pressed(const std::string& button) const { return filter_value(button) == filter_; }
    void press_filter(const std::string& button);
    std::vector<std::unique_ptr<SkillLeanItem>>& cards() { return cards_; }
    std::string points_text() const;
    void press_close() { queue_free(); }

private:
    void rebuild();
    shell::Shell& shell_;
    int filter_ = kAll;
    std::vector<std::unique_ptr<SkillLeanItem>> cards_;
};
