/*
 * Builds and runs the panel of skill cards. reload() recreates the cards from the battle skill
 * list and recounts the enabled ones; a press on a card then goes through the skill store, posts
 * to the database and redraws that card from its record. Cards and panel share is_open, which
 * openfunc changes together with the header text. _gui only draws cached strings and passes
 * presses on, so each change has to refresh the text it affects.
 */
#include "asset/script/skill/Skill.h"

#include <imgui.h>

#include <algorithm>

#include "asset/views/ViewKit.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "asset/views/TextWrap.h"

using json = util::json;

namespace {

bool enabled(const json& s) { return SkillDataBase::in_use(s); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// A card

SkillItem::SkillItem(game::Game& g, Skill& panel) : eng::Node2D("SkillItem"), game_(g), panel_(panel) {}

std::string SkillItem::fill_info(const std::string& info, const json& values) {
    std::string out = info;
    // The search resumes behind the inserted text, so replaced parts are not scanned again.
    // Surplus values are ignored, placeholders without a value stay as "{}", and a value that is
    // not a number uses up its place as 0.
    size_t at = 0;
    if (!values.is_array()) return out;
    for (const auto& v : values) {
        const size_t p = out.find("{}", at);
        if (p == std::string::npos) break;
        const std::string t = util::number_text(v.is_number() ? v.get<double>() : 0.0);
        out.replace(p, 2, t);
        at = p + t.size();
    }
    return out;
}

// Null without a store or when no skill has this name; both press handlers then do nothing.
const json* SkillItem::data() const { return game_.skills ? game_.skills->findSkill_Role_in_atk(skill_name) : nullptr; }

void SkillItem::setData(const json& skill) {
    skill_name = util::str(skill, "name");
    draw(skill);
}

void SkillItem::draw(const json& s) {
    name_line = util::str(s, "title") + "▪" + util::str(s, "name") + " Lv." + util::number_text(util::num(s, "lv"));
    info_text = fill_info(util::str(s, "info"), s.value("json_array", json::array()));
    img = util::str(s, "img");
    checked = enabled(s);
    caption = checked ? "已开启" : "已关闭";
}

void SkillItem::_on_CheckButton_pressed(bool on) {
    const json* s = data();
    if (!s) return;
    bool final_state = on;
    if (on) {
        // The limit is tested before the count goes up: with a limit of 2 and 2 enabled, the press
        // is refused and is_open stays 2.
        if (panel_.is_open < panel_.limit()) {
            panel_.openfunc(true);
        } else {
            final_state = false;
            game_.toast("升级冒险勋章解锁更多技能位置");
        }
    } else {
        panel_.openfunc(false);
    }
    // A refused press also gets here and writes false. The redraw then takes the switch from the
    // record and not from the press, which is why s must still point to the record after the store
    // call.
    game_.skills->set_in_use(skill_name, final_state);
    game_.sqlite->post();
    draw(*s);
}

void SkillItem::_on_skill_lvup_pressed() {
    const json* s = data();
    if (!s) return;
    // The cap is checked before a point is spent, so pressing at the top level costs nothing. This
    // branch hands the store MAX_LV itself, not the level it read.
    if (util::num(*s, "lv") >= Skill::MAX_LV) {
        game_.toast("技能已达到等级上限");
        game_.skills->set_battle_level(skill_name, Skill::MAX_LV);
        draw(*s);
        return;
    }
    // Spending comes first and can fail; the level is raised only after a point has really been
    // taken.
    if (!game_.role->spend_skill_point()) {
        game_.toast("技能点不足");
        return;
    }
    game_.skills->raise_level(skill_name);
    // The panel keeps the points as text, so the line must be rebuilt after each purchase.
    panel_.show_skill_points();
    game_.sqlite->post();
    draw(*s);
}

// ---------------------------------------------------------------------------------------------
// The panel

Skill::Skill(game::Game& g) : eng::Screen("Skill"), game_(g) {
    // The handler is bound here but the group is joined in _ready, so group calls reach the panel
    // only from then on.
    bind(groups::skill_panl::reload, [this](const eng::Args&) { reload(); });
}

void Skill::_ready() {
    add_to_group(groups::skill_panl::group);
    reload();
}

Skill* Skill::showSkill(game::Game& g, eng::Node* parent) {
    if (!parent) return nullptr;
    // The parent takes ownership and the returned pointer only borrows the panel. The cast holds
    // because the added node was made as a Skill on this very line.
    return static_cast<Skill*>(parent->add_child(std::make_unique<Skill>(g)));
}

int64_t Skill::limit() const {
    const json* role = game_.role && game_.role->role_data().is_object() ? &game_.role->role_data() : nullptr;
    double adv = 0;
    if (role) {
        auto a = role->find("adv_attr");
        if (a != role->end() && a->is_object()) adv = util::num(*a, "adv_lv");
    }
    // Without a role or its adv_attr object the limit is 2; an adv_lv of 3 gives 5.
    return 2 + static_cast<int64_t>(adv);
}

void Skill::show_skill_points() {
    const json* role = game_.role && game_.role->role_data().is_object() ? &game_.role->role_data() : nullptr;
    skill_num_tv = util::number_text(role ? util::num(*role, "skill_num") : 0);
}

void Skill::openfunc(std::optional<bool> opened) {
    if (opened) is_open += *opened ? 1 : -1;
    header = "已启用技能：" + std::to_string(is_open) + "/" + std::to_string(limit());
}

void Skill::reload() {
    show_skill_points();
    // Counted afresh from the records below, so earlier steps up or down cannot add up across
    // rebuilds.
    is_open = 0;
    if (!list_) list_ = make_child<eng::Node2D>("VBoxContainer");
    // The pointers are collected first because remove_child changes the list that the loop would
    // be walking.
    std::vector<eng::Node*> old;
    for (const auto& c : list_->children()) old.push_back(c.get());
    for (auto* c : old) list_->remove_child(c);
    // Sets the header before the early returns, so a panel without skills still shows 0 and the
    // limit.
    openfunc(std::nullopt);
    if (!game_.skills) return;
    if (!game_.skills->role_skill_in_atk().is_array()) return;
    // Enabled skills first; this is the list the skill roll walks, so the roll order follows.
    game_.skills->put_in_use_first();
    // Fetched after the reordering, so the cards follow the new order.
    const json& list = game_.skills->role_skill_in_atk();
    for (const auto& s : list) {
        if (!s.is_object()) continue;
        auto* card = list_->make_child<SkillItem>(game_, *this);
        card->setData(s);
        if (enabled(s)) ++is_open;
        openfunc(std::nullopt);
    }
}

std::vector<SkillItem*> Skill::items() const {
    std::vector<SkillItem*> out;
    if (!list_) return out;
    for (const auto& c : list_->children())
        if (auto* i = dynamic_cast<SkillItem*>(c.get())) out.push_back(i);
    return out;
}

std::string Skill::empty_note() const {
    if (!items().empty()) return "";
    return "还没有学会技能。\n遇到「冒险者协会」事件时，可在「技能学习」中消耗技能点学习技能。";
}

void Skill::_on_close_pressed() { queue_free(); }

void Skill::_gui() {
    if (!visible) return;
    bool inside = false;
    bool close = false;
    if (views::begin_popup(*this, "技能", ImVec2(520, 560))) {
        inside = views::hovered();
        ImGui::TextUnformatted(header.c_str());
        ImGui::SameLine();
        ImGui::Text("技能点：%s", skill_num_tv.c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("?")) _on_Button_pressed();
        ImGui::SameLine();
        close = ImGui::SmallButton("关闭");
        if (help_visible) {
            views::wrapped("开启的技能会在战斗中按概率释放，可开启的数量随冒险勋章等级提升。消耗技能点可提升技能等级。");
            if (ImGui::SmallButton("知道了")) help_pressed();
        }
        ImGui::Separator();
        if (!empty_note().empty()) views::wrapped(empty_note());
        int id = 0;
        for (auto* item : items()) {
            // Cards repeat the same button and checkbox labels, so each needs its own id scope for
            // ImGui to tell them apart.
            ImGui::PushID(id++);
            ImGui::TextUnformatted(item->name_line.c_str());
            views::wrapped(item->info_text);
            // The checkbox flips this local copy; item->checked changes only when the handler
            // redraws the card.
            bool on = item->checked;
            if (ImGui::Checkbox(item->caption.c_str(), &on)) item->_on_CheckButton_pressed(on);
            ImGui::SameLine();
            if (ImGui::Button("升级")) item->_on_skill_lvup_pressed();
            ImGui::Separator();
            ImGui::PopID();
        }
    }
    // Runs even if begin_popup returned false, as ImGui needs an end for each begun window.
    // Closing waits until after it, and the button takes precedence over a press outside.
    end_window();
    if (close) _on_close_pressed();
    else if (views::backdrop_pressed(*this, inside)) backdrop_pressed();
}
