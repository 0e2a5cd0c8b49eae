#pragma once
// Frame sets of animated sprites, read from res/textrue/anim/<set>/anim.json:
//   {"size": [w, h], "stage": [sw, sh, x, y], "anims": {"<name>": {"frames": N, "fps": F, "loop": true|false}, ...}}
// with frame images res/textrue/anim/<set>/<name>/<i>.png. The optional stage is the frame the
// scene's sprite offset and scale were set for; the images, cut tight around the figure, sit at
// (x, y) on it, so the figure stands where the scene puts it while previews show the images alone. Each sprite keeps its own copy, so a
// per-animation speed change touches only that sprite.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

struct AnimInfo {
    std::string name;
    int frames = 1;
    double fps = 5;
    bool loop = true;
};

class SpriteFrames {
public:
    SpriteFrames() = default;
    // Reads <res_root>/textrue/anim/<set>/anim.json. A missing or malformed file gives an empty set
    // (ok() false) that still draws as a placeholder of `size`.
    static SpriteFrames load(const std::filesystem::path& res_root, const std::string& set);
    // Same from a JSON text (tests, generated sets).
    static SpriteFrames from_json(const std::string& set, const std::string& text);

    bool ok() const { return ok_; }
    const std::string& set() const { return set_; }
    Vec2 size() const { return size_; }
    void set_size(Vec2 s) { size_ = s; }
    // The stage the images sit on, and their top left corner on it (the images' own size and 0, 0
    // without one).
    Vec2 stage_size() const { return has_stage_ ? stage_size_ : size_; }
    Vec2 stage_at() const { return has_stage_ ? stage_at_ : Vec2{0, 0}; }

    bool has(const std::string& anim) const { return find(anim) != nullptr; }
    const AnimInfo* find(const std::string& anim) const;
    const std::vector<AnimInfo>& anims() const { return anims_; }
    // Adds or replaces an animation.
    void add(AnimInfo a);

    int frame_count(const std::string& anim) const;
    double fps(const std::string& anim) const;
    bool loop(const std::string& anim) const;
    void set_fps(const std::string& anim, double fps);
    void set_loop(const std::string& anim, bool loop);

    // Game path of a frame image, relative to res/: "textrue/anim/<set>/<anim>/<i>.png".
    std::string frame_path(const std::string& anim, int frame) const;

private:
    AnimInfo* find_mut(const std::string& anim);
    std::string set_;
    Vec2 size_{64, 64};
    bool has_stage_ = false;
    Vec2 stage_size_, stage_at_;
    std::vector<AnimInfo> anims_;  // in file order
    bool ok_ = false;
};

}  // namespace eng
