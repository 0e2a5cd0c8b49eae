#include "asset/script/bag/BagScene.h"

#include <imgui.h>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace bag {

BagScene::BagScene(game::Game& g, std::function<void()> hide_menus)
    : eng::Node("bag_scene"), g_(g), hide_menus_(std::move(hide_menus)) {}

void BagScene::_ready() {
    // Loading again from the save would drop goods gained since the last write: load only once.
    if (!g_.bag->bag_data.is_object()) g_.bag->getBag();
    visible = false;
    add_to_group("bag_data");
    bind("bagDataUpdate", [this](const eng::Args&) { bagDataUpdate(); });
    const json& b = g_.bag->bag_data;
    if (b.is_object() && b.contains("item_array") && b["item_array"].is_array()) {
        max_size_ = static_cast<int>(b["item_array"].size()) + 30;
        reload();
    }
}

void BagScene::reload() {
    tiles_.assign(static_cast<size_t>(max_size_), json(nullptr));
    const json& b = g_.bag->bag_data;
    if (!b.is_object() || !b.contains("item_array") || !b["item_array"].is_array()) return;
    const json& items = b["item_array"];
    for (size_t i = 0; i < items.size() && i < tiles_.size(); ++i) {
        const json& p = items[i];
        if (!p.is_array() || p.size() < 2) continue;
        json rec = g_.goods->getGoodsId(util::whole(p[0]));
        if (!rec.is_object()) continue;
        rec["num"] = util::whole(p[1]);
        tiles_[i] = std::move(rec);
    }
}

const json* BagScene::selected_goods() const {
    if (temp_item_ < 0 || temp_item_ >= static_cast<int>(tiles_.size())) return nullptr;
    const json& t = tiles_[static_cast<size_t>(temp_item_)];
    return t.is_object() ? &t : nullptr;
}

void BagScene::press_tile(int index) {
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return;
    temp_item_ = index;
    const json* goods = selected_goods();
    if (!goods) return;
    click_id_ = util::whole(*goods, "id");
    name_ = util::str(*goods, "name");
    info_ = util::str(*goods, "info");
    // Equipment is not held as goods; such a record gets no actions here.
    buttons_ = util::str(*goods, "class") != "装备";
    const std::string n = name_;
    use_all_ = buttons_ && (util::str(*goods, "type") == "宝箱" || n == "魂器之魄" || n == "魂器之魄-圣" || n == "魂器之魄-魔");
}

void BagScene::press_use() {
    const json* goods = selected_goods();
    if (!goods) return;
    if (goods->value("is_use", false) == true) g_.goods->useGoods(json(*goods));
    else g_.toast("该道具无法使用");
}

void BagScene::press_use_all() {
    const json* goods = selected_goods();
    if (!goods) return;
    if (goods->value("is_use", false) != true) return g_.toast("该道具无法使用");
    use_all_enabled_ = false;
    g_.goods->useGoodsAll(json(*goods));
    use_all_enabled_ = true;
}

void BagScene::press_remove() {
    ++remove_count_;
    tree()->start_timer(*this, kRemoveWindow, [this] { remove_count_ = 0; });
    if (remove_count_ == 2 && g_.bag->find_in_bag(click_id_)) g_.bag->remove_bag_id(click_id_);
}

void BagScene::_on_show() {
    if (!visible) {
        if (hide_menus_) hide_menus_();
        visible = true;
        name_.clear();
        info_.clear();
        buttons_ = use_all_ = false;
    } else {
        visible = false;
    }
}

void BagScene::press_close() {
    click_id_ = 0;
    temp_item_ = -1;
    visible = false;
}

void BagScene::_gui() {
    if (!visible) return;
    const ImVec2 ds = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, ds.y * 0.15f));
    ImGui::SetNextWindowSize(ImVec2(ds.x, ds.y * 0.7f));
    const std::string id = "背包##bag" + std::to_string(reinterpret_cast<uintptr_t>(this));
    if (ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove)) {
        ImGui::BeginChild("grid", ImVec2(0, ds.y * 0.45f), true);
        for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
            const json& t = tiles_[static_cast<size_t>(i)];
            std::string label = t.is_object() ? util::str(t, "name") + "\nx" + std::to_string(util::whole(t, "num")) : " ";
            label += "##tile" + std::to_string(i);
            if (i % 6) ImGui::SameLine();
            if (ImGui::Selectable(label.c_str(), i == temp_item_, 0, ImVec2(72, 40))) press_tile(i);
        }
        ImGui::EndChild();
        ImGui::TextUnformatted(name_.c_str());
        ImGui::TextWrapped("%s", info_.c_str());
        if (buttons_) {
            if (ImGui::Button("使用")) press_use();
            if (use_all_) {
                ImGui::SameLine();
                if (ImGui::Button("全部使用") && use_all_enabled_) press_use_all();
            }
            ImGui::SameLine();
            if (ImGui::Button("丢弃")) press_remove();
        }
        if (ImGui::Button("宝石")) press_gems();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_close();
    }
    ImGui::End();
}

}  // namespace bag
