/*
 * Settles an absence of S seconds in one pass and then draws the result. showWinBox reads the
 * role, map and camp records, collects item counts in a local list, and grants experience, gold
 * and items at the end; stamina and camp ore are changed on the way. The granted items are copied
 * to items_ and the totals to the text members, which _gui only reads. Each call grants again and
 * appends to items_, so a dialog is meant for one call.
 */
#include "asset/main/OfflineEarnings.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "asset/camp/CampRates.h"
#include "asset/views/ViewKit.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using util::json;

namespace {
// NaN and infinities in a record become 0 here, so they cannot spread through the reward formulas.
double num(const json& o, const char* k) {
    double v = util::num(o, k);
    return std::isfinite(v) ? v : 0.0;
}
// Saturates: a count beyond the 64-bit range (ages away) is held at its end, not undefined.
int64_t whole(double v) {
    // Infinity gives 0 too, not the cap: the caps apply to finite values. They sit just inside the
    // int64_t range, where the cast is still defined.
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return INT64_C(9200000000000000000);
    if (v <= -9.2e18) return -INT64_C(9200000000000000000);
    return static_cast<int64_t>(std::trunc(v));
}
// Null covers both a building that is absent and one whose entry is not an object, so callers need
// one check.
const json* building(const CampDataBase& camp, const char* name) {
    const json* b = camp.findName(name);
    return b && b->is_object() ? b : nullptr;
}
// The mine's ore slot (0 gold, 1 iron, 2 fragments) as the store holds it.
double ore(const json& mine, size_t slot) {
    const json& c = mine.contains("count") ? mine["count"] : json();
    return c.is_array() && slot < c.size() && c[slot].is_number() ? c[slot].get<double>() : 0.0;
}
}  // namespace

int64_t LoginGifs::mithril_chests(plat::Random& random, int64_t chests) {
    if (chests <= kChestsDrawnOneByOne) {
        int64_t mithril = 0;
        for (int64_t i = 0; i < chests; ++i)
            if (random.randi_mod(10) < 3) ++mithril;
        return mithril;
    }
    return random.binomial(chests, 0.3);
}

void LoginGifs::showWinBox(int64_t S) {
    // Both early returns come before any grant, so nothing is paid in part.
    if (S <= 0) return;
    const json& role = g_.role->role_data();
    if (!role.is_object()) return;
    time_text_ = "本次离线时长：" + Utils::get_time_string(static_cast<double>(S));

    const double L = num(role, "role_lv");
    std::vector<std::pair<int64_t, int64_t>> goods;
    double exp = 0, gold = 0;

    // Map rewards.
    const json& map = g_.maps->map_data();
    const bool has_map = map.is_object();
    if (has_map) {
        const double I = num(map, "local_id"), V = num(map, "local_lv"), D = num(map, "local_distance");
        // The divisor 1001 - L reaches 0 at level 1001: above level 1000 the level-1000 rate holds.
        const double Lm = std::min(L, 1000.0);
        // Experience per minute. With I = 2, V = 5, D = 1000 and L = 501: 1000 / 500 * 501 = 1002,
        // so em = 10020; for S = 600 that pays 100200 plus the flat 10 per second, 106200 in all.
        const double em = I * V * std::trunc(D / (1001 - Lm) * Lm);
        exp = std::trunc(em / 60 * S + 10.0 * S);
        const double gm = I * V * std::trunc(D * 0.2);
        gold = std::trunc(gm / 60 * S + 10.0 * S);
        // Integer division counts full 30-second steps: 600 seconds at V = 5 give 20 * 5 = 100,
        // and 29 seconds give none.
        int64_t stones = (S / 30) * whole(V);
        if (stones > 0) goods.emplace_back(4, stones);
    }

    // Stamina.
    {
        // Full minutes only: 150 seconds count as 2 and restore 4.
        const int64_t m = S / 60;
        g_.role->regain_strength(2.0 * m);
    }

    // Camp.
    CampDataBase& camp = *g_.camp;
    if (camp.camp_data().is_object()) {
        // The hint about building a camp has no use once there is one.
        note_visible_ = false;
        if (const json* city = building(camp, "主城")) {
            const double C = num(*city, "lv");
            const double E = camp_rates::main_city_exp(num(*city, "count"), L, C);
            exp += std::trunc(E / 60 * S);
        }
        const json* mine = building(camp, "矿洞");
        if (mine) {
            const double M = num(*mine, "lv"), W = num(*mine, "human");
            // A flat amount that does not depend on S: level 5 gives (5 - 2) * 2 = 6.
            if (M >= 3) camp.add_ore(2, (M - 2) * 2);
            // Mining comes before smelting so that ore from this absence can be smelted too. With
            // W = 2, M = 5 and S = 100 the product 1000 splits into 300 for slot 0 and 700 for
            // slot 1.
            camp.add_ore(0, std::trunc(W * M * S * 0.3));
            camp.add_ore(1, std::trunc(W * M * S * 0.7));
        }
        auto smelt = [&](const char* name, double per_worker, size_t slot, int64_t out) {
            const json* b = building(camp, name);
            if (!b || !mine) return;
            const double W = num(*b, "human");
            if (!(W > 0)) return;
            const int64_t n = whole(camp_rates::works_rate(num(*b, "lv"), W, per_worker) * S);
            const double cnt = num(*b, "count");
            // cnt is the ore used per piece and the divisor below, so it must be above zero.
            if (n <= 0 || !(cnt > 0)) return;
            // The mine step above made both ore slots reals.
            const double held = ore(*mine, slot);
            // Output is limited by the ore held: for n = 10, cnt = 3 and 20 held, 30 would be
            // needed, so 6 are made, 18 ore are taken and 2 remain.
            int64_t made = held >= n * cnt ? n : whole(held / cnt);
            camp.take_ore(slot, made * cnt);
            if (made > 0) goods.emplace_back(out, made);
        };
        // The two works draw on different slots, so neither uses up the other's ore.
        smelt("炼铁厂", camp_rates::kIronDialogWorkers, 1, 1);
        smelt("炼金厂", camp_rates::kGoldWorkers, 0, 2);
        if (const json* mill = building(camp, "伐木厂")) {
            const double W = num(*mill, "human");
            if (W > 0) {
                int64_t n = whole(camp_rates::works_rate(num(*mill, "lv"), W, camp_rates::kMillWorkers) * S);
                if (n > 0) goods.emplace_back(3, n);
            }
        }
        if (const json* garden = building(camp, "花园")) {
            const double P = camp_rates::garden_offline_period(num(*garden, "lv"));
            // Two yields are truncated separately. With P = 300 and S = 1000 they are 3 and 200 *
            // 0.03 = 6, together 9. A sum of 0 may be pushed; the grant loop drops it.
            goods.emplace_back(53, whole(S / P) + whole((S / 5) * 0.03));
        }
    }

    // Gem essence, eternal crystals, chests, dark fragments.
    goods.emplace_back(35, whole((S / 5) * 0.05));
    if (role.contains("trans"))
        goods.emplace_back(72, whole(g_.platform.random.randf_range(S / 60 * 0.03, S / 40 * 0.02)));
    const int64_t chests = S / 200;
    // Black chests are the remainder, so both kinds always add up to one chest per full 200
    // seconds.
    const int64_t mithril = mithril_chests(g_.platform.random, chests), black = chests - mithril;
    if (black > 0) goods.emplace_back(23, black);
    if (mithril > 0) goods.emplace_back(24, mithril);
    // dark_map_max decides whether fragments are paid at all, while dark_map sets the amount.
    if (num(role, "dark_map_max") > 1) {
        const double q = std::trunc(EquUtils::getDarkNumber(0.3, 0.36, num(role, "dark_map")));
        goods.emplace_back(54, whole(S / 5.0 * q * 0.2));
    }

    // Grant.
    exp_ = exp;
    gold_ = has_map ? gold : 0;
    // The level and map values were read above, so a level gained here does not change this
    // payout.
    g_.role->addExp(exp);
    info_text_ = "  Exp +" + Utils::get_gold_string(exp) + "  ";
    if (has_map) {
        g_.role->addGold("绿宝石", gold);
        info_text_ += "绿宝石 +" + Utils::get_gold_string(gold) + "  ";
    }
    for (auto& [id, count] : goods) {
        if (count <= 0) continue;
        g_.bag->append_bag(id, count);
        json rec = g_.goods->getGoodsId(id);
        // An unknown id is still granted; its empty name is drawn as "?".
        std::string name = rec.is_object() ? rec.value("name", std::string()) : std::string();
        items_.push_back({id, count, name});
    }
    // Sent after the grants, so listeners that reread the records find the new totals.
    g_.broadcast(groups::role_data::top_label_reload);
    g_.broadcast(groups::bag_data::bagDataUpdate);
}

void LoginGifs::_gui() {
    if (!visible) return;
    // Sized to what it holds: the height its content reached last frame, or a count of its lines
    // before the first.
    const ImGuiStyle& st = ImGui::GetStyle();
    if (fit_height_ <= 0) {
        const float line = ImGui::GetTextLineHeightWithSpacing();
        // Rounds up to rows of four, each two lines high: 5 items make 2 rows.
        const float rows = float((items_.size() + 3) / 4);
        fit_height_ = 2 * st.WindowPadding.y + (3 + (note_visible_ ? 1 : 0) + 2 * rows) * line + 2 * (1 + st.ItemSpacing.y);
    }
    if (views::begin_popup(*this, "离线收益", ImVec2(460, fit_height_))) {
        if (views::close_button()) press_close();
        ImGui::TextUnformatted(time_text_.c_str());
        ImGui::TextUnformatted(info_text_.c_str());
        if (note_visible_) ImGui::TextDisabled("%s", kNote);
        ImGui::Separator();
        int col = 0;
        for (const Item& it : items_) {
            ImGui::BeginGroup();
            ImGui::Text("%s", it.name.empty() ? "?" : it.name.c_str());
            ImGui::Text("x%lld", static_cast<long long>(it.count));
            ImGui::EndGroup();
            if (++col % 4 != 0) ImGui::SameLine(0, 24);
        }
        // Closes a row that SameLine left open; otherwise the height measured below would miss it.
        if (col % 4 != 0) ImGui::NewLine();
        // The cursor already stands one item spacing past the content, so that is replaced by the
        // bottom padding.
        fit_height_ = ImGui::GetCursorPosY() - st.ItemSpacing.y + st.WindowPadding.y;
    }
    end_window();
}
