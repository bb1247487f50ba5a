// The player's data-privacy consent, as the preferences store keeps it for the advert networks.
#pragma once

namespace game {

class GDPR {
public:
    GDPR() = delete;
    static constexpr const char* kKey = "_gdpr";

    // Stored as an int (1: accepted). The start-up screen records it; nothing in the game reads it back.
    static void SetAccepted(bool accepted);
};

}  // namespace game
