/*
 * Plays named WAV files by mixing 16-bit samples inside SDL's device callback. Open picks a driver
 * and records the format the device really uses, and Load converts each file to that format, so
 * mixing needs no further conversion. A play request gets its samples through Clip on the caller's
 * thread, then Start adds a voice under the device lock. The callback advances the voices and
 * drops finished ones, so the voice list is the state shared between the two threads.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace eng {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;

// Drivers worth trying on this machine. Without a sound card only the sound servers can play
// (over their sockets); the drivers that open the card themselves would print a screenful of
// complaints from the system's sound library, so they are skipped.
bool WorthTrying(const char* driver) {
    // These two drivers can open without a sound card yet play nothing audible, so accepting one
    // would hide the fact that there is no device.
    std::string d = driver;
    if (d == "disk" || d == "dummy") return false;
    if (d == "pulseaudio" || d == "pipewire") return true;
    std::error_code ec;
    return std::filesystem::exists("/dev/snd", ec);
}

// A successful open keeps one reference to the audio subsystem, which the destructor gives back. A
// failure releases it here, so that the next attempt initialises again and picks up the new driver
// hint.
SDL_AudioDeviceID OpenOn(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    // The samples are always 16-bit; rate and channels follow the device.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return id;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(const Resources& resources) {
    std::unique_ptr<SdlAudio> audio(new SdlAudio(resources));
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Mix;
    // The callback keeps this raw pointer. The object lives on the heap, so its address stays the
    // same when the unique_ptr is returned.
    want.userdata = audio.get();
    SDL_AudioDeviceID id = 0;
    if (SDL_getenv("SDL_AUDIODRIVER")) {  // the user's choice of driver is honoured as it is
        id = OpenOn(want, have);
    } else {
        for (int i = 0; i < SDL_GetNumAudioDrivers() && id == 0; ++i) {
            const char* driver = SDL_GetAudioDriver(i);
            if (!driver || !WorthTrying(driver)) continue;
            SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
            id = OpenOn(want, have);
        }
    }
    if (id == 0) {
        log::Info("no audio device; the game stays silent");
        return nullptr;
    }
    // SDL opens devices paused, so the callback cannot run before these fields are filled in. On
    // the failure path device_ is still 0 and the destructor does nothing.
    audio->device_ = id;
    audio->channels_ = have.channels;
    audio->rate_ = have.freq;
    log::Info("sound through {} ({} Hz, {} channels)",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq, int(have.channels));
    return audio;
}

SdlAudio::SdlAudio(const Resources& resources) : resources_(resources) {}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;       // never opened
    // Must come before the members are destroyed, since the callback reads voices_.
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on the device's thread.
void SdlAudio::Mix(void* userdata, uint8_t* stream, int bytes) {
    std::memset(stream, 0, size_t(bytes));
    auto* self = static_cast<SdlAudio*>(userdata);
    // Counts single samples, not frames: 4096 bytes are 2048 samples, or 1024 stereo frames.
    const size_t want = size_t(bytes) / sizeof(int16_t);
    for (auto& v : self->voices_) {
        size_t done = 0;
        // A looping clip may wrap several times in one buffer: with 300 samples and 1000 wanted,
        // it adds 300, 300, 300 and 100, and leaves `at` at 100. A one-shot of that length adds
        // 300 and gives up its clip.
        while (done < want && v.clip && !v.clip->empty()) {
            size_t n = std::min(want - done, v.clip->size() - v.at);
            SDL_MixAudioFormat(stream + done * sizeof(int16_t),
                               reinterpret_cast<const uint8_t*>(v.clip->data() + v.at), AUDIO_S16SYS,
                               Uint32(n * sizeof(int16_t)), SDL_MIX_MAXVOLUME);
            done += n;
            v.at += n;
            if (v.at < v.clip->size()) break;
            if (!v.loop) {
                v.clip.reset();
                break;
            }
            v.at = 0;
        }
    }
    // Finished voices are removed after the loop, as erasing inside it would invalidate the
    // iteration.
    std::erase_if(self->voices_, [](const Voice& v) { return !v.clip; });
}

void SdlAudio::MixNow(uint8_t* stream, int bytes) {
    SDL_LockAudioDevice(device_);
    Mix(this, stream, bytes);
    SDL_UnlockAudioDevice(device_);
}

int SdlAudio::Playing() const {
    SDL_LockAudioDevice(device_);
    int n = int(voices_.size());
    SDL_UnlockAudioDevice(device_);
    return n;
}

std::string SdlAudio::FileOf(const std::string& name) {
    if (auto f = resources_.ResolveFile("Sounds/" + name, ".wav")) return *f;
    if (missing_.insert(name).second)
        log::Info("sound '{}' has no file under Sounds/; it stays silent", name);
    return {};
}

// Reads a WAV file and converts it to the device's format.
std::shared_ptr<const SdlAudio::Samples> SdlAudio::Load(const std::string& file, std::string* error) const {
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &data, &length)) {
        *error = SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<Samples> out;
    if (SDL_AudioStream* s =
            SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_S16SYS, Uint8(channels_), rate_)) {
        // The flush makes the converter release the tail it holds back for resampling; without it
        // the available size would miss the end of the sound.
        if (SDL_AudioStreamPut(s, data, int(length)) == 0 && SDL_AudioStreamFlush(s) == 0) {
            auto samples = std::make_shared<Samples>(size_t(SDL_AudioStreamAvailable(s)) / sizeof(int16_t));
            int got = SDL_AudioStreamGet(s, samples->data(), int(samples->size() * sizeof(int16_t)));
            if (got >= 0) {
                samples->resize(size_t(got) / sizeof(int16_t));
                out = std::move(samples);
            }
        }
        if (!out) *error = SDL_GetError();
        SDL_FreeAudioStream(s);
    } else {
        *error = SDL_GetError();
    }
    SDL_FreeWAV(data);
    return out;
}

std::shared_ptr<const SdlAudio::Samples> SdlAudio::Clip(const std::string& name) {
    // A null entry counts as found, so a name that failed to load is not tried again.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const Samples> clip;
    std::string file = FileOf(name);
    if (!file.empty()) {
        std::string error;
        clip = Load(file, &error);
        if (!clip) log::Info("sound '{}' cannot be read ({})", name, error);
    }
    clips_[name] = clip;
    return clip;
}

void SdlAudio::Start(std::shared_ptr<const Samples> clip, bool loop) {
    if (!clip || clip->empty()) return;
    SDL_LockAudioDevice(device_);
    // The lock covers just this change to the list; file reading is already done, so the callback
    // is not held up by the disk.
    if (voices_.size() < size_t(kVoices)) voices_.push_back({std::move(clip), 0, loop});
    SDL_UnlockAudioDevice(device_);
    // The voice is queued before the device is unpaused, so the first callback already finds it.
    if (paused_) {
        // Opened paused: the device starts with the first sound.
        paused_ = false;
        SDL_PauseAudioDevice(device_, 0);
    }
}

void SdlAudio::PlaySound(const std::string& name) {
    Start(Clip(name), false);  // all voices busy: skipped
}

void SdlAudio::PlayMusic(const std::string& name) {
    // Stopping first keeps looping voices to one at most. It also means that an unreadable new
    // track leaves no music playing.
    StopMusic();
    Start(Clip(name), true);
}

void SdlAudio::StopMusic() {
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [](const Voice& v) { return v.loop; });
    SDL_UnlockAudioDevice(device_);
}

}  // namespace eng
