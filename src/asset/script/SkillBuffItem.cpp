/*
 * Draws the icon 32 by 32 at its global position, with the counter over its lower right part.
 */
#include "asset/script/SkillBuffItem.h"

#include "engine/Canvas.h"
#include "engine/SceneTree.h"

void SkillBuffItem::_draw() {
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c) return;
    eng::Vec2 p = global_position();
    c->draw_texture(texture, p, {32, 32});
    if (counter_visible) c->draw_text(counter_text(), {p.x + 20, p.y + 18}, 12.f, eng::Color{});
}
