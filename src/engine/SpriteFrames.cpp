/*
 * Turns the JSON description of a sprite set into a list of animations and answers lookups by name
 * with a linear search. load reads the file and passes its text to from_json, which takes a field
 * only when it has the expected type and otherwise keeps the default. Unknown names give null,
 * zero or false, and the setters ignore them.
 */
#include "engine/SpriteFrames.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonRead.h"

namespace eng {

SpriteFrames SpriteFrames::load(const std::filesystem::path& res_root, const std::string& set) {
    // The folder names are spelt the same way in frame_path; the two have to change together.
    std::ifstream in(res_root / "textrue" / "anim" / set / "anim.json", std::ios::binary);
    if (!in) {
        SpriteFrames f;
        f.set_ = set;
        return f;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return from_json(set, ss.str());
}

// ok_ is set only at the end, once "anims" has proved to be an object, even an empty one. An
// earlier return may still carry the size and stage read so far.
SpriteFrames SpriteFrames::from_json(const std::string& set, const std::string& text) {
    SpriteFrames f;
    f.set_ = set;
    auto parsed = read_json(text);
    if (!parsed || !parsed->is_object()) return f;
    const auto& j = *parsed;
    if (auto s = j.find("size"); s != j.end() && s->is_array() && s->size() == 2 && (*s)[0].is_number() &&
                                 (*s)[1].is_number()) {
        f.size_ = {(*s)[0].get<double>(), (*s)[1].get<double>()};
    }
    if (auto s = j.find("stage"); s != j.end() && s->is_array() && s->size() == 4 &&
                                  std::all_of(s->begin(), s->end(), [](const auto& v) { return v.is_number(); })) {
        const Vec2 size{(*s)[0].get<double>(), (*s)[1].get<double>()};
        // [200, 300, 20, 40] gives a stage of 200 by 300 with the images at (20, 40). A zero or
        // negative side leaves the set without a stage.
        if (size.x > 0 && size.y > 0) {
            f.has_stage_ = true;
            f.stage_size_ = size;
            f.stage_at_ = {(*s)[2].get<double>(), (*s)[3].get<double>()};
        }
    }
    auto anims = j.find("anims");
    if (anims == j.end() || !anims->is_object()) return f;
    for (auto it = anims->begin(); it != anims->end(); ++it) {
        // One malformed entry is skipped and the others still load.
        if (!it.value().is_object()) continue;
        const auto& a = it.value();
        AnimInfo info;
        info.name = it.key();
        // A count of 0 or -3 becomes 1, and 2.7 is cut to 2.
        if (auto v = a.find("frames"); v != a.end() && v->is_number()) info.frames = std::max(1, v->get<int>());
        if (auto v = a.find("fps"); v != a.end() && v->is_number()) info.fps = std::max(0.0, v->get<double>());
        if (auto v = a.find("loop"); v != a.end() && v->is_boolean()) info.loop = v->get<bool>();
        f.anims_.push_back(std::move(info));
    }
    f.ok_ = true;
    return f;
}

// The pointer leads into anims_, so a later add, which may grow the vector, can leave it dangling.
const AnimInfo* SpriteFrames::find(const std::string& anim) const {
    for (auto& a : anims_)
        if (a.name == anim) return &a;
    return nullptr;
}

AnimInfo* SpriteFrames::find_mut(const std::string& anim) {
    for (auto& a : anims_)
        if (a.name == anim) return &a;
    return nullptr;
}

// A replaced animation keeps its place in the list; a new name goes to the end.
void SpriteFrames::add(AnimInfo a) {
    if (AnimInfo* e = find_mut(a.name)) *e = std::move(a);
    else anims_.push_back(std::move(a));
}

int SpriteFrames::frame_count(const std::string& anim) const {
    const AnimInfo* a = find(anim);
    return a ? a->frames : 0;
}

double SpriteFrames::fps(const std::string& anim) const {
    const AnimInfo* a = find(anim);
    return a ? a->fps : 0.0;
}

bool SpriteFrames::loop(const std::string& anim) const {
    const AnimInfo* a = find(anim);
    return a ? a->loop : false;
}

void SpriteFrames::set_fps(const std::string& anim, double fps) {
    if (AnimInfo* a = find_mut(anim)) a->fps = std::max(0.0, fps);
}

void SpriteFrames::set_loop(const std::string& anim, bool loop) {
    if (AnimInfo* a = find_mut(anim)) a->loop = loop;
}

// Builds the name without checking that the frame exists: set "hero", "walk" and 3 give
// "textrue/anim/hero/walk/3.png".
std::string SpriteFrames::frame_path(const std::string& anim, int frame) const {
    return "textrue/anim/" + set_ + "/" + anim + "/" + std::to_string(frame) + ".png";
}

}  // namespace eng
