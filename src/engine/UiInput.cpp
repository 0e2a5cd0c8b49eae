/*
 * Notes the widgets ImGui handles in a frame and plays queued taps and typing into its input.
 * Between frame_begin and frame_end, one hook remembers the label texts being hashed and the other
 * matches an added item's id with such a text and notes its place and state. frame_end publishes
 * these notes, marks the covered items and drops a finished queue entry. find, find_all and
 * window_at then answer from the last completed frame.
 */
#include "engine/UiInput.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

namespace eng {

namespace {
// Set while a UI host draws a frame: the hooks below note its widgets.
UiInput* g_recording = nullptr;
std::vector<UiItem> g_items;
// The label strings hashed since the last item was added: the next item's id is one of them.
struct Hashed {
    ImGuiID id;
    std::string text;
};
std::vector<Hashed> g_hashed;
// The root window of each noted item, by id (titles need not be unique).
std::vector<ImGuiID> g_item_windows;
int g_dim_depth = 0;

std::string title_of(const ImGuiWindow* w) {
    std::string t = w->Name;
    const size_t at = t.find("##");
    return at == std::string::npos ? t : t.substr(0, at);
}

std::string shown_label(const std::string& id) {
    const size_t at = id.find("##");
    return at == std::string::npos ? id : id.substr(0, at);
}

ImGuiID root_id(const ImGuiWindow* w) { return w->RootWindow ? w->RootWindow->ID : w->ID; }

// "WINDOW/LABEL@K" taken apart.
struct Query {
    std::string window, label;
    int nth = 0;
};
// "Shop/Buy@2" gives window "Shop", label "Buy" and nth 2; a plain "Buy" leaves the window empty
// and nth 0. The first slash splits, so "A/B/C" is label "B/C" in window "A". An "@" with anything
// but digits after it, or a slash at either end, stays in the label.
Query parse(const std::string& what) {
    Query q;
    std::string s = what;
    const size_t at = s.rfind('@');
    if (at != std::string::npos && at + 1 < s.size() &&
        s.find_first_not_of("0123456789", at + 1) == std::string::npos) {
        q.nth = std::atoi(s.c_str() + at + 1);
        s = s.substr(0, at);
    }
    const size_t slash = s.find('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < s.size()) {
        q.window = s.substr(0, slash);
        s = s.substr(slash + 1);
    }
    q.label = s;
    return q;
}
}  // namespace

}  // namespace eng

// ---- the link-time hooks (see the link options of the engine library)
extern "C" {
// With the linker's wrap option, calls to the ImGui function land in __wrap_ and __real_ reaches
// the original. The names are mangled C++ signatures, so a change of parameter types in ImGui
// means changing them here.
ImGuiID __real__ZN11ImGuiWindow5GetIDEPKcS1_(ImGuiWindow* self, const char* str, const char* str_end);
bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* nav_bb, int flags);

ImGuiID __wrap__ZN11ImGuiWindow5GetIDEPKcS1_(ImGuiWindow* self, const char* str, const char* str_end) {
    const ImGuiID id = __real__ZN11ImGuiWindow5GetIDEPKcS1_(self, str, str_end);
    if (eng::g_recording && str) {
        // The oldest text goes once more than 64 are held, which bounds the list at 65 when many
        // labels are hashed with no item added.
        if (eng::g_hashed.size() > 64) eng::g_hashed.erase(eng::g_hashed.begin());
        eng::g_hashed.push_back({id, str_end ? std::string(str, str_end) : std::string(str)});
    }
    return id;
}

bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* nav_bb, int flags) {
    ImGuiContext& g = *GImGui;
    // An item can be disabled by an enclosing BeginDisabled, through CurrentItemFlags, or by the
    // flags of this very call.
    const ImGuiItemFlags item_flags = g.CurrentItemFlags | flags;
    const bool shown = __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, nav_bb, flags);
    // An item with id 0 returns before the list is cleared, so one added between a label's hash
    // and its widget does not lose the label.
    if (!eng::g_recording || id == 0) return shown;
    const std::string* text = nullptr;
    // Searched from the newest, so the latest text wins when an id was hashed twice.
    for (auto it = eng::g_hashed.rbegin(); it != eng::g_hashed.rend(); ++it)
        if (it->id == id) {
            text = &it->text;
            break;
        }
    if (text && g.CurrentWindow) {
        ImGuiWindow* w = g.CurrentWindow;
        ImRect r = bb;
        // Keeps the part inside the clip rectangle: an item from x 90 to 130 clipped at 100 is
        // noted 10 wide, and its centre lies on what shows. An item wholly outside shrinks to
        // nothing and counts as clipped.
        r.ClipWithFull(w->ClipRect);
        eng::UiItem item;
        item.window = eng::title_of(w->RootWindow ? w->RootWindow : w);
        item.id = *text;
        item.label = eng::shown_label(*text);
        item.rect = {{r.Min.x, r.Min.y}, {std::max(0.f, r.GetWidth()), std::max(0.f, r.GetHeight())}};
        item.disabled = (item_flags & ImGuiItemFlags_Disabled) != 0;
        item.dimmed = eng::g_dim_depth > 0;
        item.clipped = !shown || r.GetWidth() <= 0 || r.GetHeight() <= 0;
        eng::g_items.push_back(std::move(item));
        eng::g_item_windows.push_back(eng::root_id(w));
    }
    // Cleared after an item with an id, noted or not, so that its texts are not matched with a
    // later item.
    eng::g_hashed.clear();
    return shown;
}
}

namespace eng {

void UiInput::dim_push() { ++g_dim_depth; }
void UiInput::dim_pop() {
    // A surplus pop is ignored, and frame_begin resets the depth, so a missing pop lasts no longer
    // than its frame.
    if (g_dim_depth > 0) --g_dim_depth;
}

void UiInput::tap(Vec2 p) {
    Tap t;
    t.pos = p;
    taps_.push_back(std::move(t));
}

void UiInput::type(const std::string& text) {
    Tap t;
    t.typing = true;
    t.text = text;
    taps_.push_back(std::move(t));
}

// Plays the front entry over two frames: a tap presses, then releases at the same spot; typing
// selects all, then enters text that replaces the selection. Phase 2 means done, and frame_end
// must run before the next call, or a typing entry would enter its text again.
void UiInput::feed(ImGuiIO& io, bool own_pointer) {
    // Headless there is no keyboard backend: Ctrl+A needs a key slot of its own.
    if (io.KeyMap[ImGuiKey_A] < 0) io.KeyMap[ImGuiKey_A] = 'a';
    const int key_a = io.KeyMap[ImGuiKey_A];
    // Ctrl+A is held for one frame only. It has to be let go before the characters arrive, because
    // ImGui's text fields ignore characters while Ctrl is down.
    if (select_all_held_) {
        io.KeyCtrl = false;
        io.KeysDown[key_a] = false;
        select_all_held_ = false;
    }
    if (!taps_.empty()) {
        Tap& t = taps_.front();
        if (t.typing) {
            if (t.phase == 0) {
                io.KeyCtrl = true;
                io.KeysDown[key_a] = true;
                select_all_held_ = true;
            } else {
                io.AddInputCharactersUTF8(t.text.c_str());
            }
            t.phase = t.phase == 0 ? 1 : 2;
            return;
        }
        io.MousePos = ImVec2(float(t.pos.x), float(t.pos.y));
        io.MouseDown[0] = t.phase == 0;
        t.phase = t.phase == 0 ? 1 : 2;
        return;
    }
    // Reached only with an empty queue. -FLT_MAX is ImGui's position for no mouse, so nothing
    // stays hovered; without own_pointer the mouse state is left alone.
    if (own_pointer) {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        io.MouseDown[0] = false;
    }
}

void UiInput::frame_begin() {
    g_recording = this;
    g_items.clear();
    g_hashed.clear();
    g_item_windows.clear();
    g_dim_depth = 0;
}

void UiInput::frame_end() {
    g_recording = nullptr;
    g_hashed.clear();
    ImGuiContext& g = *GImGui;
    // Root windows of this frame, back to front, as they are shown.
    windows_.clear();
    std::vector<ImGuiID> window_ids;
    for (ImGuiWindow* w : g.Windows) {
        // ImGui's own fallback window ("Debug") is no window of the game's.
        if (w->LastFrameActive != g.FrameCount || w->Hidden || w->IsFallbackWindow ||
            (w->Flags & ImGuiWindowFlags_ChildWindow) ||
            (w->Flags & ImGuiWindowFlags_NoMouseInputs))
            continue;
        windows_.push_back({title_of(w), {{w->Pos.x, w->Pos.y}, {w->Size.x, w->Size.y}}});
        // Filled together with windows_, so index k means the same window in both.
        window_ids.push_back(w->ID);
    }
    items_ = std::move(g_items);
    g_items.clear();
    const std::vector<ImGuiID> item_windows = std::move(g_item_windows);
    g_item_windows.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        UiItem& it = items_[i];
        if (it.clipped) continue;
        const Vec2 c = it.centre();
        // Searches from the front, and the first window holding the item's centre decides: the
        // item is free only if that is its own root window. It stays covered when no listed window
        // holds the centre, as for one in a window that takes no mouse input.
        it.covered = true;
        for (size_t k = windows_.size(); k-- > 0;)
            if (windows_[k].rect.contains(c)) {
                it.covered = i >= item_windows.size() || window_ids[k] != item_windows[i];
                break;
            }
    }
    ++frames_;
    // Dropped only after the frame that saw its second half, so delivered_ counts entries played
    // in full.
    if (!taps_.empty() && taps_.front().phase == 2) {
        taps_.erase(taps_.begin());
        ++delivered_;
    }
}

// The pointers lead into items_ and hold until the next frame_end. An "@K" is parsed but not
// applied here; find does that.
std::vector<const UiItem*> UiInput::find_all(const std::string& what) const {
    const Query q = parse(what);
    std::vector<const UiItem*> out;
    // "##x": the id ends with it; "x*": the label starts with x.
    const bool suffix = q.label.rfind("##", 0) == 0;
    // "Sell*" matches the label "Sell all", while "*" alone is taken literally.
    const bool prefix = !suffix && q.label.size() > 1 && q.label.back() == '*';
    const std::string stem = prefix ? q.label.substr(0, q.label.size() - 1) : q.label;
    for (const UiItem& it : items_) {
        if (!q.window.empty() && it.window != q.window) continue;
        // "##buy" matches an id such as "OK##buy" through the suffix test, which replaces this
        // plain comparison.
        bool match = it.label == q.label || it.id == q.label;
        if (suffix) match = it.id.size() >= stem.size() && it.id.compare(it.id.size() - stem.size(), stem.size(), stem) == 0;
        if (prefix) match = it.label.rfind(stem, 0) == 0;
        if (match) out.push_back(&it);
    }
    return out;
}

const UiItem* UiInput::find(const std::string& what) const {
    const Query q = parse(what);
    const std::vector<const UiItem*> all = find_all(what);
    // K counts from 1 in drawing order, and that item is returned even if it cannot be reached.
    // "Buy@3" with two matches gives null.
    if (q.nth > 0) return size_t(q.nth) <= all.size() ? all[size_t(q.nth) - 1] : nullptr;
    // The front-most: the last drawn that a finger reaches.
    for (size_t i = all.size(); i-- > 0;)
        if (all[i]->reachable()) return all[i];
    return nullptr;
}

const UiWindow* UiInput::window_at(Vec2 p) const {
    // The list runs back to front, so the search from its end meets the front-most window first.
    for (size_t k = windows_.size(); k-- > 0;)
        if (windows_[k].rect.contains(p)) return &windows_[k];
    return nullptr;
}

}  // namespace eng
