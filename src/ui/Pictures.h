// The game's pictures by asset path (assets/Game/<name>.png, drawn by tools/make_pictures.py).
// A sprite shows one when its `picture` is set and its colour tints it (white: as drawn); a
// picture that cannot be loaded falls back to the sprite's shape.
#pragma once

#include <array>

namespace ui::pictures {

// Red envelopes, one per source (economy::RedType, in its order).
inline constexpr std::array<const char*, 8> kRedEnvelopes = {
    "Game/red_level", "Game/red_paopao",  "Game/red_box",    "Game/red_task",
    "Game/red_sigin", "Game/red_storage", "Game/red_awakan", "Game/red_advancedBox"};
inline constexpr const char* kSmallEnvelope = "Game/red_small";    // the coin balance, fly-ins
inline constexpr const char* kBubbleEnvelope = "Game/bubble_red";  // the envelope bubble on a tile
inline constexpr const char* kBoom = "Game/prop_Boom";
inline constexpr const char* kColor = "Game/prop_Color";
inline constexpr const char* kReset = "Game/prop_Reset";
inline constexpr const char* kCoin = "Game/coin";
// White with a soft shade: the sprite's colour makes it gold when lit and dim when off.
inline constexpr const char* kStar = "Game/star";
inline constexpr const char* kGoldStar = "Game/star_gold";
inline constexpr const char* kStarBox = "Game/box_star";
inline constexpr const char* kChallengeBox = "Game/box_challenge";
inline constexpr const char* kFlyingBox = "Game/box_flying";
inline constexpr const char* kPiggyBank = "Game/pig";
inline constexpr const char* kAvatar = "Game/tx";  // the player's picture until WeChat sends one

// Every picture above, for the check that the assets hold them all.
inline constexpr std::array<const char*, 13> kOthers = {
    kSmallEnvelope, kBubbleEnvelope, kBoom,         kColor,     kReset,     kCoin,  kStar,
    kGoldStar,      kStarBox,        kChallengeBox, kFlyingBox, kPiggyBank, kAvatar};

}  // namespace ui::pictures
