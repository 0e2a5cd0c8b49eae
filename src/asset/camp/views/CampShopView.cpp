// ImGui view of BuildShop, ShopItem, Synthesis: draws the controller's state and forwards presses.
#include "asset/camp/CampShop.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"

using namespace views;

namespace {

// Covers the target grades 6 to 9 and grade 5, which is only ever a source here. Other ids give an
// empty string, never null, so the result can go straight to ImGui.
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

void ShopItem::draw_row() {
    // All rows use the same button labels, so the row's address keeps their ImGui ids apart.
    ImGui::PushID(this);
    if (eng::Canvas* canvas = tree() ? tree()->canvas : nullptr; canvas && product_found()) {
        eng::TextureInfo t = canvas->texture(img(), {40, 40});
        if (t.tex) {
            ImGui::Image(reinterpret_cast<ImTextureID>(t.tex), ImVec2(40, 40));
            ImGui::SameLine();
        }
    }
    // The label goes through "%s" because a percent sign in a goods name would otherwise be read
    // as a format.
    ImGui::TextColored(ImVec4(1.0f, 0.9f, 0.5f, 1), "%s", label().c_str());
    views::wrapped(info());
    static const char* options[] = {"1次", "100次", kAllLabel};
    for (int o = 0; o < 3; ++o) {
        // The radio button only reports the press; press_option does the toggling, so pressing the
        // chosen option again clears it and the count falls back to 1.
        if (ImGui::RadioButton(options[o], ticked(static_cast<Option>(o)))) press_option(static_cast<Option>(o));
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
        // The negative height leaves 40 pixels below the scrolling list, so the close button stays
        // in view however many offers there are.
        ImGui::BeginChild("offers", ImVec2(0, -40));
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
            // Taken before the button because press_grade can change target() in the middle of the
            // pass. Testing target() again for the pop could leave the style stack unbalanced.
            const bool chosen = target() == t;
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.55f, 0.40f, 0.15f, 1));
            if (ImGui::Button(crystal_name(t), ImVec2(96, 30))) press_grade(t);
            if (chosen) ImGui::PopStyleColor();
            if (t < 9) ImGui::SameLine();
        }
        for (size_t i = 0; i < counts().size(); ++i) {
            const int64_t c = counts()[i];
            const bool chosen = count() == c;
            const std::string label = c == kAllCount ? std::string("全部") : std::to_string(c) + "个";
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.55f, 0.40f, 0.15f, 1));
            if (ImGui::Button(label.c_str(), ImVec2(96, 30))) press_count(c);
            if (chosen) ImGui::PopStyleColor();
            if (i + 1 < counts().size()) ImGui::SameLine();
        }
        // Target 0 means none is chosen, so the recipe line waits for a real grade; target 6 names
        // goods 5 as the source and goods 6 as the result.
        if (target() >= 6) ImGui::Text("消耗%s合成%s", crystal_name(target() - 1), crystal_name(target()));
        if (ImGui::Button("合成", ImVec2(120, 34))) press_synthesis();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(80, 34))) press_close();
    }
    end_window();
}
