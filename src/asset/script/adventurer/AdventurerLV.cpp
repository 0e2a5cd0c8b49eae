/*
 * Turns the "adv_attr" part of the role data into finished texts and bar numbers for the panel. An
 * update message and _show() both end in reload(), so a hidden panel keeps its values current too.
 * The getters only return what the last reload() stored.
 */
#include "asset/script/adventurer/AdventurerLV.h"

#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

AdventurerLV::AdventurerLV(shell::Shell& s) : eng::Screen("AdventurerLV"), shell_(s) {
    visible = false;
    bind(groups::role_data::roleDataUpdate, [this](const eng::Args&) { roleDataUpdate(); });
    bind("_show", [this](const eng::Args&) { _show(); });
    bind("_dismiss", [this](const eng::Args&) { _dismiss(); });
}

void AdventurerLV::_ready() { add_to_group(groups::role_data::group); }

void AdventurerLV::_show() {
    visible = true;
    reload();
}

// Only whole grades from 1 to 10 have a name: 2 gives "二阶", while 2.5 is cut to 2, no longer
// equals the input and gives "".
std::string AdventurerLV::grade_name(double grade) {
    static const char* names[10] = {"一阶", "二阶", "三阶", "四阶", "五阶", "六阶", "七阶", "八阶", "九阶", "十阶"};
    const int64_t g = static_cast<int64_t>(grade);
    return g >= 1 && g <= 10 && g == grade ? names[g - 1] : "";
}

void AdventurerLV::reload() {
    const json& r = shell_.g.role->role_data();
    // Without role data the texts and numbers of the previous reload stay.
    if (!r.is_object()) return;
    static const json none = json::object();
    // A missing record is read as an empty object, which gives rank 1 and grade 1. The static
    // object lets both branches bind by reference without a copy.
    const json& a = r.contains("adv_attr") && r["adv_attr"].is_object() ? r["adv_attr"] : none;
    const double rank = util::num(a, "adv_lv", 1), grade = util::num(a, "adv_grade", 1);
    img_ = Utils::get_adv_img(rank);
    name_ = Utils::get_adv_name(rank);
    atk_ = "攻击 + " + util::number_text(util::num(a, "adv_atk"));
    hp_ = "血量 + " + util::number_text(util::num(a, "adv_hp"));
    def_ = "护甲 + " + util::number_text(util::num(a, "adv_def"));
    speed_ = "速度 + " + util::number_text(util::num(a, "adv_speed"));
    grade_ = "阶段 ： " + grade_name(grade);
    bar_max_ = static_cast<double>(RoleDataBase::get_adv_lv_exp(rank, grade));
    bar_value_ = util::num(a, "adv_exp");
}
