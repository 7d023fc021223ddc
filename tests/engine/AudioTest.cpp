// A sound backend attached after the game has started (the window opens sound after its
// first frame) takes up the music already asked for, unless the player switched music off.
#include <gtest/gtest.h>

#include "engine/Audio.h"

namespace {
struct Heard : eng::AudioBackend {
    std::vector<std::string>* log;
    explicit Heard(std::vector<std::string>* l) : log(l) {}
    void PlaySound(const std::string& name) override { log->push_back("sound " + name); }
    void PlayMusic(const std::string& name) override { log->push_back("music " + name); }
    void StopMusic() override { log->push_back("stop"); }
};
}  // namespace

TEST(Audio, ALateBackendPlaysTheMusicAskedForButNotTheSoundsAlreadyGone) {
    struct Case {
        const char* what;
        bool musicOn;
        bool stopped;
        std::vector<std::string> heard;
    } cases[] = {
        {"music on", true, false, {"music theme", "sound tap"}},
        {"music switched off", false, false, {"sound tap"}},
        {"music stopped before", true, true, {"sound tap"}},
    };
    for (auto& c : cases) {
        eng::Audio audio;
        audio.SetMusicOn(c.musicOn);
        audio.PlayMusic("theme");
        audio.Play("early");
        if (c.stopped) audio.StopMusic();
        std::vector<std::string> heard;
        audio.SetBackend(std::make_unique<Heard>(&heard));
        audio.Play("tap");
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_EQ(audio.TakePlayed(), (std::vector<std::string>{"early", "tap"})) << c.what;
    }
}
