#pragma once
// Build constants of the game.
#include <cstdlib>
#include <string>

// The data-file password is a build setting: pass -DHEROIDLE_DATA_KEY="..." to build with the key the
// shipped game-data files were encrypted with. At run time HEROIDLE_DATA_KEY in the environment wins.
#ifndef HEROIDLE_DATA_KEY
#define HEROIDLE_DATA_KEY "heroidle-v1"
#endif

struct ConfigClass {
    // Prefix of every save-file and settings-file name.
    static constexpr const char* VERSION = "batev3";
    // Open and close animations of the base menu panel: length in seconds and starting scale.
    static constexpr double MAX_ANIMATION_SPEED = 0.3;
    static constexpr double MAX_ANIMATION_SCALE = 0.85;

    // Prefix of every hero folder in the user data folder.
    static constexpr const char* ROLE_FOLDER_PREFIX = "v1role_";

    // The data-file password of this build (never printed).
    static std::string data_key() {
        if (const char* k = std::getenv("HEROIDLE_DATA_KEY"); k && *k) return k;
        return HEROIDLE_DATA_KEY;
    }
};
