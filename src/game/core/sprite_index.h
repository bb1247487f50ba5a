// The inline sprite indices of the icon sheet that every interface text uses ("<sprite=3>" money).
#pragma once

#include <string>

namespace game {

// Fixed across the game: the texts and the icon sheet both rely on these numbers.
// Indices 5, 7, 10, 19, 20 and 24 are not used by any text.
struct SpriteIndex {
    static constexpr int Vehicle = 0;
    static constexpr int Store = 1;
    static constexpr int Transport = 2;  // deliveries per second of vehicles
    static constexpr int Money = 3;
    static constexpr int Purchases = 4;  // purchases per second, store capacity, purchase value
    static constexpr int Citizens = 6;
    static constexpr int House = 8;
    static constexpr int NeverEnding = 9;  // instead of a remaining time for the permanent boost
    static constexpr int TimesWhite = 11;
    static constexpr int Research = 12;
    static constexpr int Gold = 13;
    static constexpr int TimesColoured = 14;
    static constexpr int CheckMark = 15;
    static constexpr int Clock = 16;
    static constexpr int WatchVideo = 17;
    static constexpr int SpecialDelivery = 18;
    static constexpr int PrestigePoints = 21;
    static constexpr int EarningsRate = 22;
    static constexpr int MultiplierBadge = 23;  // any multiplier other than 4, 10 and 50
    static constexpr int EpicResearch = 25;
    static constexpr int MultiplierBadgeX4 = 26;
    static constexpr int MultiplierBadgeX10 = 27;
    static constexpr int MultiplierBadgeX50 = 28;

    // The badge that shows a multiplier of `multiplier`.
    static constexpr int MultiplierBadgeFor(int multiplier) {
        switch (multiplier) {
            case 4: return MultiplierBadgeX4;
            case 10: return MultiplierBadgeX10;
            case 50: return MultiplierBadgeX50;
            default: return MultiplierBadge;
        }
    }
};

// The rich-text tag that puts icon `index` into a text: SpriteTag(SpriteIndex::Money) -> "<sprite=3>".
inline std::string SpriteTag(int index) { return "<sprite=" + std::to_string(index) + ">"; }

}  // namespace game
