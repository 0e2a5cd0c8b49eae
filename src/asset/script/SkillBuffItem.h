#pragma once
// One status icon of the battlefield's buff rows, with a stack counter shown from the first raise.
#include <string>

#include "engine/Node.h"

class SkillBuffItem : public eng::Node2D {
public:
    SkillBuffItem() : eng::Node2D("SkillBuffItem") {}
    void setData(const std::string& path) { texture = path; }
    void plus(int n) {
        count += n;
        if (count >= 1) counter_visible = true;
    }
    void clear() { queue_free(); }

    std::string texture;
    int count = 1;
    bool counter_visible = false;
    std::string counter_text() const { return counter_visible ? std::to_string(count) : ""; }
    void _draw() override;
};
