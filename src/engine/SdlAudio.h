// The SDL_mixer backend of the game's sound: plays assets/Sounds/<name>.wav for a sound name
// ("消除方块", "CubePressError"), and loops music from the same folder. Open() answers null
// (and the game stays silent, without complaint) when there is no audio device.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class Resources;

class SdlAudio : public AudioBackend {
  public:
    // Starts SDL's audio and the mixer; null when no device can be opened.
    static std::unique_ptr<SdlAudio> Open(const Resources& resources);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlaySound(const std::string& name) override;
    void PlayMusic(const std::string& name) override;
    void StopMusic() override;
    // Whether the sound's file is there and readable (loads it for later plays).
    bool CanPlay(const std::string& name) { return Chunk(name) != nullptr; }

  private:
    explicit SdlAudio(const Resources& resources) : resources_(resources) {}
    Mix_Chunk* Chunk(const std::string& name);
    std::string FileOf(const std::string& name);

    const Resources& resources_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: known missing
    std::set<std::string> missing_;
    Mix_Music* music_ = nullptr;
};

}  // namespace eng
