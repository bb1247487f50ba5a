// Rewarded adverts through the advert service in use.
#include "game/platform/ads_manager.h"

#include <memory>

#include "engine/core/log.h"
#include "game/platform/sfx_manager.h"
#include "services/locator.h"
#include "services/rewarded_adverts.h"

namespace game {

bool AdsManager::CanShowRewarded() { return services::Locator<services::RewardedAdverts>::Get().IsRewardedReady(); }

void AdsManager::ShowRewarded(std::function<void(bool finished)> callback, const std::string& placement) {
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(callback));
    auto answer = [pending](bool finished) {
        SfxManager::SetVolume(1);
        WatchinAd = false;
        if (!*pending) return;  // answered already
        auto call = std::move(*pending);
        *pending = nullptr;
        call(finished);
    };
    if (!CanShowRewarded()) {
        engine::Log("AdsManager: no rewarded advert is ready for " + placement);
        answer(false);
        return;
    }
    WatchinAd = true;
    SfxManager::SetVolume(0);
    services::Locator<services::RewardedAdverts>::Get().ShowRewarded(placement, answer);
}

}  // namespace game
