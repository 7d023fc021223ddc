// Makes the game's sound effects (assets/Sounds/<name>.wav) from fixed synthesis recipes:
// short marimba and bell tones, glides and filtered noise. The output is committed; run this
// again only to change a sound, and commit both. Same recipes, same bytes.
//
//   g++ -std=c++20 -O2 tools/make_sounds.cpp -o /tmp/make_sounds && /tmp/make_sounds assets/Sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

enum class Wave { Sine, Marimba, Bell, Soft, Noise };

struct Tone {
    double start;     // seconds
    double length;    // seconds until silent
    double from, to;  // pitch in Hz, gliding exponentially (Noise: low-pass cutoff)
    double gain;
    Wave wave;
    double decay = 6;  // exponential decay rate per second after the attack
};

struct Sound {
    const char* name;
    std::vector<Tone> tones;
};

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Noise {
    uint32_t state = 0x9e3779b9u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 4294967295.0 * 2 - 1;
    }
};

void Render(const Tone& t, std::vector<double>& out) {
    const size_t first = size_t(t.start * kRate), count = size_t(t.length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0);
    Noise noise;
    double phase = 0, low = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kRate, k = double(i) / double(count);
        const double f = t.from * std::pow(t.to / t.from, k);
        // 4 ms attack, exponential decay, and a short fade so every sound ends at zero.
        double env = std::min(1.0, s / 0.004) * std::exp(-t.decay * s) * std::min(1.0, (1 - k) / 0.08);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        switch (t.wave) {
            case Wave::Sine:
                v = std::sin(phase);
                break;
            case Wave::Marimba:
                // The woody overtone dies quickly; the fundamental rings.
                v = std::sin(phase) + 0.35 * std::exp(-40 * s) * std::sin(4 * phase);
                break;
            case Wave::Bell:
                v = std::sin(phase) + 0.4 * std::exp(-8 * s) * std::sin(2.76 * phase) +
                    0.2 * std::exp(-14 * s) * std::sin(5.4 * phase);
                break;
            case Wave::Soft:
                v = std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 12;
                break;
            case Wave::Noise: {
                double a = 1 - std::exp(-2 * kPi * f / kRate);  // one-pole low-pass at f
                low += a * (noise.Next() - low);
                v = low * 2.5;
                break;
            }
        }
        out[first + i] += t.gain * env * v;
    }
}

bool WriteWav(const std::filesystem::path& file, const std::vector<double>& samples) {
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    const double scale = 0.7 / peak;  // about −3 dB: loud enough, never clipping when sounds overlap
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (double s : samples) pcm.push_back(int16_t(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767)));
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
    return bool(out);
}

// An arpeggio of marimba notes `gap` seconds apart.
std::vector<Tone> Arpeggio(std::initializer_list<int> notes, double gap, double length,
                           Wave wave = Wave::Marimba, double decay = 7) {
    std::vector<Tone> v;
    double at = 0;
    for (int n : notes) {
        v.push_back({at, length, Note(n), Note(n), 1, wave, decay});
        at += gap;
    }
    return v;
}

std::vector<Sound> Recipes() {
    std::vector<Sound> s;
    // On the board.
    s.push_back(
        {"消除方块", {{0, 0.14, Note(84), Note(91), 1, Wave::Marimba, 22}}});  // tile cleared: a bright pop
    s.push_back({"CubePress", {{0, 0.10, Note(79), Note(86), 1, Wave::Marimba, 30}}});
    s.push_back({"CubePressError",
                 {{0, 0.09, Note(50), Note(48), 1, Wave::Soft, 12},
                  {0.1, 0.12, Note(46), Note(44), 1, Wave::Soft, 12}}});
    s.push_back({"Ball", {{0, 0.16, Note(72), Note(84), 1, Wave::Sine, 16}}});
    s.push_back(
        {"Stone",
         {{0, 0.16, 900, 300, 1, Wave::Noise, 20}, {0, 0.14, Note(40), Note(33), 0.8, Wave::Sine, 20}}});
    s.push_back({"More", Arpeggio({76, 79, 84}, 0.07, 0.25)});
    // End of a level.
    s.push_back({"Win", Arpeggio({72, 76, 79, 84}, 0.09, 0.35)});
    s.push_back(
        {"恭喜过关(完美过关)文字出来时的音效", Arpeggio({72, 76, 79, 84, 88}, 0.08, 0.4, Wave::Bell, 5)});
    s.push_back({"非常酷文字音效", Arpeggio({84, 88, 91}, 0.05, 0.3, Wave::Bell, 9)});
    s.push_back({"过关第1颗星星", {{0, 0.35, Note(84), Note(84), 1, Wave::Bell, 8}}});
    s.push_back({"过关第2颗星星", {{0, 0.35, Note(88), Note(88), 1, Wave::Bell, 8}}});
    s.push_back({"过关第3颗星星", {{0, 0.45, Note(91), Note(91), 1, Wave::Bell, 7}}});
    // Red envelopes.
    s.push_back({"过关红包出现音效", Arpeggio({79, 83, 86, 91}, 0.06, 0.3, Wave::Bell, 8)});
    s.push_back({"红包一级界面音效", Arpeggio({81, 88}, 0.08, 0.3, Wave::Bell, 8)});
    s.push_back({"红包二级界面音效", Arpeggio({84, 88, 93}, 0.07, 0.32, Wave::Bell, 8)});
    s.push_back({"10连抽翻牌子时牌子的音效",
                 {{0, 0.06, 4000, 1500, 0.8, Wave::Noise, 40},
                  {0.02, 0.08, Note(76), Note(83), 0.6, Wave::Marimba, 30}}});
    // Popups.
    s.push_back({"功能弹窗开启音效", {{0, 0.13, Note(72), Note(79), 1, Wave::Sine, 14}}});
    s.push_back({"功能弹窗关闭音效", {{0, 0.12, Note(79), Note(72), 1, Wave::Sine, 16}}});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR   (e.g. assets/Sounds)\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& sound : Recipes()) {
        std::vector<double> samples;
        for (const auto& t : sound.tones) Render(t, samples);
        auto file = dir / (std::string(sound.name) + ".wav");
        if (!WriteWav(file, samples)) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%-40s %6zu bytes\n", sound.name, size_t(44 + samples.size() * 2));
    }
    return 0;
}
