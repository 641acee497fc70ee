#pragma once
// The ad formats' states and the reasons the game shows an ad; the reasons' names go out
// with the analytics events as they are spelled here.
#include <functional>
#include <string>

namespace zorby {

// Where an ad format stands.
enum class AdState { Nil = 0, Request = 1, Loaded = 2, Shown = 3, Hide = 4, Failure = 5, Close = 6 };

// What a rewarded ad pays for.
enum class RewardedAdType { DOUBLE_GOLD = 0, UNLOCK_GRID = 1, SHOP_BUY = 2, UNLOCK_CAMP_GRID = 3 };

// When an interstitial is offered.
enum class InterstitialAdType { LEVEL_END = 0, LEVEL_BEGIN = 1 };

// "DOUBLE_GOLD", ...; an unknown value reads as its number.
std::string ToString(RewardedAdType type);
// "LEVEL_END", "LEVEL_BEGIN"; an unknown value reads as its number.
std::string ToString(InterstitialAdType type);

// The outcome of one rewarded ad: (rewarded, rewardType, amount).
using RewardedAdCallback = std::function<void(bool rewarded, const std::string& rewardType, int amount)>;
// Called when a full-screen ad has gone (closed or never shown).
using AdClosedCallback = std::function<void()>;

}  // namespace zorby
