#include "roads/hooks.h"

namespace rsademo::roads {

storage::LockObserver lockObserverOf(RoadHooks& hooks) {
    storage::LockObserver observer;
    observer.waiting = [&hooks](const std::string& folder, const std::string& file) {
        hooks.lockWaiting(folder, file);
    };
    observer.waited = [&hooks] { hooks.lockWaited(); };
    observer.recovered = [&hooks](const storage::Recovered& done) { hooks.recovered(done); };
    return observer;
}

}  // namespace rsademo::roads
