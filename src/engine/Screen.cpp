/*
 * Draws one window frame of the UI and decides who gets input. UiHost::draw walks the tree twice,
 * first calling _draw for the canvas, then _gui for the ImGui widgets, and restacks the windows
 * afterwards. Screens open their windows with begin_window and close them with end_window, which
 * share the name of the window being logged; the ids of modeless windows are kept in file-level
 * lists too. The topmost screen is looked up from the tree when needed, so nothing is registered
 * when a screen comes or goes. WindowRecorder replaces the global log hooks while it lives and
 * turns what they report into text.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/SceneTree.h"
#include "engine/UiInput.h"
#include "engine/UiTextLog.h"

namespace eng {

UiTextLog ui_text_log;
CanvasTextLog canvas_text_log;
CanvasImageLog canvas_image_log;
bool ui_log_pictures = false;

// The hooks in force are moved aside and put back by the destructor, so recorders may nest if the
// inner one ends first. The new hooks capture this, so the recorder has to stay at one address
// while it lives.
WindowRecorder::WindowRecorder()
    : before_(std::move(ui_text_log)),
      texts_before_(std::move(canvas_text_log)),
      images_before_(std::move(canvas_image_log)),
      pictures_before_(ui_log_pictures) {
    ui_log_pictures = true;
    canvas_text_log = [this](const CanvasText& t) { texts.push_back(t); };
    canvas_image_log = [this](const CanvasImage& i) { images.push_back(i); };
    ui_text_log = [this](const std::string& name, const std::string& text) {
        Window w;
        // "Shop##scr3" gives "Shop"; without "##" find returns npos and substr keeps the whole
        // name.
        w.title = name.substr(0, name.find("##"));
        if (ImGuiWindow* win = ImGui::FindWindowByName(name.c_str())) {
            w.x = win->Pos.x;
            w.y = win->Pos.y;
            w.w = win->Size.x;
            w.h = win->Size.y;
            // How far the content reaches, measured from the window's top left corner so that it
            // compares with w and h: right greater than w means content runs past the right edge.
            w.right = win->DC.CursorMaxPos.x - win->Pos.x;
            w.bottom = win->DC.CursorMaxPos.y - win->Pos.y;
        }
        w.text = text;
        windows.push_back(std::move(w));
    };
}

WindowRecorder::~WindowRecorder() {
    ui_text_log = std::move(before_);
    canvas_text_log = std::move(texts_before_);
    canvas_image_log = std::move(images_before_);
    ui_log_pictures = pictures_before_;
}

std::string WindowRecorder::dump() const {
    std::string out;
    // Six ints of at most 11 characters with a space before each, the newline and the terminator
    // need 74 bytes, so nothing is cut.
    char buf[96];
    for (const Window& w : windows) {
        std::snprintf(buf, sizeof buf, " %d %d %d %d %d %d\n", int(std::lround(w.x)), int(std::lround(w.y)),
                      int(std::lround(w.w)), int(std::lround(w.h)), int(std::lround(w.right)),
                      int(std::lround(w.bottom)));
        out += "window " + w.title + buf;
        size_t at = 0;
        // Drops empty lines: in "a\n\nb" the second newline is found at `at` itself, so nl > at
        // fails and only a and b are written. A last line without a newline ends at the text's
        // end.
        while (at < w.text.size()) {
            size_t nl = w.text.find('\n', at);
            if (nl == std::string::npos) nl = w.text.size();
            if (nl > at) out += "  " + w.text.substr(at, nl - at) + "\n";
            at = nl + 1;
        }
    }
    char tb[160];
    for (const CanvasText& t : texts) {
        std::snprintf(tb, sizeof tb, " %d %d %d %d %.1f %.1f %s %s ", int(std::lround(t.x)), int(std::lround(t.y)),
                      int(std::lround(t.w)), int(std::lround(t.h)), double(t.size), double(t.digit_h),
                      t.outline ? "outline" : "plain", t.foreground ? "over" : "under");
        std::string line = t.text;
        // Line breaks become spaces so that a text stays one record on one line.
        for (char& ch : line)
            if (ch == '\n') ch = ' ';
        out += "text " + (t.owner.empty() ? std::string("-") : t.owner) + tb + line + "\n";
    }
    for (const CanvasImage& i : images) {
        std::snprintf(tb, sizeof tb, " %d %d %d %d %s ", int(std::lround(i.x)), int(std::lround(i.y)),
                      int(std::lround(i.w)), int(std::lround(i.h)), i.flip_h ? "flip" : "plain");
        out += "image " + (i.owner.empty() ? std::string("-") : i.owner) + tb + i.path + "\n";
    }
    return out;
}

// Binary mode keeps the newlines as dump wrote them on any platform. The flush comes before the
// stream state is read, so a failed open or write gives false.
bool WindowRecorder::write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << dump();
    return bool(f.flush());
}

namespace {
std::string logged_window;  // the window whose texts ImGui is logging, "" for none
}  // namespace

Screen::~Screen() = default;

// The counter is atomic, so screens made on different threads still get different numbers.
uint64_t Screen::next_serial() {
    static std::atomic<uint64_t> n{1};
    return n++;
}

// ImGui does not display what follows "##" but does tell windows apart by it, so two screens with
// the same title get separate windows, such as "Shop##scr1" and "Shop##scr2".
std::string Screen::window_id(const std::string& title) const { return title + "##scr" + std::to_string(serial_); }

namespace {
// The windows modeless screens began: this frame's, and last frame's (what the mouse was over
// when the frame began).
std::vector<ImGuiID> modeless_now, modeless_last;

// Climbs from n itself to the nearest modeless screen that takes input. Modal and display-only
// screens on the way do not stop the climb, so a modal screen nested in a modeless one still has a
// modeless owner.
const Screen* modeless_owner(const Node* n) {
    for (; n; n = n->parent())
        if (auto* s = dynamic_cast<const Screen*>(n); s && s->takes_input && !s->modal) return s;
    return nullptr;
}
}  // namespace

bool Screen::has_input() const {
    if (!tree()) return false;
    if (modeless_owner(this)) return true;
    // Null when no modal screen is up; the loop then ends at once and the answer is false, whereas
    // draw leaves the widgets enabled in that case.
    Screen* top = UiHost(*tree()).top_screen();
    // A screen inside the top one has it too.
    for (const Node* n = this; n && top; n = n->parent())
        if (n == top) return true;
    return false;
}

// A child window is traced to its root, whose id the lists hold. Both lists are searched because
// their roles shift: between frames modeless_now holds the frame just drawn, and after the swap in
// draw those ids are in modeless_last.
bool Screen::pointer_on_modeless_window() {
    ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g || !g->HoveredWindow) return false;
    const ImGuiID id = g->HoveredWindow->RootWindow ? g->HoveredWindow->RootWindow->ID : g->HoveredWindow->ID;
    return std::find(modeless_last.begin(), modeless_last.end(), id) != modeless_last.end() ||
           std::find(modeless_now.begin(), modeless_now.end(), id) != modeless_now.end();
}

bool Screen::begin_window(const std::string& title, Vec2 pos, Vec2 size, int imgui_flags) {
    // A screen at (100, 50) with scale 2 turns pos (10, 20) and size (300, 200) into a window at
    // (120, 90) of 600 by 400. With fixed_on_screen the same call gives (10, 20) and 300 by 200.
    const Vec2 s = fixed_on_screen ? Vec2{1, 1} : global_scale();
    const Vec2 g = fixed_on_screen ? Vec2{0, 0} : global_position();
    ImGui::SetNextWindowPos(ImVec2(float(g.x + pos.x * s.x), float(g.y + pos.y * s.y)));
    ImGui::SetNextWindowSize(ImVec2(float(size.x * s.x), float(size.y * s.y)));
    const int flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                      ImGuiWindowFlags_NoBringToFrontOnFocus | imgui_flags;
    // GetStyleColorVec4 leaves out the style's Alpha, so it is multiplied in here. It carries the
    // fade pushed by draw: at alpha 0.5 the background is below 1 and the window covers nothing.
    const float bg_alpha = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg).w * ImGui::GetStyle().Alpha;
    const bool open = ImGui::Begin(window_id(title).c_str(), nullptr, flags);
    if (modeless_owner(this)) modeless_now.push_back(ImGui::GetCurrentWindow()->ID);
    // An opaque window hides the world under it (inside its rounded corners).
    if (Canvas* c = tree() ? tree()->canvas : nullptr; c && open && bg_alpha >= 1.0f && !(flags & ImGuiWindowFlags_NoBackground)) {
        const ImGuiWindow* w = ImGui::GetCurrentWindow();
        if (!w->Hidden) {
            // Two overlapping rectangles form a cross that leaves out the four corner squares. A
            // 400 by 300 window with rounding 10 gives 380 by 300 and 400 by 280.
            const double r = w->WindowRounding;
            c->covers.push_back({{w->Pos.x + r, w->Pos.y}, {w->Size.x - 2 * r, w->Size.y}});
            c->covers.push_back({{w->Pos.x, w->Pos.y + r}, {w->Size.x, w->Size.y - 2 * r}});
            // Adds the id twice, once for each rectangle, to keep both lists in step.
            c->cover_windows.insert(c->cover_windows.end(), 2, w->ID);
        }
    }
    // Text follows the vertical scale alone. The floor of 0.05 keeps the font scale positive when
    // the screen is scaled to zero or mirrored.
    if (s.y != 1.0) ImGui::SetWindowFontScale(float(std::max(0.05, s.y)));
    // ImGui keeps one log at a time, so a window begun while another is being logged starts none
    // of its own.
    if (ui_text_log && open && !GImGui->LogEnabled) {
        ImGui::LogToBuffer(0);  // depth 0: logging opens no tree node
        logged_window = window_id(title);
    }
    return open;
}

void Screen::end_window() {
    // ImGui ends its log with the window; take the text first.
    if (!logged_window.empty() && GImGui->LogEnabled && GImGui->CurrentWindow &&
        logged_window == GImGui->CurrentWindow->Name) {
        // The text must be read before LogFinish, which empties the buffer. The name test above
        // lets only the window that started the log hand it over.
        if (ui_text_log) ui_text_log(logged_window, GImGui->LogBuffer.c_str());
        ImGui::LogFinish();
        logged_window.clear();
    }
    ImGui::End();
}

namespace {

struct Walk {
    // Depth-first in tree order: parent before children; the overlay layer last.
    template <class F>
    static void visit(Node* n, double alpha, int z, bool overlay, F&& f) {
        // A hidden or dying node cuts off its whole subtree.
        if (!n->visible || n->is_queued_for_deletion()) return;
        // Alpha multiplies and z adds on the way down: a child with alpha 0.5 and z 1 under a
        // parent with alpha 0.5 and z 2 is visited with 0.25 and 3. Nodes that are not Node2D pass
        // both on unchanged.
        if (auto* n2 = dynamic_cast<Node2D*>(n)) {
            alpha *= n2->modulate_alpha;
            z += n2->z_index;
        }
        f(n, alpha, z, overlay);
        for (size_t i = 0; i < n->children().size(); ++i) visit(n->children()[i].get(), alpha, z, overlay, f);
    }
    template <class F>
    static void all(SceneTree& t, F&& f) {
        Node* root = t.root();
        Node* ov = t.overlay();
        // The root is visited without a visibility test, and its children start from alpha 1 and z
        // 0 whatever it is.
        f(root, 1.0, 0, false);
        for (size_t i = 0; i < root->children().size(); ++i) {
            Node* c = root->children()[i].get();
            // The overlay is held back until its siblings are done, since callers read the
            // visiting order as back to front.
            if (c != ov) visit(c, 1.0, 0, false, f);
        }
        if (ov) visit(ov, 1.0, 0, true, f);
    }
};

}  // namespace

// The last match wins, so the walk has no early exit: a modal dialog inside a modal menu beats the
// menu, and a modal screen in the overlay beats both.
Screen* UiHost::top_screen() const {
    Screen* top = nullptr;
    Walk::all(tree_, [&](Node* n, double, int, bool) {
        if (auto* s = dynamic_cast<Screen*>(n); s && s->takes_input && s->modal) top = s;
    });
    return top;
}

bool UiHost::route(const InputEvent& e) {
    // Looked up for each event, so after one event closes a screen the next goes to the screen
    // below.
    Screen* s = top_screen();
    if (!s) return false;
    s->_input(e);
    return true;
}

void UiHost::draw() {
    Canvas* c = tree_.canvas;
    if (!c) return;
    // Recording has to start before the nodes draw, as frame_begin clears what was noted so far.
    tree_.ui_input().frame_begin();
    c->begin_frame();
    struct Item {
        Node* n;
        double alpha;
        int z;
        bool overlay;
    };
    std::vector<Item> items;
    Walk::all(tree_, [&](Node* n, double a, int z, bool ov) { items.push_back({n, a, z, ov}); });

    // World pass: under the screens' windows (the overlay's over them), by z then tree order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // The layer counts before z: an overlay node with z -5 still draws over a world node with
        // z 100. The stable sort keeps tree order among equals.
        if (a.overlay != b.overlay) return !a.overlay;
        return a.z < b.z;
    });
    // A _draw may free nodes later in the list, so the refs are taken before the first call and
    // tested before a raw pointer is used. The ImGui pass does the same.
    std::vector<NodeRef> refs;
    refs.reserve(items.size());
    for (auto& it : items) refs.push_back(it.n->ref());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!refs[i]) continue;
        c->alpha = items[i].alpha;
        c->foreground = items[i].overlay;
        c->drawing = items[i].n;
        items[i].n->_draw();
    }
    c->drawing = nullptr;
    c->alpha = 1.0;
    c->foreground = false;

    // ImGui pass in tree order (the world pass may have changed the tree); widgets outside the
    // topmost screen are disabled.
    items.clear();
    Walk::all(tree_, [&](Node* n, double a, int z, bool ov) { items.push_back({n, a, z, ov}); });
    refs.clear();
    for (auto& it : items) refs.push_back(it.n->ref());
    modeless_last.swap(modeless_now);
    modeless_now.clear();
    // Fixed for the whole pass: a screen opened by some _gui changes which widgets are enabled in
    // the next frame. The loop only compares this pointer and does not follow it.
    Screen* top = top_screen();
    auto inside_top = [&](Node* n) {
        if (!top || modeless_owner(n)) return true;  // nothing claims the input, or a modeless screen's own
        for (Node* p = n; p; p = p->parent())
            if (p == top) return true;
        return false;
    };
    // ImGui normally fades disabled widgets; a factor of 1 keeps the screens under the top one
    // looking as usual.
    ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
    bool disabled = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!refs[i]) continue;
        Node* n = items[i].n;
        const bool want_disabled = !inside_top(n);
        // Switches only on a change, so neighbours in the same state share one disabled block. The
        // test after the loop closes a block that is still open.
        if (want_disabled != disabled) {
            if (disabled) ImGui::EndDisabled();
            else ImGui::BeginDisabled(true);
            disabled = want_disabled;
        }
        const bool faded = items[i].alpha < 1.0;
        // Pushed around this node's own _gui only. Its children carry the full product from the
        // walk, so no fade is applied twice.
        if (faded) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, float(std::max(0.0, items[i].alpha)));
        n->_gui();
        if (faded) ImGui::PopStyleVar();
    }
    if (disabled) ImGui::EndDisabled();
    ImGui::PopStyleVar();
    // Has to come before the frame_end of the input, which reads ImGui's window list as back to
    // front to find covered widgets.
    stack_windows_in_begin_order();
    c->end_frame();
    tree_.ui_input().frame_end();
}

// Display order follows the tree: every window begun this frame, whoever began it (a screen's
// own window or a popup's plain ImGui window), is brought forward in the order it was begun, so a
// node drawn later is drawn on top. ImGui's own popups and tooltips stay above them all.
void UiHost::stack_windows_in_begin_order() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Collected first and moved later, because BringWindowToDisplayFront reorders g.Windows, the
    // list being read.
    std::vector<ImGuiWindow*> plain, popups;
    for (ImGuiWindow* w : g.Windows) {
        if (w->LastFrameActive != g.FrameCount || (w->Flags & ImGuiWindowFlags_ChildWindow)) continue;
        const bool popup = (w->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) != 0;
        (popup ? popups : plain).push_back(w);
    }
    auto by_begin = [](const ImGuiWindow* a, const ImGuiWindow* b) {
        return a->BeginOrderWithinContext < b->BeginOrderWithinContext;
    };
    std::stable_sort(plain.begin(), plain.end(), by_begin);
    std::stable_sort(popups.begin(), popups.end(), by_begin);
    // Each call puts its window at the very front, so windows begun as A, B, C end with C on top.
    // The popups go second and land above them.
    for (ImGuiWindow* w : plain) ImGui::BringWindowToDisplayFront(w);
    for (ImGuiWindow* w : popups) ImGui::BringWindowToDisplayFront(w);
}

}  // namespace eng
