// Sound playback by name ("消除方块", "CubePressError"). Sound effects and music are switched
// separately. Every request is recorded, whether or not a device plays it, so the scenario
// runner and tests can tell what the player would have heard.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void PlaySound(const std::string& name) = 0;
    virtual void PlayMusic(const std::string& name) = 0;
    virtual void StopMusic() = 0;
};

class Audio {
  public:
    // A backend attached late (the window opens sound after its first frame) takes up the
    // music already asked for; sounds asked for before are gone.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* Backend() const { return backend_.get(); }

    void Play(const std::string& name);
    void PlayMusic(const std::string& name);
    void StopMusic();

    bool SoundOn() const { return soundOn_; }
    bool MusicOn() const { return musicOn_; }
    void SetSoundOn(bool on) { soundOn_ = on; }
    void SetMusicOn(bool on);

    // Sound names requested since the last call, in order.
    std::vector<std::string> TakePlayed();

  private:
    std::unique_ptr<AudioBackend> backend_;  // none: silent
    bool soundOn_ = true;
    bool musicOn_ = true;
    std::string music_;
    std::vector<std::string> played_;
};

}  // namespace eng
