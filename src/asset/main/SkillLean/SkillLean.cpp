/*
 * Turns the skill catalogue into one card per skill and lets the hero buy a skill with a skill
 * point. The constructor and each filter change go through rebuild, which throws all cards away
 * and makes new ones, so a card pointer must not be kept across a filter press. A card copies its
 * texts out of the catalogue entry, while its learned state is looked up by name on each call.
 */
#include "asset/main/SkillLean/SkillLean.h"

#include <cmath>

#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

// ---- card ---------------------------------------------------------------------------------------

std::string SkillLeanItem::job_label(int64_t job) {
    // The index is job + 1, so -1 reads the first label and 7 the ninth; the range test keeps
    // every other job out of the table.
    static const char* labels[9] = {"职业不限", "勇者专属",   "黑袍专属",     "红帽专属",    "女武神专属",
                                    "水元素专属", "剑术大师专属", "爆裂法师专属", "暗黑武士专属"};
    return job >= -1 && job <= 7 ? labels[job + 1] : "";
}

std::string SkillLeanItem::fill_info(const std::string& info, const json& values) {
    std::string out;
    size_t next = 0, from = 0;
    // Placeholders without a value stay as written: "a{}b{}" with [5] gives "a5b{}". The scan
    // resumes behind the placeholder in the source text, so inserted text is never searched.
    for (size_t at = info.find("{}"); at != std::string::npos; at = info.find("{}", from)) {
        out += info.substr(from, at - from);
        if (values.is_array() && next < values.size())
            out += util::number_text(util::num(values[next++]));
        else
            out += "{}";
        from = at + 2;
    }
    return out + info.substr(from);
}

void SkillLeanItem::setData(const json& skill) {
    name_ = util::str(skill, "name");
    name_line_ = util::str(skill, "title") + Utils::DOT + name_;
    info_ = fill_info(util::str(skill, "info"), skill.contains("json_array") ? skill["json_array"] : json());
    img_ = util::str(skill, "img");
    job_ = util::whole(skill, "job", -1);
    job_label_ = job_label(job_);
}

bool SkillLeanItem::learned() const { return shell_.g.skills->findSkill_Role(name_) != nullptr; }

void SkillLeanItem::press_learn() {
    game::Game& g = shell_.g;
    const json& r = g.role->role_data();
    if (!r.is_object()) return;
    if (learned()) {
        g.toast("已学习该技能");
        return;
    }
    if (job_ != -1 && job_ != util::whole(r, "role_job")) {
        g.toast("无法学习其他职业技能");
        return;
    }
    // Spending comes after the other checks because it takes the point; a skill already learned or
    // of another job costs nothing.
    if (!g.role->spend_skill_point()) {
        g.toast("技能点不足");
        return;
    }
    g.skills->addNewSkill(name_);
    g.toast("已学习技能：" + name_);
    g.sqlite->post();
}

// ---- screen -------------------------------------------------------------------------------------

SkillLean::SkillLean(shell::Shell& s) : eng::Screen("SkillLean"), shell_(s) { rebuild(); }

int SkillLean::filter_value(const std::string& button) {
    if (button == "common") return kCommon;
    const std::string prefix = "job_";
    if (button.size() > prefix.size() && button.compare(0, prefix.size(), prefix) == 0) {
        const std::string digits = button.substr(prefix.size());
        // At most two digits reach stoi, so it cannot overflow: "job_12" gives 12, while "job_123"
        // and "job_x" fall through to kAll.
        if (digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos)
            return std::stoi(digits);
    }
    return kAll;
}

const std::vector<std::string>& SkillLean::buttons() {
    static const std::vector<std::string> names{"all",   "common", "job_0", "job_1", "job_2",
                                                "job_3", "job_4",  "job_5", "job_6", "job_7"};
    return names;
}

std::string SkillLean::button_label(const std::string& button) {
    const int v = filter_value(button);
    if (v == kAll) return "全部";
    if (v == kCommon) return "通用";
    return Utils::get_job_string(v);
}

void SkillLean::press_filter(const std::string& button) {
    filter_ = filter_value(button);
    rebuild();
}

void SkillLean::rebuild() {
    // Cleared before the catalogue is checked, so an unusable catalogue leaves an empty list and
    // not the cards of the previous filter.
    cards_.clear();
    const json& all = shell_.g.skills->all_skill();
    if (!all.is_array()) return;
    for (const json& s : all) {
        if (!s.is_object()) continue;
        // A skill without a job counts as -1 and so appears under the common filter.
        if (filter_ != kAll && util::whole(s, "job", -1) != filter_) continue;
        cards_.push_back(std::make_unique<SkillLeanItem>(shell_, s));
    }
}

std::string SkillLean::points_text() const {
    return "技能点：" + util::number_text(std::trunc(util::num(shell_.g.role->role_data(), "skill_num")));
}
