#pragma once

#include <functional>

namespace qnla {

/// Runs `work` on the application's main thread, after what was queued before it. The work is
/// also destroyed there, so nothing it holds (a handler, a window's pointer) is ever released
/// on the posting thread. Without an application object there is no main loop, and it runs at
/// once on this thread.
void onMainThread(std::function<void()> work);

} // namespace qnla
