#pragma once
// The goods and soul artifact (hq) catalogues, and what using goods from the bag does.
// Catalogue lookups hand out deep copies that callers may change freely.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class GoodsDataBase {
public:
    using json = util::json;
    static constexpr int64_t CONTRACT_ID = 11;
    static constexpr int64_t CRYSTAL_FRAGMENT_ID = 12;
    static constexpr int64_t HQ_FRAGMENT_ID = 31;
    static constexpr int64_t BOX_BONUS_ID = 32;

    explicit GoodsDataBase(game::Game& g);
    // Reads both catalogues again (done once at start; tests point res/ elsewhere first).
    void load();

    const json& GoodsData() const { return goods_data_; }  // list, or null when the file could not be read
    const json& HqData() const { return hq_data_; }        // list, or null

    json getGoodsId(int64_t id) const;                // copy or null
    json getGoods(const std::string& name) const;     // copy or null
    json getGoodsImg(int64_t id) const;               // `img` or null
    std::vector<const json*> getGems() const;         // the records of type "宝石" themselves
    static std::optional<double> getGemsBase(int64_t gem_id);
    json getHq(const std::string& name) const;        // copy or null

    // Uses one item; `goods` is a catalogue copy with `num` = the held count.
    void useGoods(const json& goods);
    // Uses every held item of a box or a soul artifact item.
    void useGoodsAll(const json& goods);
    // Soul artifact items by their older names: one item, or every held item.
    void useSy(const json& goods) { useGoods(goods); }
    void useSy_all(const json& goods) { useGoodsAll(goods); }

    // Screens of other parts of the game that a use opens; unset hooks show nothing.
    std::function<void()> open_gem_creation;             // "宝石精华": the gem creation screen
    std::function<void(const json& hq)> show_hq;         // a new soul artifact: its popup (which refreshes the hero)
    std::function<void(const json& list)> show_rewards;  // goods records with `num`: the reward popup

    // Opens n boxes of one kind at once; returns the goods records given, with `num`.
    json open_boxes(const std::string& box_name, int64_t n);

private:
    game::Game& game_;
    json goods_data_;
    json hq_data_;
    struct Roll {
        json artifact;        // the new artifact's record, or null
        std::string name;     // the drawn artifact name ("" when fragments came straight)
        int64_t fragments = 0;
    };
    Roll roll_hq(const std::string& item_name);
    void refresh_hero();
};
