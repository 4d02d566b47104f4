// What happens to files an earlier attempt created under other connection
// settings: the user decides whether they go, and the record forgets them
// either way.
#pragma once

#include "engine/CreatedItem.h"
#include "engine/InstallSettings.h"

#include <functional>

class Installer;
class InstallerWorkerThread;

// When the record holds items of `kind` created under other settings than
// `settings`, asks whether to delete them and runs `removeThem` on Yes; then
// drops them from the record.
void OfferRemovalOfChangedFiles(Installer& installer, InstallerWorkerThread& worker, ItemKind kind,
                                const InstallSettings& settings, const std::function<void()>& removeThem);
