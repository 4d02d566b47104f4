/*
 * Checks how LocaleFileFinder picks a language folder under baseFolder: Find returns the path of
 * the first candidate file that exists, and Read returns that file's contents, falling back to
 * defaultLanguage only when Find has nothing. Each test fills a temporary locale-files tree, then
 * sets languages (recorded folder names, in order) and defaultLanguage before calling Find or
 * Read.
 */
#include "package/LocaleFileFinder.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A finder over `dir`/locale-files/ with the given files (language/name).
LocaleFileFinder FinderIn(const TempDir& dir) {
    LocaleFileFinder finder;
    // The trailing separator matters: Find's results are baseFolder with "de/licence.txt" appended
    // directly, as the expectations show.
    finder.baseFolder = (dir / "locale-files") + "/";
    return finder;
}

TEST(LocaleFileFinderTest, RegionalLanguageUsesTheTwoLetterFolder) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/de/licence.txt", "Lizenz");

    // With languages empty, "de_DE" still reaches the "de" folder, so the two-letter folder is
    // searched without being recorded.
    EXPECT_EQ(finder.Find("de_DE", "licence.txt"), finder.baseFolder + "de/licence.txt");
    EXPECT_EQ(finder.Read("de_DE", "licence.txt"), "Lizenz");
    EXPECT_EQ(finder.Find("de_DE", "readme.txt"), std::nullopt);
}

TEST(LocaleFileFinderTest, OwnFolderComesFirst) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/de/licence.txt", "de");
    dir.Write("locale-files/de_CH/licence.txt", "de_CH");
    finder.languages = {"de", "de_CH"};

    // "de_CH" finds its own folder although "de" is listed first; "de_AT", with no folder of its
    // own, gets the "de" file.
    EXPECT_EQ(finder.Read("de_CH", "licence.txt"), "de_CH");
    EXPECT_EQ(finder.Read("de_AT", "licence.txt"), "de");
}

TEST(LocaleFileFinderTest, RecordedRegionalFolderSharingTheLanguage) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/de_AT/readme.txt", "Servus");
    dir.Write("locale-files/fr_CA/readme.txt", "Bonjour");

    // Not recorded in `languages`: the de_AT folder is not searched.
    EXPECT_EQ(finder.Find("de_DE", "readme.txt"), std::nullopt);

    finder.languages = {"fr_CA", "en", "de_AT"};
    // de_AT is searched only once recorded, because it shares the "de" language; fr_CA and en are
    // passed over.
    EXPECT_EQ(finder.Find("de_DE", "readme.txt"), finder.baseFolder + "de_AT/readme.txt");
    EXPECT_EQ(finder.Read("de", "readme.txt"), "Servus");
    EXPECT_EQ(finder.Read("de_AT", "readme.txt"), "Servus");
}

TEST(LocaleFileFinderTest, FirstRecordedMatchThatExistsWins) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/pt_PT/notes.txt", "pt_PT");
    dir.Write("locale-files/pt_BR/notes.txt", "pt_BR");
    finder.languages = {"pt_AO", "pt_BR", "pt_PT"};  // pt_AO has no such file

    // pt_AO is recorded first but lacks notes.txt, so pt_BR wins over pt_PT by list order.
    EXPECT_EQ(finder.Read("pt_MZ", "notes.txt"), "pt_BR");
}

TEST(LocaleFileFinderTest, MissingLanguageFallsBackToTheDefault) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/en/licence.txt", "Licence");
    finder.languages = {"en"};
    finder.defaultLanguage = "en";

    // Find never falls back; Read does, for an unknown or empty language, yet gives nullopt when
    // the default folder lacks the file too, or when defaultLanguage is cleared.
    EXPECT_EQ(finder.Find("fr", "licence.txt"), std::nullopt);
    EXPECT_EQ(finder.Read("fr", "licence.txt"), "Licence");
    EXPECT_EQ(finder.Read("", "licence.txt"), "Licence");
    EXPECT_EQ(finder.Read("fr", "absent.txt"), std::nullopt);

    finder.defaultLanguage.clear();
    EXPECT_EQ(finder.Read("fr", "licence.txt"), std::nullopt);
    EXPECT_EQ(finder.Read("", "licence.txt"), std::nullopt);
}

TEST(LocaleFileFinderTest, FoundButUnreadableDoesNotFallBack) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    dir.Write("locale-files/en/licence.txt", "Licence");
    // Tests run as root, so permissions cannot make the file unreadable. A
    // folder of the file's name can be opened (it is found) but not read.
    std::filesystem::create_directories(dir / "locale-files/fr/licence.txt");
    finder.defaultLanguage = "en";

    // A folder named like the file counts as found; Read then fails and does not fall back to the
    // en default.
    EXPECT_EQ(finder.Find("fr", "licence.txt"), finder.baseFolder + "fr/licence.txt");
    EXPECT_EQ(finder.Read("fr", "licence.txt"), std::nullopt);
    EXPECT_EQ(finder.Read("en", "licence.txt"), "Licence");
}

TEST(LocaleFileFinderTest, EachChunkStopsAtItsFirstZeroByte) {
    TempDir dir;
    LocaleFileFinder finder = FinderIn(dir);
    // First 8192-byte chunk: "abc", a zero, filler; second chunk: "tail".
    std::string content = "abc";
    content.push_back('\0');
    // 3 letters + 1 zero + 8188 'x' = 8192 bytes, so "tail" opens the second chunk.
    content.append(LocaleFileFinder::kReadChunk - content.size(), 'x');
    content += "tail";
    dir.Write("locale-files/en/readme.txt", content);
    dir.Write("locale-files/en/empty.txt", "");
    std::string big(3 * LocaleFileFinder::kReadChunk + 17, 'b');
    dir.Write("locale-files/en/big.txt", big);

    // Only chunk one loses its bytes from the zero onward. An empty file reads as "", not nullopt,
    // and 3 full chunks plus 17 bytes with no zero come back whole.
    EXPECT_EQ(finder.Read("en", "readme.txt"), "abctail");
    EXPECT_EQ(finder.Read("en", "empty.txt"), "");
    EXPECT_EQ(finder.Read("en", "big.txt"), big);
}

}  // namespace
