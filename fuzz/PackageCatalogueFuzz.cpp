// The package catalogue loaded from an unpacked description, as at start-up:
// every field, the pictures, the plug-in files and the message catalogues
// written below the program folder. Plug-ins are written, never loaded.
#include "fuzz/FuzzScratch.h"
#include "package/LocaleFileFinder.h"
#include "package/PackageCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive catalogue;
    catalogue.descriptionFile = fuzz::WriteInputFile(fuzz::AsText(data, size));
    LocaleFileFinder finder;
    catalogue.Load(fuzz::FreshOutputFolder(), finder, false);
    return 0;
}
