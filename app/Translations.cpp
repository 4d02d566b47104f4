#include "app/Translations.h"

#include "engine/Translate.h"
#include "platform/Language.h"

#include <wx/intl.h>
#include <wx/translation.h>

namespace {

constexpr const char* kCatalogue = "driver";

// wx names the system language only when the C library has a locale for it,
// but our catalogues need no C locale: a system whose environment asks for
// German without the German locale generated still gets German texts.
wxString SystemLanguage() {
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wxLocale::GetSystemLanguage());
    if (!info)
        info = wxLocale::FindLanguageInfo(wxString::FromUTF8(platform::UserLanguage()));
    return info ? info->CanonicalName : wxString();
}

// Replaces the current translations with the toolkit's own catalogue and ours
// for `language`. Returns whether ours was found (or is not needed, for the
// English the program is written in). No wxLocale is involved: creating one for
// a language whose system locale is missing pops up a modal error box.
bool LoadCatalogues(const wxString& language) {
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // takes ownership, deletes the previous one
    translations->SetLanguage(language);
    translations->AddStdCatalog();
    return translations->AddCatalog(kCatalogue);
}

// Needs no lock: the catalogues do not change once set up.
std::string Translate(const char* text) {
    const wxTranslations* translations = wxTranslations::Get();
    const wxString* translated = translations ? translations->GetTranslatedString(wxString::FromUTF8(text)) : nullptr;
    return translated ? std::string(translated->utf8_str()) : std::string(text);
}

}  // namespace

Translations::Translations(const std::string& programFolder, const std::string& packageDefaultLanguage) {
    // The prefix list is process-wide; there is one run per process.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(programFolder + "locale"));
    const wxString system = SystemLanguage();
    const bool systemLoaded = !system.empty() && LoadCatalogues(system);
    // Only a language the toolkit knows (by code or English name) is tried,
    // under the name the package gives it.
    if (!systemLoaded && !packageDefaultLanguage.empty() &&
        wxLocale::FindLanguageInfo(wxString::FromUTF8(packageDefaultLanguage)))
        LoadCatalogues(wxString::FromUTF8(packageDefaultLanguage));  // without it the texts stay English
    SetTranslator(Translate);
}

Translations::~Translations() {
    SetTranslator({});
    wxTranslations::Set(nullptr);
}
