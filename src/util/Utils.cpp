/*
 * Turns indexes, ranks and amounts into labels, image paths and short texts, and loads JSON data
 * files. The amount formatters pick a unit by size and leave rounding to one_decimal_text; lookups
 * outside their range return an empty string or a default title.
 */
#include "util/Utils.h"

#include <cmath>

#include "game/Game.h"
#include "platform/Platform.h"

std::string Utils::get_select_string(int64_t index) {
    static const char* names[] = {"力量：", "体质：", "敏捷：", "精神：", "智力：",
                                  "幸运：", "锻造：", "建筑：", "耐力：", "管理："};
    return (index >= 0 && index < 10) ? names[index] : "";
}

std::string Utils::get_job_string(int64_t job) {
    static const char* names[] = {"勇者", "黑袍", "红帽", "女武神", "水元素", "剑术大师", "爆裂法师", "暗黑武士"};
    return (job >= 0 && job < 8) ? names[job] : "";
}

std::string Utils::get_equ_bg(int64_t slot) {
    if (slot < 0 || slot > 5) return "";
    return "textrue/UI/equ_" + std::to_string(slot + 1) + ".png";
}

std::string Utils::get_adv_img(double rank) {
    // Casting NaN or infinity to int64_t is undefined, so both are turned away first. Fractions
    // are dropped: 6.9 counts as 6.
    if (!std::isfinite(rank)) return "";
    const int64_t r = static_cast<int64_t>(std::trunc(rank));
    if (r >= 1 && r <= 6) return "textrue/UI/lv" + std::to_string(r) + ".png";
    // Rank 7 shares the image of 6, though get_adv_name gives it a title of its own.
    if (r == 7) return "textrue/UI/lv6.png";
    return "";
}

std::string Utils::get_adv_name(double rank) {
    static const char* names[] = {"黑铁级冒险者", "青铜级冒险者", "白银级冒险者", "黄金级冒险者",
                                  "白金级冒险者", "黑金级冒险者"};
    if (!std::isfinite(rank)) return "传说级冒险者";
    const int64_t r = static_cast<int64_t>(std::trunc(rank));
    if (r >= 1 && r <= 6) return names[r - 1];
    return "传说级冒险者";
}

std::string Utils::one_decimal_text(double v) {
    if (!std::isfinite(v)) return util::number_text(v);
    // Count in whole tenths so that 15.5 never prints as 15.500000000000002.
    const double tenths = std::floor(v / 0.1 + 0.5);
    const bool neg = tenths < 0;
    const double t = std::fabs(tenths);
    const double ip = std::floor(t / 10);
    const int frac = static_cast<int>(t - ip * 10);
    std::string s = (neg ? "-" : "") + util::number_text(ip);
    if (frac != 0) s += "." + std::to_string(frac);
    return s;
}

// 15500 gives "15.5K" and 250000000 gives "2.5亿"; amounts below 10000 keep their plain text.
std::string Utils::get_gold_string(double g) {
    if (g < 10000) return util::number_text(g);
    if (g < 1000000) return one_decimal_text(g / 1000) + "K";
    if (g < 100000000) return one_decimal_text(g / 1000000) + "M";
    return one_decimal_text(g / 100000000) + "亿";
}

std::string Utils::get_distance_string(double d) {
    if (d < 1000) return util::number_text(d) + "M";
    return one_decimal_text(d / 1000) + "KM";
}

// Minutes are truncated but hours rounded: 3599 gives "59分钟", 5400 gives "1.5小时".
std::string Utils::get_time_string(double s) {
    if (s < 60) return util::number_text(s) + "秒";
    if (s < 3600) return util::number_text(std::trunc(s / 60)) + "分钟";
    return one_decimal_text(s / 3600) + "小时";
}

// An unreadable, empty or malformed file gives the same null, so callers cannot tell them apart.
util::json Utils::FileLoad(const plat::Platform& platform, const std::string& path) {
    auto text = platform.read_text(platform.paths.res(path));
    if (!text || text->empty()) return nullptr;
    auto parsed = util::parse(*text);
    return parsed ? *parsed : util::json(nullptr);
}

// A default-constructed Utils has no game and so gets null for every path.
util::json Utils::FileLoad(const std::string& path) const {
    if (!game_) return nullptr;
    return FileLoad(game_->platform, path);
}
