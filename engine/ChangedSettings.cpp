/*
 * Asks the worker's user about files recorded under earlier settings, and only when the log
 * reports a settings change for that kind.
 */
#include "engine/ChangedSettings.h"

#include "engine/Installer.h"
#include "engine/Translate.h"

void OfferRemovalOfChangedFiles(Installer& installer, InstallerWorkerThread& worker, ItemKind kind,
                                const InstallSettings& settings, const std::function<void()>& removeThem) {
    if (!installer.log.SettingsChanged(kind, settings))
        return;
    const std::string question =
        Tr("Settings changed.\n") + Tr("Delete installation files created with previous settings?");
    if (worker.AskYesNo(installer.SetupTitle(), question))
        removeThem();
    // Runs whatever the answer, after any removal has returned.
    installer.log.ForgetChanged(kind, settings);
}
