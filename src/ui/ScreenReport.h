// What the level screen's extras tell the scenario runner's "state" while they exist on the
// current scene, and only then: a running tutorial fills "guide", every bonus pickup an entry
// of "pickups" under its node name, the scrolling marquee "marquee". An object takes part by
// deriving from the matching interface; the runner finds it on the scene (hidden ones too) and
// reads position and visibility from the node itself, so every pickup reports the same way.
#pragma once

#include <string>

#include "engine/Math.h"

namespace ui {

// The tutorial in front of the level (its guide panel).
class ReportsGuide {
  public:
    virtual ~ReportsGuide() = default;
    struct Report {
        int step = 0;         // index of the next step of the running guide
        std::string caption;  // the caption bubble's text as shown (rich-text tags kept)
        eng::Rect spotlight;  // the hole of the spotlight, in canvas units; empty when none
    };
    virtual Report GuideReport() const = 0;
};

// A pickup that crosses the level screen (the bubble envelope, the flying box, ...): a marker;
// the runner reports its screen position and whether it shows.
class ReportsPickup {
  public:
    virtual ~ReportsPickup() = default;
};

// The marquee of other players' withdrawals.
class ReportsMarquee {
  public:
    virtual ~ReportsMarquee() = default;
    virtual std::string MarqueeText() const = 0;
};

}  // namespace ui
