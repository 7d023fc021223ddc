// The player record: every value the game remembers about the player, one typed property
// per persisted key of the PrefsStore, plus the run-time values every feature shares.
// One shared instance per World, reached through instance().
//
// Property convention: a persisted key K of type T reads as `T K() const` and is written by
// `void SetK(T)`, which also runs the key's side effects.
#pragma once

#include <cstdint>
#include <string>

namespace player {

class MyGameInfo {
public:
    static MyGameInfo& instance();

    // ---- run-time values ----
    bool isVedioing = true;  // an advert or a host screen is in front of the game

    // ---- persisted values ----
    int VideoExp() const;
    void SetVideoExp(int v);
    // Removed tiles of the first four colours, all time.
    int RemoveTile1() const;
    void SetRemoveTile1(int v);
    int RemoveTile2() const;
    void SetRemoveTile2(int v);
    int RemoveTile3() const;
    void SetRemoveTile3(int v);
    int RemoveTile4() const;
    void SetRemoveTile4(int v);
};

}  // namespace player
