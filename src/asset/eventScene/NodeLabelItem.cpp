#include "asset/eventScene/NodeLabelItem.h"

#include "engine/SceneTree.h"

NodeLabelItem::NodeLabelItem() : eng::Node2D("NodeLabelItem") {
    bind("_on_show", [this](const eng::Args& a) { _on_show(eng::arg_str(a, 0)); });
    bind("_on_skill_show", [this](const eng::Args& a) { _on_skill_show(eng::arg_str(a, 0)); });
}

void NodeLabelItem::play(const std::string& name, double seconds) {
    anim = name;
    age = 0;
    if (tree()) tree()->start_timer(*this, seconds, [this] { queue_free(); });
}

void NodeLabelItem::_on_show(const std::string& t) {
    play("show", kShowSeconds);
    text = t;
}

void NodeLabelItem::_on_skill_show(const std::string& t) {
    if (t.find("奥义") != std::string::npos) {
        play("skill_show_ay", kSkillSeconds);
        colour = "#8d01ff";
        z_index = 1;
    } else {
        play("skill_show", kSkillSeconds);
    }
    text = t;
}

void NodeLabelItem::_draw() {}
