// The rich-text markup of labels: <color=#rrggbb>, <color=red>, <size=N>.
#include "FuzzWorld.h"
#include "engine/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    (void)eng::rich::Parse(text, 36.f);
    (void)eng::rich::ParseColor(text);
    return 0;
}
