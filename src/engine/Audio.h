#pragma once
// Music and sound effects through SDL2_mixer, with one global switch. Until open() finds a device
// (headless, tests, a machine without sound) every call is accepted and plays nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class Audio {
public:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the output device; falls back to SDL's dummy driver when there is no sound device.
    // False when even that fails (the game then runs silent).
    bool open(const std::filesystem::path& res_root);
    void close();
    bool is_open() const { return open_; }

    // The global switch (the settings' sound flag). Off stops the music and drops new sounds;
    // on again resumes the music last asked for.
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }

    // Game paths under res/, e.g. "asset/audio/bgm.ogg". A missing file is silently skipped.
    void play_music(const std::string& path, bool loop = true);
    void stop_music();
    const std::string& music() const { return music_path_; }  // last asked for, "" when stopped
    void play_sound(const std::string& path);
    void set_music_volume(double v);  // 0..1
    void set_sound_volume(double v);  // 0..1

    // Every request that the switch let through (kind "music" or "sound", path); for the headless log.
    std::function<void(const std::string& kind, const std::string& path)> on_play;

private:
    void start_music();
    bool open_ = false;
    bool enabled_ = true;
    bool music_loop_ = true;
    double sound_volume_ = 1.0;
    std::filesystem::path res_root_;
    std::string music_path_;
    Mix_Music* music_ = nullptr;
    std::string loaded_music_;
    std::map<std::string, Mix_Chunk*> chunks_;  // a null entry marks a missing file
};

}  // namespace eng
