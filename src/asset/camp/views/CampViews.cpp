// ImGui views of the camp: the camp screen, the building dialogs, the shop and the synthesis.
// They draw the controllers' state and forward presses.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "asset/camp/CampBuild.h"
#include "asset/views/ViewKit.h"
#include "asset/camp/CampSence.h"
#include "asset/camp/CampShop.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "asset/views/TextWrap.h"

using namespace views;

namespace {

// Maps goods ids to display names for the synthesis window. An id outside 5 to 9 gives an empty
// string rather than null, which keeps the "%s" output below valid.
const char* crystal_name(int64_t id) {
    switch (id) {
        case 5: return "劣等晶石";
        case 6: return "中等晶石";
        case 7: return "上等晶石";
        case 8: return "完美晶石";
        case 9: return "神级晶石";
        default: return "";
    }
}
}  // namespace

void CampSence::_gui() {
    if (!visible) return;
    // Remains false when begin_popup returns false, since hovered() is asked only while the
    // window's contents are being drawn.
    bool inside = false;
    if (begin_popup(*this, "营地", ImVec2(600, 440))) {
        inside = hovered();
        if (text_visible()) views::wrapped(camp_text());
        if (create_visible()) {
            views::wrapped("建立营地后，建筑与工人会持续产出经验与材料。");
            if (ImGui::Button("创建营地（100红宝石）", ImVec2(220, 36))) press_create();
        }
        ImGui::Separator();
        // The buildings, under the cover while there is no camp.
        static const char* names[] = {"主城", "矿洞", "伐木厂", "炼铁厂", "炼金厂", "锻造工厂", "商会", "花园", ""};
        // One reading serves the dimming, the press test and dimmed_end, so the begin and end
        // calls agree for the whole grid even if a press changes the camp state.
        const bool covered = cover_visible();
        dimmed_begin(covered);
        // Subtracts the two 8 pixel gaps before dividing by three: 616 of width gives 600 / 3 =
        // 200 for each button.
        const float w = (ImGui::GetContentRegionAvail().x - 2 * 8) / 3;
        for (int i = 0; i < 9; ++i) {
            ImGui::PushID(i);
            const char* label = names[i][0] ? names[i] : "敬请期待";
            // The empty ninth name is passed on as it is; only the label is replaced. The covered
            // test is what stops presses while there is no camp.
            if (ImGui::Button(label, ImVec2(w, 52)) && !covered) press_building(names[i]);
            ImGui::PopID();
            // Columns 0 and 1 keep the line open and column 2 ends it, which lays the nine slots
            // out as three rows of three.
            if (i % 3 != 2) ImGui::SameLine();
        }
        dimmed_end(covered);
        ImGui::Spacing();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

// Draws one dialog for any building: the name, lines, cost and worker buttons are asked of the
// controller again on each pass, so a press shows its effect without the view keeping state.
void BuildDialog::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, building_name().c_str(), ImVec2(480, 380))) {
        inside = hovered();
        for (const std::string& line : lines())
            if (!line.empty()) views::wrapped(line);
        ImGui::Separator();
        ImGui::TextUnformatted(cost_text().c_str());
        if (ImGui::Button("升级", ImVec2(96, 32))) press_upgrade();
        // The two worker buttons join the upgrade button's row; without workers the row holds the
        // upgrade button alone.
        if (has_workers()) {
            ImGui::SameLine();
            if (ImGui::Button("召回工人", ImVec2(96, 32))) press_remove_worker();
            ImGui::SameLine();
            if (ImGui::Button("派遣工人", ImVec2(96, 32))) press_add_worker();
        }
        draw_extra();
        ImGui::Spacing();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

// Adds the workshop's two buttons to the dialog's window, so it relies on the caller having that
// window open.
void BuildWork::draw_extra() {
    ImGui::Spacing();
    if (ImGui::Button("晶石合成", ImVec2(120, 32))) press_synthesis();
    ImGui::SameLine();
    if (ImGui::Button("魂器兑换", ImVec2(120, 32))) press_hq_convert();
}

void ShopItem::draw_row() {
    ImGui::PushID(this);
    // The picture needs a tree, a canvas, a known product and a loaded texture. If one is missing,
    // the row is drawn without it and the text starts at the left edge.
    if (eng::Canvas* canvas = tree() ? tree()->canvas : nullptr; canvas && product_found()) {
        eng::TextureInfo t = canvas->texture(img(), {40, 40});
        if (t.tex) {
            ImGui::Image(reinterpret_cast<ImTextureID>(t.tex), ImVec2(40, 40));
            ImGui::SameLine();
        }
    }
    ImGui::TextColored(ImVec4(1.0f, 0.9f, 0.5f, 1), "%s", label().c_str());
    views::wrapped(info());
    static const char* options[] = {"1次", "100次", kAllLabel};
    for (int o = 0; o < 3; ++o) {
        // ImGui flips this local copy, not the row's own state. press_option then updates all
        // three flags, and the next pass reads them back, so ticking one box clears the others.
        bool on = ticked(static_cast<Option>(o));
        if (ImGui::Checkbox(options[o], &on)) press_option(static_cast<Option>(o));
        // Also runs after the last option, which puts the exchange button on the same line.
        ImGui::SameLine();
    }
    dimmed_begin(!product_found());
    if (ImGui::Button("兑换")) press_exchange();
    dimmed_end(!product_found());
    ImGui::Separator();
    ImGui::PopID();
}

void BuildShop::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "商会", ImVec2(540, 440))) {
        ImGui::BeginChild("offers", ImVec2(0, -40));
        // items() returns a fresh list of pointers, so the loop does not walk the node's child
        // list while a row handles a press.
        for (ShopItem* row : items()) row->draw_row();
        ImGui::EndChild();
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
}

void Synthesis::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "晶石合成", ImVec2(460, 260))) {
        ImGui::TextUnformatted("5个同级晶石合成1个高一级晶石");
        for (int64_t t = 6; t <= 9; ++t) {
            // Kept in a local so that the push and the pop of the colour match even when the press
            // between them changes the target.
            const bool chosen = target() == t;
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.55f, 0.40f, 0.15f, 1));
            if (ImGui::Button(crystal_name(t), ImVec2(96, 30))) press_grade(t);
            if (chosen) ImGui::PopStyleColor();
            if (t < 9) ImGui::SameLine();
        }
        for (size_t i = 0; i < counts().size(); ++i) {
            const int64_t c = counts()[i];
            const bool chosen = count() == c;
            // kAllCount is -1 and gets its own word; other counts show as their number.
            const std::string label = c == kAllCount ? std::string("全部") : std::to_string(c) + "个";
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.55f, 0.40f, 0.15f, 1));
            if (ImGui::Button(label.c_str(), ImVec2(96, 30))) press_count(c);
            if (chosen) ImGui::PopStyleColor();
            if (i + 1 < counts().size()) ImGui::SameLine();
        }
        if (target() >= 6) ImGui::Text("消耗%s合成%s", crystal_name(target() - 1), crystal_name(target()));
        if (ImGui::Button("合成", ImVec2(120, 34))) press_synthesis();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(80, 34))) press_close();
    }
    end_window();
}
