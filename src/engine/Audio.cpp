/*
 * Keeps the wanted music and the switches apart from the backend, so either can change first.
 */
#include "engine/Audio.h"

namespace eng {

// Bounded so a long headless run that nobody reads does not grow.
constexpr size_t kPlayedLimit = 1024;

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_ && musicOn_ && !music_.empty()) backend_->PlayMusic(music_);
}

void Audio::Play(const std::string& name) {
    // Once full, later names are dropped until TakePlayed() empties the list.
    if (played_.size() < kPlayedLimit) played_.push_back(name);
    if (soundOn_ && backend_) backend_->PlaySound(name);
}

void Audio::PlayMusic(const std::string& name) {
    // Remembered even while music is off, so SetMusicOn(true) can start it.
    music_ = name;
    if (musicOn_ && backend_) backend_->PlayMusic(name);
}

void Audio::StopMusic() {
    // Forgotten, so switching music on later stays silent.
    music_.clear();
    if (backend_) backend_->StopMusic();
}

void Audio::SetMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    if (!backend_) return;
    if (!on)
        backend_->StopMusic();
    else if (!music_.empty())
        backend_->PlayMusic(music_);
}

std::vector<std::string> Audio::TakePlayed() {
    return std::exchange(played_, {});
}

}  // namespace eng
