#pragma once
// Production rates of the camp's buildings, shared by the camp screen's timers, the building
// dialogs and the offline earnings so that the three never drift apart.
#include <algorithm>

namespace camp_rates {

// Main-city experience of one production step (and of one minute away): count * L^2 * C * (L / 250)
// + 1000, with L the hero's level and C the main city's level.
inline double main_city_exp(double count, double hero_lv, double city_lv) {
    return count * hero_lv * hero_lv * city_lv * (hero_lv / 250) + 1000;
}

// Units a second of the works: (level + workers / per_worker) / 60.
inline double works_rate(double lv, double workers, double per_worker) { return (lv + workers / per_worker) / 60; }
// Workers are worth less in the step's smelting than in the iron smelter's dialog and offline.
constexpr double kSmelterStepWorkers = 20;  // both smelters, one production step
constexpr double kIronDialogWorkers = 16;   // iron smelter dialog and offline earnings
constexpr double kGoldWorkers = 20;
constexpr double kMillWorkers = 12;

// Seconds of virtual time between two production steps. The main city's dialog states its
// experience per minute and the works theirs per 60 seconds, as the offline earnings count them.
constexpr double kProductionSeconds = 60;

// The garden timer of the camp screen: one insight stone every 60 - 4 * level seconds.
// A level past the garden's ten (a damaged record) would make a period of 0 or less: one second.
inline double garden_timer_period(double lv) { return std::max(1.0, 60 - 4 * lv); }
// The garden's stated rate, which the offline earnings pay: one stone every 170 - level^2 seconds.
inline double garden_offline_period(double lv) { return std::max(1.0, 170 - lv * lv); }

}  // namespace camp_rates
