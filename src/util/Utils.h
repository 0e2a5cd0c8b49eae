#pragma once
// Shared enums, constants, label and number-to-text helpers, and the reader of game-data files.
// Constants and enums are read through the class name; the helpers hold no state, so a
// throw-away instance (or the static form) serves.
#include <cstdint>
#include <string>

#include "util/AtkUtils.h"
#include "util/Json.h"

namespace game { class Game; }
namespace plat { struct Platform; }

class Utils {
public:
    Utils() = default;
    explicit Utils(game::Game& g) : game_(&g) {}

    // The hero's walk and battle state, held in RoleDataBase::role_status["walk_status"].
    enum RoleWalkStatus : int { WALK = 0, IDLE = 1, ATK = 2, DIE = 3, WAIT_ATK = 4, FB = 5 };
    // Which world the hero walks in.
    enum WorldMode : int { NOR = 0, YS = 1, DARK = 2 };

    // Damage constants (K5 and K6 enter no formula).
    static constexpr double K1 = AtkUtils::K1, K2 = AtkUtils::K2, K3 = AtkUtils::K3, K4 = AtkUtils::K4;
    static constexpr double K5 = 50, K6 = 13500;

    // Base points to combat attributes.
    static constexpr double ATTR_POWER_ATK = 3.0;
    static constexpr double ATTR_POWER_HP = 6.0;
    static constexpr double ATTR_STR_HP = 15.0;
    static constexpr double ATTR_STR_DEF = 3.0;
    static constexpr double ATTR_AGI_SPEED = 3.0;
    static constexpr double ATTR_AGI_CRIT = 3.0;
    static constexpr double ATTR_SPI_MAG = 2.0;
    static constexpr double ATTR_SPI_UNCRIT = 1.0;
    static constexpr double ATTR_SPI_MAG_SUPER = 1.0;
    static constexpr double ATTR_INTE_MAG_SUPER = 3.0;
    static constexpr double ATTR_INTE_ATK = 1.0;

    // Gem base values: a gem of level n adds base x 2^(n-1).
    static constexpr int64_t GEMS_ATK = 60;
    static constexpr int64_t GEMS_HP = 220;
    static constexpr int64_t GEMS_MTK = 60;
    static constexpr int64_t GEMS_DEF = 120;
    static constexpr int64_t GEMS_SPEED = 22;
    static constexpr double GEMS_CH = 0.2;
    static constexpr double GEMS_AH = 0.2;
    static constexpr double GEMS_AP = 0.1;
    static constexpr double GEMS_MP = 0.1;
    static constexpr int64_t GEMS_POW = 8;
    static constexpr int64_t GEMS_AGI = 8;
    static constexpr int64_t GEMS_INTE = 8;
    static constexpr int64_t GEMS_STR = 8;
    static constexpr int64_t GEMS_SPI = 8;
    static constexpr double GEMS_EM = 0.05;

    // Separator between a map name and its level, and a skill title and its name.
    static constexpr const char* DOT = "▪";

    // Labels.
    static std::string get_select_string(int64_t index);   // "力量：" .. "管理：", "" outside 0..9
    static std::string get_job_string(int64_t job);        // "勇者" .. "暗黑武士", "" outside 0..7
    static std::string get_equ_bg(int64_t slot);           // "textrue/UI/equ_1.png" .. equ_6
    static std::string get_adv_img(double rank);           // "" when no image
    static std::string get_adv_name(double rank);

    // Number to text.
    static std::string get_gold_string(double amount);
    static std::string get_distance_string(double distance);
    static std::string get_time_string(double seconds);
    // One decimal, halves up, shortest form ("12", "15.5").
    static std::string one_decimal_text(double v);

    // Damage and attack rate. The hero side (level, pierce, defence, speed, job) comes from the
    // battle copies and the role record; see AtkUtils for the arithmetic.
    static int64_t get_player_hurt(double atk, const util::json& moster, double atk_def, double role_lv) {
        return AtkUtils::player_hurt(atk, moster, atk_def, role_lv);
    }
    static int64_t get_player_hurt_def(double atk, const util::json& moster, double num, double atk_def,
                                       double role_lv) {
        return AtkUtils::player_hurt_def(atk, moster, num, atk_def, role_lv);
    }
    static int64_t get_moster_hurt(const util::json& moster, double hero_def) {
        return AtkUtils::moster_hurt(moster, hero_def);
    }
    static double get_role_atk_speed(double speed, int64_t job) { return AtkUtils::role_atk_speed(speed, job); }

    // A game-data JSON file ("database/SkillData.json", under res/): plain on the desktop build,
    // encrypted on the phone build. null when it cannot be read or parsed; reports nothing.
    util::json FileLoad(const std::string& path) const;
    static util::json FileLoad(const plat::Platform& platform, const std::string& path);

private:
    game::Game* game_ = nullptr;
};
