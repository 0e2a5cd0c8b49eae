#pragma once
// The equipment generator and the pure equipment rules: growth curves, quality factors, scores,
// the auto-sell rule and the text tables. Every random draw goes through plat::Random.
//
// The generator talks to the rest of the game through EquUtils::Host: the role record, the settings
// record, the bag (identifiers, storing), the currency and the set vocabulary of the dungeon
// catalogue. The game wires it to the stores; tests give a small double.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/AttrTypes.h"
#include "util/Json.h"

namespace plat { class Random; }
namespace game { class Game; }

class EquUtils {
public:
    using json = util::json;

    struct Host {
        virtual ~Host() = default;
        virtual const json* role() = 0;      // the current role record, or nullptr
        virtual const json* settings() = 0;  // the settings record, or nullptr
        virtual int64_t new_equ_id() = 0;    // clock ms + random 0..9999, unique in the bag
        // The bag stores the body (false: refused, the bag toasts); body becomes what was stored.
        virtual bool add_equ(json& body) = 0;
        virtual void add_gold(double amount) = 0;
        virtual json tz_buff(const std::string& kind) = 0;  // a set-bonus name for a new piece, or null
        virtual void set_tz_img(json& body, const std::string& kind) = 0;
        virtual std::vector<std::string> tz_array() = 0;        // the 23 lava, sword-king, fire-god names
        virtual std::vector<std::string> angel_tz_array() = 0;  // those 23 and the 10 angel names
    };

    static constexpr std::array<const char*, 6> kSlots{"武器", "副手", "头盔", "护甲", "鞋子", "饰品"};
    static constexpr std::array<const char*, 5> kGrades{"白金级", "黑金级", "暗金级", "上神级", "天神级"};

    EquUtils(plat::Random& random, Host& host);
    // The game's generator: wired to the stores, bands read from "EquDataBase.json" and the
    // icon folders listed under res/.
    static std::unique_ptr<EquUtils> for_game(game::Game& g);

    // Level bands (the list of "EquDataBase.json"); a non-list leaves no band.
    void set_bands(const json& bands);
    const json& bands() const { return bands_; }
    // Lists the PNG files of the six icon folders under res_root, once, sorted by name.
    void load_icons(const std::filesystem::path& res_root);
    void set_icons(const std::string& slot, std::vector<std::string> paths);
    const std::vector<std::string>& icons(const std::string& slot) const;

    // ---- generator ----
    json createEqu(const std::string& name, const std::string& quality);
    json createEqu_tz(const std::string& name, const std::string& quality, int64_t gl, const json& array,
                      int64_t mode);
    json createEquFromGoods(const json& goods, int64_t level);
    // Rerolls last_equ.other_attr of a stored entry in place, keeping the locked positions.
    // False when the item's level has no band (nothing changes).
    bool change_other_attr(json& entry, const json& locked);

    const json* findAttr(double lv) const;
    // Key map of a slot after its variant roll: [[attribute key, band range key], ...].
    std::vector<std::pair<const char*, const char*>> get_type_attr(const std::string& type);
    // [slot name, icon path]; goods with a blueprint decide the slot, otherwise it is random.
    std::pair<std::string, std::string> getEquTypeAndImg(const json& goods);
    std::string get_name_qz_v2(int64_t gl);
    std::string getQuality(const json& goods);
    std::vector<std::string> get_random_tz_array(const std::vector<std::string>& pool);
    // Extra-attribute list of `count` entries from a band with the level factor bs.
    json roll_other_attr(const json& band, int64_t count, double bs);

    // ---- pure rules ----
    static double getDarkNumber(double a, double b, double n);
    static double getLvNumber(double lv);
    static double getLvNumberBs(double lv);
    static std::optional<double> getQuality2Attr(const std::string& quality);
    static int getQualitySize(const std::string& quality);  // extra attributes; 0 for an unknown quality
    static std::optional<std::string> getDarkLv(int lv);
    static int64_t getDarkLvAttr(int lv);
    static int64_t getDarkPrg(int lv, double equ_lv);
    static int64_t get_point(const json& base_attr);
    static int64_t get_point_role(const attrs::CombatAttr& a);
    static int64_t get_point_role(const json& attrs);
    static bool should_auto_sell_equ(const json& equ, const json* settings);
    static std::vector<std::string> get_equ_tz_names(const json& equ);
    static std::optional<std::string> get_equ_color(const std::string& quality);
    static std::optional<std::string> get_equ_box(const std::string& quality);
    static std::optional<std::string> get_equ_box_check(const std::string& quality);
    static std::optional<std::string> get_attr_string(const std::string& key);
    static std::optional<std::string> get_other_attr_string(const std::string& key);
    static std::optional<int> get_database_type(const std::string& type);
    static std::optional<std::string> get_ys_attr_img(const std::string& name);
    // base = the gem's attribute base of the goods catalogue; nullopt for an unknown gem.
    static std::optional<std::string> getGemsAttrInfo(int64_t id, int64_t lv, std::optional<double> base);
    // Rounds an extra-attribute value to its step (0.001 for atk_max_hp, dodge, hurt_exempt; else 0.1).
    static double round_other(const std::string& key, double v);

    static json smp_equ();
    static json smp_equ_2();

private:
    plat::Random& random_;
    Host& host_;
    std::unique_ptr<Host> owned_host_;
    json bands_ = json::array();
    std::array<std::vector<std::string>, 6> icons_;

    double role_level() const;
    json base_body(const std::string& name, const std::string& type, const std::string& img, double lv,
                   const std::string& quality, int64_t sell);
    // Base attributes of the slot's key map; extra_factor() is drawn per attribute after the value.
    template <class Extra>
    json roll_base_attr(const std::string& type, const json& band, double lv, double quality_factor,
                        Extra extra_factor);
    json store(json body, bool auto_sell);
};
