#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

namespace eng {

Audio::~Audio() { close(); }

bool Audio::open(const std::filesystem::path& res_root) {
    res_root_ = res_root;
    if (open_) return true;
    auto try_open = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    bool ok = try_open();
    if (!ok) {
        // No sound device (a server, Xvfb): the dummy driver keeps the mixer working silently.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = try_open();
    }
    if (!ok) return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(16);
    open_ = true;
    if (enabled_ && !music_path_.empty()) start_music();
    return true;
}

void Audio::close() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    loaded_music_.clear();
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void Audio::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!open_) return;
    if (on) {
        if (!music_path_.empty()) start_music();
    } else {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
}

void Audio::play_music(const std::string& path, bool loop) {
    if (path == music_path_ && loop == music_loop_ && open_ && Mix_PlayingMusic()) return;
    music_path_ = path;
    music_loop_ = loop;
    if (!enabled_) return;
    if (on_play) on_play("music", path);
    start_music();
}

void Audio::start_music() {
    if (!open_) return;
    if (loaded_music_ != music_path_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS((res_root_ / music_path_).string().c_str());
        loaded_music_ = music_path_;
    }
    if (music_) Mix_PlayMusic(music_, music_loop_ ? -1 : 1);
}

void Audio::stop_music() {
    music_path_.clear();
    if (open_) Mix_HaltMusic();
}

void Audio::play_sound(const std::string& path) {
    if (!enabled_) return;
    if (on_play) on_play("sound", path);
    if (!open_) return;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* c = Mix_LoadWAV((res_root_ / path).string().c_str());
        if (c) Mix_VolumeChunk(c, int(sound_volume_ * MIX_MAX_VOLUME));
        it = chunks_.emplace(path, c).first;
    }
    if (it->second) Mix_PlayChannel(-1, it->second, 0);
}

void Audio::set_music_volume(double v) {
    if (open_) Mix_VolumeMusic(int(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void Audio::set_sound_volume(double v) {
    sound_volume_ = std::clamp(v, 0.0, 1.0);
    for (auto& [k, c] : chunks_)
        if (c) Mix_VolumeChunk(c, int(sound_volume_ * MIX_MAX_VOLUME));
}

}  // namespace eng
