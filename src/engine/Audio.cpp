/*
 * Plays one music track and any number of cached sound effects through functions fetched from
 * SDL2_mixer at run time. open() loads the library and the device and sets open_; the other
 * methods call the mixer only behind that flag or for chunks that exist only while it is set, so
 * they need no null test on mixer(). music_path_ is the track wanted and loaded_music_ the one
 * last loaded; start_music() brings them together, which lets a request made while closed or
 * switched off take effect later.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {

// SDL2_mixer is loaded when sound is first opened rather than with the program: it and the decoders
// and sound servers' clients it links cost a launch about as much as SDL itself.
struct Mixer {
    // decltype takes the signature from the header without evaluating the name, so no link-time
    // reference to the library arises.
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_VolumeChunk) VolumeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

// Null when the library or one of its functions is missing: the game then runs silent.
const Mixer* mixer() {
    // Runs once per process, so a failed load is remembered and not tried again. The library is
    // not closed, which keeps the pointers valid.
    static const Mixer* loaded = []() -> const Mixer* {
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Mixer m;
        bool all = true;
        auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            // One missing function makes the whole table unusable, so callers never have to test
            // single pointers.
            all = all && fn;
        };
        take(m.OpenAudio, "Mix_OpenAudio");
        take(m.CloseAudio, "Mix_CloseAudio");
        take(m.Init, "Mix_Init");
        take(m.Quit, "Mix_Quit");
        take(m.AllocateChannels, "Mix_AllocateChannels");
        take(m.HaltMusic, "Mix_HaltMusic");
        take(m.HaltChannel, "Mix_HaltChannel");
        take(m.FreeMusic, "Mix_FreeMusic");
        take(m.FreeChunk, "Mix_FreeChunk");
        take(m.PlayingMusic, "Mix_PlayingMusic");
        take(m.LoadMUS, "Mix_LoadMUS");
        take(m.PlayMusic, "Mix_PlayMusic");
        take(m.LoadWAV, "Mix_LoadWAV");
        take(m.VolumeChunk, "Mix_VolumeChunk");
        take(m.PlayChannel, "Mix_PlayChannel");
        take(m.VolumeMusic, "Mix_VolumeMusic");
        return all ? &m : nullptr;
    }();
    return loaded;
}

}  // namespace

Audio::~Audio() { close(); }

bool Audio::open(const std::filesystem::path& res_root) {
    res_root_ = res_root;
    if (open_) return true;
    const Mixer* mix = mixer();
    if (!mix) return false;
    auto try_open = [mix] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // SDL counts subsystem initialisations. Undoing this one lets the second attempt
            // initialise afresh and pick up the driver named in the environment.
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
    mixer()->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Up to 16 effects sound at once; with all channels busy a further one is dropped.
    mixer()->AllocateChannels(16);
    open_ = true;
    // Starts music that was asked for before the device was open.
    if (enabled_ && !music_path_.empty()) start_music();
    return true;
}

void Audio::close() {
    if (!open_) return;
    // Playback stops first, then music and chunks are freed, and the device closes last, since
    // they belong to the open mixer. music_path_ is kept, so a later open() takes the track up
    // again.
    mixer()->HaltMusic();
    mixer()->HaltChannel(-1);
    if (music_) mixer()->FreeMusic(music_);
    music_ = nullptr;
    loaded_music_.clear();
    for (auto& [k, c] : chunks_)
        if (c) mixer()->FreeChunk(c);
    chunks_.clear();
    mixer()->CloseAudio();
    mixer()->Quit();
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
        mixer()->HaltMusic();
        mixer()->HaltChannel(-1);
    }
}

void Audio::play_music(const std::string& path, bool loop) {
    // Asking for the track that is already playing does not restart it, but a change of loop mode
    // does.
    if (path == music_path_ && loop == music_loop_ && open_ && mixer()->PlayingMusic()) return;
    music_path_ = path;
    music_loop_ = loop;
    // The path is recorded before this test, so set_enabled(true) can start the track later.
    if (!enabled_) return;
    if (on_play) on_play("music", path);
    start_music();
}

void Audio::start_music() {
    if (!open_) return;
    if (loaded_music_ != music_path_) {
        if (music_) mixer()->FreeMusic(music_);
        music_ = mixer()->LoadMUS((res_root_ / music_path_).string().c_str());
        // Recorded even when loading failed, so a missing file is not tried again until another
        // path is asked for or the device is reopened.
        loaded_music_ = music_path_;
    }
    // -1 repeats without end and 1 plays the track once.
    if (music_) mixer()->PlayMusic(music_, music_loop_ ? -1 : 1);
}

void Audio::stop_music() {
    // Forgetting the path keeps set_enabled() from resuming the track; the loaded music stays for
    // a repeated request.
    music_path_.clear();
    if (open_) mixer()->HaltMusic();
}

void Audio::play_sound(const std::string& path) {
    if (!enabled_) return;
    // Reported before the test for an open device, so requests are seen on a silent machine too.
    if (on_play) on_play("sound", path);
    if (!open_) return;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* c = mixer()->LoadWAV((res_root_ / path).string().c_str());
        // Volume belongs to the chunk, so one loaded after set_sound_volume() has to be given the
        // current level: 0.5 becomes 64 of 128.
        if (c) mixer()->VolumeChunk(c, int(sound_volume_ * MIX_MAX_VOLUME));
        it = chunks_.emplace(path, c).first;
    }
    // -1 takes the first free channel, and 0 means no repeats.
    if (it->second) mixer()->PlayChannel(-1, it->second, 0);
}

void Audio::set_music_volume(double v) {
    if (open_) mixer()->VolumeMusic(int(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void Audio::set_sound_volume(double v) {
    sound_volume_ = std::clamp(v, 0.0, 1.0);
    for (auto& [k, c] : chunks_)
        if (c) mixer()->VolumeChunk(c, int(sound_volume_ * MIX_MAX_VOLUME));
}

}  // namespace eng
