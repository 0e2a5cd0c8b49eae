/*
 * Shows each message as its own node, which the column owns and a child timer removes. Positions
 * are not stored: every draw looks up the item's index in items() and derives its rectangle from
 * that, so the column closes up once an item expires.
 */
#include "util/Toast.h"

#include <algorithm>

#include "engine/SceneTree.h"
#include "game/Game.h"

void ToastItem::showTv(const std::string& text, Toast* column) {
    tv = text;
    show(column);
}

void ToastItem::showTvMax(const std::string& text, Toast* column) {
    tv2 = text;
    show(column);
}

// The item must be heap-allocated and without a parent, since this either deletes it or hands it
// to the column. After a null column the caller must not touch it again.
void ToastItem::show(Toast* column) {
    if (!column) {  // not placed anywhere: nothing would ever free it
        delete this;
        return;
    }
    // The countdown starts when the item enters the column: 2 seconds from the call.
    timer_ = make_child<eng::Timer>("life", Toast::kSeconds, true, true);
    // items() skips nodes queued for deletion, so the place is given up before the node is gone.
    timer_->timeout.connect(*this, [this] { queue_free(); });
    column->add_child(std::unique_ptr<eng::Node>(this));
}

void ToastItem::_draw() {
    auto* c = tree() ? tree()->canvas : nullptr;
    auto* column = dynamic_cast<Toast*>(parent());
    if (!c || !column) return;
    const auto all = column->items();
    // An item already queued for deletion is not found; its index then equals the size and nothing
    // is drawn.
    const size_t index = size_t(std::find(all.begin(), all.end(), this) - all.begin());
    if (index >= all.size()) return;
    const float fs = tv.empty() ? Toast::kFontSize * 1.3f : Toast::kFontSize;
    const eng::Vec2 ts = c->text_size(text(), fs);
    const eng::Rect2 r = column->item_rect(index, c->screen_size(), float(ts.x));
    c->draw_rect(r, eng::Color::rgba8(20, 20, 28, 215), true, 1.f, 8.f);
    const eng::Vec2 at{r.pos.x + (r.size.x - ts.x) / 2, r.pos.y + (r.size.y - ts.y) / 2};
    c->draw_text(text(), at, fs, tv.empty() ? eng::Color::rgba8(255, 220, 120) : eng::Color{1, 1, 1, 1});
}

Toast* Toast::install(game::Game& g) {
    Toast* t = of(g.tree);
    if (!t) t = static_cast<Toast*>(g.tree.overlay()->add_child(std::make_unique<Toast>()));
    // The callback holds a NodeRef instead of a raw pointer, so a call after the layer is gone
    // does nothing.
    eng::NodeRef ref(t);
    g.toast_shower = [ref](const std::string& text) {
        if (auto* layer = ref.as<Toast>()) layer->showToast(text);
    };
    return t;
}

// Finds the layer by the node name its constructor sets; changing one requires changing the other.
Toast* Toast::of(eng::SceneTree& tree) {
    Node* ov = tree.overlay();
    return ov ? dynamic_cast<Toast*>(ov->get_child("Toast")) : nullptr;
}

void Toast::showToast(const std::string& text) { (new ToastItem())->showTv(text, this); }

void Toast::showToastMax(const std::string& text) { (new ToastItem())->showTvMax(text, this); }

std::vector<ToastItem*> Toast::items() const {
    std::vector<ToastItem*> out;
    for (auto& c : children())
        if (auto* it = dynamic_cast<ToastItem*>(c.get()); it && !it->is_queued_for_deletion()) out.push_back(it);
    return out;
}

std::vector<std::string> Toast::texts() const {
    std::vector<std::string> out;
    for (auto* it : items()) out.push_back(it->text());
    return out;
}

eng::Rect2 Toast::item_rect(size_t index, eng::Vec2 screen, float text_width) const {
    // On a 540 x 960 screen, text 300 wide gives w = 348 and x = 96; index 1 sits at y = 288 + 46
    // = 334.
    const double w = std::min(screen.x - 20.0, std::max(220.0, double(text_width) + 48.0));
    const double y = screen.y * 0.3 + double(index) * (kItemHeight + kGap);
    return {{(screen.x - w) / 2, y}, {w, kItemHeight}};
}
