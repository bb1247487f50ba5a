// The service locator: which backend of each platform service is in use, the null one by default.
#pragma once

namespace services {

// `Locator<Sound>::Get()` is the sound backend in use. Until a backend is provided, and after
// Provide(nullptr), it is the service's null backend (`Service::NullBackend`), which does nothing and
// answers "not available", so callers never check for a missing service.
//
// The locator does not own what it is given: the program keeps its desktop backends alive for the
// run, a test fixture its recording backends for the test, and each hands back nullptr when done.
// Ask the locator at each use and keep no reference, so a backend can be swapped at any time.
//
// The services: Sound (services/sound.h), Haptics (services/haptics.h), Notifications
// (services/notifications.h), AdvertNetworks (services/advert_networks.h),
// RemoteSettings (services/remote_settings.h). A new one is an interface with a nested
// `using NullBackend = …;`, a null and a recording backend beside it, and a desktop backend where the
// desktop has the thing; docs/architecture.md walks through it.
template <class Service>
class Locator {
public:
    static Service& Get() { return provided_ ? *provided_ : Null(); }
    static void Provide(Service* backend) { provided_ = backend; }
    static bool Provided() { return provided_ != nullptr; }

private:
    static Service& Null() {
        static typename Service::NullBackend null;
        return null;
    }
    static inline Service* provided_ = nullptr;
};

}  // namespace services
