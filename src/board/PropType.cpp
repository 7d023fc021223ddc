/*
 * Ties each prop to its texts, its text key and its count in the player record, through one switch
 * per question. A value outside the enum is treated as Boom by Info and PropKey, counts as zero in
 * PropCount and is ignored by AddProp. A new kind needs a case in each switch and a place in
 * PropFromKey's list.
 */
#include "board/PropType.h"

#include "player/MyGameInfo.h"
#include "ui/Pictures.h"
#include "ui/PopupArgs.h"

namespace board {

const PropInfo& Info(PropType type) {
    // Built once on first use and kept until the program ends, so callers may hold the returned
    // reference.
    static const PropInfo boom{"炸弹", "选择9颗星星，然后用炸弹粉碎它们", "dj_zd_video",
                               eng::Color::Hex(0x3b3b4f), ui::pictures::kBoom};
    static const PropInfo reset{"重置", "将全部星星的位置重置一次。", "dj_cz_video",
                                eng::Color::Hex(0x2f9be0), ui::pictures::kReset};
    static const PropInfo color{"换色", "可选择一颗星星，更换其颜色。", "dj_hs_video",
                                eng::Color::Hex(0xb44fd8), ui::pictures::kColor};
    switch (type) {
        case PropType::Boom:
            return boom;
        case PropType::Reset:
            return reset;
        case PropType::Color:
            return color;
    }
    return boom;
}

std::optional<PropType> PropFromKey(std::string_view key) {
    // Comparing with PropKey keeps reading and writing of names in step. The match is exact:
    // "boom" finds nothing.
    for (auto t : {PropType::Boom, PropType::Reset, PropType::Color})
        if (key == PropKey(t)) return t;
    return std::nullopt;
}

PropType PropArg(const ui::PopupArgs& args) {
    auto type = PropFromKey(args.String("type"));
    if (!type) ui::PopupArgs::Fail("type", "must be Boom, Color or Reset");
    // This relies on Fail not returning, since an empty optional must not be dereferenced.
    return *type;
}

const char* PropKey(PropType type) {
    switch (type) {
        case PropType::Boom:
            return "Boom";
        case PropType::Reset:
            return "Reset";
        case PropType::Color:
            return "Color";
    }
    return "Boom";
}

int PropCount(PropType type) {
    auto& info = player::MyGameInfo::instance();
    switch (type) {
        case PropType::Boom:
            return info.PropBooms();
        case PropType::Reset:
            return info.PropResetss();
        case PropType::Color:
            return info.PropColors();
    }
    return 0;
}

// No lower limit is applied: from a count of 2, -1 stores 1 but -3 would pass -1 on, so check
// PropCount before spending.
void AddProp(PropType type, int delta) {
    auto& info = player::MyGameInfo::instance();
    switch (type) {
        case PropType::Boom:
            info.SetPropBooms(info.PropBooms() + delta);
            break;
        case PropType::Reset:
            info.SetPropResetss(info.PropResetss() + delta);
            break;
        case PropType::Color:
            info.SetPropColors(info.PropColors() + delta);
            break;
    }
}

}  // namespace board
