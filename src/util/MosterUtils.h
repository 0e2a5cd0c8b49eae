#pragma once
// Turns a monster catalogue entry into the record of one encounter: level, tier and type draws,
// attribute and reward scaling by world and difficulty mode, and the drop roll.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plat { class Random; }

class MosterUtils {
public:
    using json = nlohmann::ordered_json;

    // What the builders read of the world; the battlefield's BattleEnv provides it.
    class Env {
    public:
        virtual ~Env() = default;
        virtual plat::Random& random() = 0;
        virtual const json& role() = 0;  // role_data of RoleDataBase
        virtual const json& map() = 0;   // map_data of MapDataBase
        virtual std::optional<json> find_moster(const std::string& name) = 0;  // deep copy
        virtual double luck() = 0;        // role_attr[5]
        virtual double role_power() = 0;  // role_pwoer
    };

    explicit MosterUtils(Env& env) : env_(env) {}

    // Builders; the catalogue copy is completed in place.
    void createMoster(json& m);
    void createDarkMoster(json& m);
    void createCardMoster(json& m);
    void create_sy_Moster(json& m);
    void create_wh_Moster(json& m, double level);
    json create_fb_Moster(const json& fb, bool is_boss);
    json create_soul_trial_moster(double layer);  // null when the catalogue has no base entry

    // Shared steps.
    std::string getMosterQuality(double lv);
    void getMosterType(json& m);
    void setGoods(json& m);
    int getGoodsSize(const json& m) const;
    int64_t getGoodsName(const json& m);
    int64_t getGoodsNum(const json& m, int64_t id);

    // The shared growth curve: n^b / n^a + ((10 / a) * n)^a, 0 for n = 0.
    static double G(double a, double b, double n);
    // Difficulty mode of the hero (1 when the record has none).
    double mode() const;

    static constexpr std::array<int64_t, 5> goods_1{1, 2, 3, 4, -1};
    static constexpr std::array<int64_t, 4> gem_1{5, 6, 7, 8};

private:
    int64_t uniform(int64_t lo, int64_t hi);  // whole number in [lo, hi]
    void dark_other_attr(json& m, double L);
    Env& env_;
};
