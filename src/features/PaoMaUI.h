// The marquee of the level screen: one line at a time announcing a made-up player who has
// withdrawn 200 yuan, the name masked like a real one would be. The line waits, slides down
// out of its place, and the next one slides in from above to where the first stood. The line
// fades while it moves, since the strip it lives in is barely taller than the text.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "engine/Random.h"
#include "ui/ScreenReport.h"

namespace features {

// The surnames the names are drawn from, in their order (周 and 倪 appear twice, so they come
// up a little more often; 司徒 is the one of two characters).
extern const std::array<std::string_view, 160> kSurnames;
// The characters a given name is drawn from: one character each.
extern const std::string_view kGivenNameCharacters;

// The announcement for a name and a count of days played: the name's first and second
// characters around "***" (a two-character surname keeps both, so "司徒明" shows 司***徒).
std::string MarqueeLine(std::string_view name, int days);

class PaoMaUI : public eng::Node, public ui::ReportsMarquee {
  public:
    // Each line's timing, in seconds from the moment the line stands in its place.
    static constexpr double kWait = 2, kSlide = 1;
    static constexpr double kCycle = kWait + kSlide + kSlide;

    explicit PaoMaUI(uint64_t seed);

    // Remembers where the line stands and shows the first one.
    void Start();
    std::string GetChinessName();
    std::string GetStr();
    void Update(double dt) override;
    // Hiding stops the running slide; shown again, the line starts over from its place.
    void OnDisable() override;
    std::string MarqueeText() const override;

    std::shared_ptr<eng::Label> txt;
    float offset = 20;
    eng::Vec2 defultPos;

  private:
    // Where the line stands at a moment of its cycle.
    void Place(double at);
    // The moment of the cycle the line is drawn at now.
    double SlideClock() const;

    eng::Random random_;
    double clock_ = 0;      // seconds into the current line's cycle
    bool changed_ = false;  // the current cycle's new line is up
    bool started_ = false;
};

}  // namespace features
