// The shipped placeholder art tells things apart: every monster, goods item and talent the game data
// names has a picture of its own, compared pixel by pixel after decoding the PNG files.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "util/Json.h"

namespace fs = std::filesystem;
using util::json;

namespace {

const fs::path kRes = fs::path(buildpaths::source_dir()) / "res";

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Image decode(const std::string& rel) {
    Image img;
    SDL_Surface* s = IMG_Load((kRes / rel).string().c_str());
    if (!s) return img;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return img;
    img.w = c->w;
    img.h = c->h;
    img.rgba.resize(size_t(c->w) * c->h * 4);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch, size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return img;
}

// The share of a 32 x 32 grid where the two pictures, laid over the same grey, differ plainly in
// colour: 0 for the same picture, near 1 for unrelated ones. Sizes may differ.
double difference(const Image& a, const Image& b) {
    const int N = 32;
    auto at = [](const Image& m, int gx, int gy, int ch) {
        int x = gx * m.w / N, y = gy * m.h / N;
        const uint8_t* p = &m.rgba[(size_t(y) * m.w + x) * 4];
        return p[ch] * p[3] / 255.0 + 128.0 * (255 - p[3]) / 255.0;
    };
    int differ = 0;
    for (int gy = 0; gy < N; ++gy)
        for (int gx = 0; gx < N; ++gx) {
            double d = 0;
            for (int ch = 0; ch < 3; ++ch) d += std::abs(at(a, gx, gy, ch) - at(b, gx, gy, ch));
            if (d > 60) ++differ;
        }
    return double(differ) / (N * N);
}

json read(const std::string& rel) {
    std::ifstream f(kRes / rel);
    std::stringstream ss;
    ss << f.rdbuf();
    return util::parse(ss.str()).value_or(json());
}

struct Named {
    std::string name, img;
};

// Every pair must differ on at least `min_share` of the grid; names the pairs that do not.
void expect_all_distinct(const std::vector<Named>& items, double min_share) {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    std::vector<Image> imgs;
    for (const auto& it : items) {
        imgs.push_back(decode(it.img));
        ASSERT_GT(imgs.back().w, 0) << it.name << ": " << it.img << " does not decode";
    }
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            double d = difference(imgs[i], imgs[j]);
            EXPECT_GE(d, min_share) << items[i].name << " (" << items[i].img << ") and " << items[j].name << " ("
                                    << items[j].img << ") look alike";
        }
    IMG_Quit();
}

// The first idle frame of a monster record's sprite set.
std::string monster_frame(const json& m) { return "textrue/anim/moster_" + util::str(m, "anim") + "/idle/0.png"; }

std::vector<json> monster_records() {
    std::vector<json> out;
    for (const char* f : {"database/mosterData.json", "database/WorldBossData.json", "database/Wh.json"})
        for (const auto& m : read(f)) out.push_back(m);
    return out;
}

}  // namespace

TEST(DistinctArt, EveryMonsterHasAPictureOfItsOwn) {
    std::vector<Named> items;
    for (const auto& m : monster_records()) items.push_back({util::str(m, "name"), monster_frame(m)});
    ASSERT_GE(items.size(), 30u);
    expect_all_distinct(items, 0.08);
}

TEST(DistinctArt, EveryGoodsItemHasAnIconOfItsOwn) {
    std::vector<Named> items;
    for (const auto& g : read("database/GoodsDataBase.json")) items.push_back({util::str(g, "name"), util::str(g, "img")});
    ASSERT_GE(items.size(), 60u);
    expect_all_distinct(items, 0.08);
}

TEST(DistinctArt, EveryTalentHasAnIconOfItsOwn) {
    std::vector<Named> items;
    for (const auto& list : read("database/Talent.json"))
        for (const auto& t : list) items.push_back({util::str(t, "name"), util::str(t, "img")});
    ASSERT_EQ(items.size(), 31u);
    expect_all_distinct(items, 0.08);
}

// Lords and bosses are drawn larger on the battlefield than the common monsters they lead.
TEST(DistinctArt, LordsStandTallerThanCommonMonsters) {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    double tallest_common = 0, shortest_lord = 1e9;
    std::string common, lord;
    for (const auto& m : monster_records()) {
        Image img = decode(monster_frame(m));
        ASSERT_GT(img.h, 0) << util::str(m, "name");
        double on_screen = img.h * util::num(m["node"], "size");
        std::string q = util::str(m, "quality");
        if (q == "普通级" && on_screen > tallest_common) tallest_common = on_screen, common = util::str(m, "name");
        if ((q == "领主级" || q == "BOSS级") && on_screen < shortest_lord) shortest_lord = on_screen, lord = util::str(m, "name");
    }
    EXPECT_GT(shortest_lord, tallest_common) << lord << " is no taller than " << common;
    IMG_Quit();
}
