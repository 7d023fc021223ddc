// The sound files: every sound the game asks for by name has a file SDL reads, played through
// SDL's silent "dummy" device so the test needs no sound card.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/World.h"
#include "engine/Resources.h"
#include "engine/SdlAudio.h"

namespace {

TEST(Sound, EveryNamedSoundHasAFileSdlReads) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Resources resources(core::DefaultAssetsDir());
    auto audio = eng::SdlAudio::Open(resources);
    ASSERT_NE(audio, nullptr) << SDL_GetError();
    for (const char* name :
         {"消除方块", "CubePress", "CubePressError", "Ball", "Stone", "More", "Win",
          "恭喜过关(完美过关)文字出来时的音效", "非常酷文字音效", "过关第1颗星星", "过关第2颗星星",
          "过关第3颗星星", "过关红包出现音效", "红包一级界面音效", "红包二级界面音效",
          "10连抽翻牌子时牌子的音效", "功能弹窗开启音效", "功能弹窗关闭音效"}) {
        EXPECT_TRUE(audio->CanPlay(name)) << name;
        audio->PlaySound(name);
    }
    // Many at once: the voices are bounded, the rest skipped.
    EXPECT_GT(audio->Playing(), 0);
    EXPECT_LE(audio->Playing(), eng::SdlAudio::kVoices);
    // A name without a file stays silent; playing it again is harmless.
    EXPECT_FALSE(audio->CanPlay("no such sound"));
    audio->PlaySound("no such sound");
    audio->PlaySound("no such sound");
    // Music loops until stopped.
    audio->PlayMusic("Win");
    audio->StopMusic();
    audio->PlayMusic("no such sound");
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

// What the mixer hands the device: the sound's samples while it plays, silence once it ended;
// music starts over at its end until it is stopped.
TEST(Sound, MixesPlayingVoicesUntilTheyEnd) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Resources resources(core::DefaultAssetsDir());
    auto audio = eng::SdlAudio::Open(resources);
    ASSERT_NE(audio, nullptr) << SDL_GetError();
    std::vector<int16_t> buffer(4096);
    auto loudest = [&] {
        audio->MixNow(reinterpret_cast<uint8_t*>(buffer.data()), int(buffer.size() * sizeof(int16_t)));
        int peak = 0;
        for (int16_t v : buffer) peak = std::max(peak, std::abs(int(v)));
        return peak;
    };
    EXPECT_EQ(loudest(), 0) << "silence before any sound";
    audio->PlaySound("消除方块");
    EXPECT_GT(loudest(), 500) << "the sound is heard";
    for (int i = 0; i < 200 && audio->Playing() > 0; ++i) loudest();  // 4.6 s at 44.1 kHz stereo
    EXPECT_EQ(audio->Playing(), 0) << "a sound ends";
    EXPECT_EQ(loudest(), 0);
    audio->PlayMusic("CubePress");
    for (int i = 0; i < 40; ++i) loudest();  // far longer than the clip
    EXPECT_EQ(audio->Playing(), 1) << "music loops";
    audio->StopMusic();
    EXPECT_EQ(audio->Playing(), 0);
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
