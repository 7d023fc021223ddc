// The sound files: every sound the game asks for by name has a file the mixer reads, played
// through SDL's silent "dummy" device so the test needs no sound card.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/World.h"
#include "engine/Resources.h"
#include "engine/SdlAudio.h"

namespace {

TEST(Sound, EveryNamedSoundHasAFileTheMixerReads) {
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
    // A name without a file stays silent; playing it again is harmless.
    EXPECT_FALSE(audio->CanPlay("no such sound"));
    audio->PlaySound("no such sound");
    audio->PlaySound("no such sound");
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
