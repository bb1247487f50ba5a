// The recording backends of the platform services, in use for as long as this lives (one per test).
#pragma once

#include "services/haptics.h"
#include "services/locator.h"
#include "services/notifications.h"
#include "services/advert_networks.h"
#include "services/remote_settings.h"
#include "services/sound.h"

namespace testing_support {

// Provides its recording backends on construction and the null ones again on destruction, so a
// test reads what it caused and nothing from the test before it.
struct RecordingServices {
    services::RecordingSound sound;
    services::RecordingHaptics haptics;
    services::RecordingNotifications notices;
    services::RecordingAdvertNetworks adverts;
    services::RecordingRemoteSettings remote;

    RecordingServices() {
        services::Locator<services::Sound>::Provide(&sound);
        services::Locator<services::Haptics>::Provide(&haptics);
        services::Locator<services::Notifications>::Provide(&notices);
        services::Locator<services::AdvertNetworks>::Provide(&adverts);
        services::Locator<services::RemoteSettings>::Provide(&remote);
    }
    ~RecordingServices() {
        services::Locator<services::Sound>::Provide(nullptr);
        services::Locator<services::Haptics>::Provide(nullptr);
        services::Locator<services::Notifications>::Provide(nullptr);
        services::Locator<services::AdvertNetworks>::Provide(nullptr);
        services::Locator<services::RemoteSettings>::Provide(nullptr);
    }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;
};

}  // namespace testing_support
