// The SDL backend of the game's sound: plays assets/Sounds/<name>.wav for a sound name
// ("消除方块", "CubePressError"), and loops music from the same folder. Open() answers null
// (and the game stays silent, without complaint) when there is no audio device.
//
// SDL's own audio does the work: each file is read once with SDL_LoadWAV and converted to the
// device's format with an SDL_AudioStream; the device's callback mixes the voices that are
// playing with SDL_MixAudioFormat. The game plays only short WAV effects, so this needs no
// mixer library (and none of the MIDI and decoder libraries one brings along).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

namespace eng {

class Resources;

class SdlAudio : public AudioBackend {
  public:
    // Starts SDL's audio on a device; null when no device can be opened.
    static std::unique_ptr<SdlAudio> Open(const Resources& resources);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlaySound(const std::string& name) override;
    void PlayMusic(const std::string& name) override;
    void StopMusic() override;
    // Whether the sound's file is there and readable (loads it for later plays).
    bool CanPlay(const std::string& name) { return Clip(name) != nullptr; }
    // Voices sounding now (music included).
    int Playing() const;
    // Mixes the next `bytes` of what is playing into `stream`, as the device does on its own
    // thread; tests call it to hear what would play.
    void MixNow(uint8_t* stream, int bytes);

    // Tiles clear in quick succession: enough voices that one sound does not cut another;
    // past that, a new sound is skipped.
    static constexpr int kVoices = 16;

  private:
    // A sound in the device's format (16-bit samples, the device's channels and rate).
    using Samples = std::vector<int16_t>;
    struct Voice {
        std::shared_ptr<const Samples> clip;
        size_t at = 0;  // next sample
        bool loop = false;
    };
    explicit SdlAudio(const Resources& resources);
    std::shared_ptr<const Samples> Clip(const std::string& name);
    std::shared_ptr<const Samples> Load(const std::string& file, std::string* error) const;
    std::string FileOf(const std::string& name);
    void Start(std::shared_ptr<const Samples> clip, bool loop);
    static void Mix(void* self, uint8_t* stream, int bytes);

    const Resources& resources_;
    uint32_t device_ = 0;
    int channels_ = 2, rate_ = 44100;
    std::unordered_map<std::string, std::shared_ptr<const Samples>> clips_;  // null: unreadable
    std::set<std::string> missing_;
    // Touched by the device's thread: only under SDL_LockAudioDevice.
    std::vector<Voice> voices_;
    bool paused_ = true;
};

}  // namespace eng
