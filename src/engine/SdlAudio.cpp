#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace eng {

namespace {

// Drivers worth trying on this machine. Without a sound card only the sound servers can play
// (over their sockets); the drivers that open the card themselves would print a screenful of
// complaints from the system's sound library, so they are skipped.
bool WorthTrying(const char* driver) {
    std::string d = driver;
    if (d == "disk" || d == "dummy") return false;
    if (d == "pulseaudio" || d == "pipewire") return true;
    std::error_code ec;
    return std::filesystem::exists("/dev/snd", ec);
}

bool OpenDevice() {
    // The user's choice of driver is honoured as it is.
    if (SDL_getenv("SDL_AUDIODRIVER"))
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
               Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (!driver || !WorthTrying(driver)) continue;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(const Resources& resources) {
    if (!OpenDevice()) {
        log::Info("no audio device; the game stays silent");
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Tiles clear in quick succession: enough channels that one sound does not cut another.
    Mix_AllocateChannels(16);
    log::Info("sound through {}", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return std::unique_ptr<SdlAudio>(new SdlAudio(resources));
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::FileOf(const std::string& name) {
    for (const char* ext : {".wav", ".ogg"})
        if (auto f = resources_.ResolveFile("Sounds/" + name, ext)) return *f;
    if (missing_.insert(name).second)
        log::Info("sound '{}' has no file under Sounds/; it stays silent", name);
    return {};
}

Mix_Chunk* SdlAudio::Chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string file = FileOf(name);
    if (!file.empty()) {
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) log::Info("sound '{}' cannot be read ({})", name, Mix_GetError());
    }
    chunks_[name] = chunk;
    return chunk;
}

void SdlAudio::PlaySound(const std::string& name) {
    if (Mix_Chunk* c = Chunk(name)) Mix_PlayChannel(-1, c, 0);  // all channels busy: skipped
}

void SdlAudio::PlayMusic(const std::string& name) {
    StopMusic();
    std::string file = FileOf(name);
    if (file.empty()) return;
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        log::Info("music '{}' cannot be read ({})", name, Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, -1);
}

void SdlAudio::StopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace eng
