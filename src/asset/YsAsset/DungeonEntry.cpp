#include "asset/YsAsset/DungeonEntry.h"

#include "asset/main/MainScene.h"

std::unique_ptr<eng::Node> make_dungeon_entry(shell::Shell& s, int entry) {
    const char* title = entry == 7 ? "剑王副本" : entry == 10 ? "火神副本" : entry == 12 ? "传奇副本" : entry == 13 ? "天使之怒" : nullptr;
    if (!title) return nullptr;
    return std::make_unique<ComingSoon>(s, "ComingSoon", title);
}
