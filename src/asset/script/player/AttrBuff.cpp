/*
 * Shows the hero's percentage buffs as a toggled list and attribute changes as a run of floating
 * lines. The list is built on opening and torn down on closing, so it holds the values of the
 * moment it was opened. The change popup compares two attribute sets and releases its lines one
 * after another by timer.
 */
#include "asset/script/player/AttrBuff.h"

#include <cmath>

#include "asset/script/player/Groups.h"
#include "asset/script/player/PlayerNodes.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace hero {

void AttrBuff::_ready() {
    visible = false;
    if (!list_) list_ = make_child<eng::Node2D>("VBoxContainer");
}

void AttrBuff::showAttr() {
    if (visible) {
        close();
        return;
    }
    // Covers a call that comes before _ready.
    if (!list_) list_ = make_child<eng::Node2D>("VBoxContainer");
    const auto& b = env_.role_buff();
    double y = 0;
    for (const auto& f : attrs::kBuffFields) {
        std::string text = env_.other_attr_string(f.name);
        const std::string v = util::number_text(b.*f.ptr);
        const auto at = text.find("{attr}");
        // 6 is the length of "{attr}"; a text without the placeholder is shown as it is.
        if (at != std::string::npos) text.replace(at, 6, v);
        auto* l = list_->make_child<eng::Label>("Label", text);
        l->position = {0, y};
        y += 30;  // lines at least 360 x 30
        l->add_to_group(groups::VBoxContainer_LABEL::group);
    }
    visible = true;
}

void AttrBuff::backdrop_pressed() {
    if (visible) close();
}

void AttrBuff::close() {
    if (list_) {
        std::vector<eng::Node*> kids;
        // Collects the pointers first, because remove_child changes the list being walked.
        for (const auto& c : list_->children()) kids.push_back(c.get());
        for (auto* k : kids) {
            k->remove_from_group(groups::VBoxContainer_LABEL::group);
            list_->remove_child(k);
        }
    }
    visible = false;
}

std::vector<std::string> AttrBuff::lines() const {
    std::vector<std::string> out;
    if (!list_) return out;
    for (const auto& c : list_->children())
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) out.push_back(l->text);
    return out;
}

// Unchanged attributes are skipped. The sign is written separately from the absolute value, so
// attack going from 100 to 80 reads " - 20".
void AttrChange::change(const attrs::CombatAttr& before, const attrs::CombatAttr& after) {
    static const char* order[] = {"atk", "def", "hp", "mtk", "speed", "crit", "uncrit", "mp"};
    std::vector<std::string> lines;
    for (const char* k : order) {
        const double d = *after.find(k) - *before.find(k);
        if (d == 0) continue;
        lines.push_back((word_ ? word_(k) : std::string(k)) + (d > 0 ? " + " : " - ") + util::number_text(std::fabs(d)));
    }
    show_line(std::move(lines));
}

void AttrChange::show_line(std::vector<std::string> rest) {
    if (rest.empty()) return;
    const std::string text = rest.front();
    rest.erase(rest.begin());
    shown.push_back(text);
    auto* item = make_child<FloatLabel>(text, "", false);
    item->set_name("AttrItem");
    item->life = line_life;
    // The new label is already counted, so the first line sits at 28.
    item->position = {0, static_cast<double>(child_count()) * 28};
    // Hands the remaining lines to the next call; without a tree only the first one appears.
    if (!rest.empty() && tree())
        tree()->wait(*this, 0.4, [this, rest = std::move(rest)]() mutable { show_line(std::move(rest)); });
}

}  // namespace hero
