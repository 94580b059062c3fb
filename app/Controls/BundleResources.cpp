#include "app/Controls/BundleResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE names a global function, so it is used outside any namespace.
static void initBraxenResources() {
    Q_INIT_RESOURCE(braxen);
}

namespace controls {

void loadBundleResources() {
    static const bool loaded = (initBraxenResources(), true);
    (void)loaded;
}

} // namespace controls
