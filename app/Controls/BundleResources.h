#pragma once

namespace controls {

/// Registers the bundle's compiled-in images, colours and texts. They sit in an object
/// library inside a static one, so a program holds them only where their initialiser is
/// named; every user of a bundle file calls this first. Cheap after the first call.
void loadBundleResources();

} // namespace controls
