#include "transport/FtpListingParser.h"

#include "package/EntryNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A blank-separated word of a line and where the rest of the line begins.
struct Word {
    std::string_view text;
    std::size_t end;
};

std::vector<Word> WordsOf(std::string_view line) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            return words;
        const std::size_t begin = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        words.push_back({line.substr(begin, at - begin), at});
    }
}

std::optional<ListingEntry> Entry(std::string_view name, ListingKind kind) {
    std::string trimmed = Trimmed(std::string(name));
    if (trimmed.empty())
        return std::nullopt;
    return ListingEntry{std::move(trimmed), kind};
}

// "+" facts separated by "," then a tab and the name. "/" says the entry can
// be entered, "r" that it can be fetched.
std::optional<ListingEntry> ParseEplf(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    bool enterable = false;
    bool fetchable = false;
    std::string_view facts = line.substr(1, tab - 1);
    while (!facts.empty()) {
        const std::size_t comma = facts.find(',');
        const std::string_view fact = facts.substr(0, comma);
        enterable = enterable || fact == "/";
        fetchable = fetchable || fact == "r";
        facts = comma == std::string_view::npos ? std::string_view() : facts.substr(comma + 1);
    }
    if (!enterable || fetchable)
        return std::nullopt;
    return Entry(line.substr(tab + 1), ListingKind::Folder);
}

bool IsMonth(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    return std::any_of(kMonths.begin(), kMonths.end(), [&](std::string_view m) { return EqualsIgnoringCase(m, word); });
}

// "12:05" or "2023".
bool IsTimeOrYear(std::string_view word) {
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos)
        return word.size() == 4 && AllDigits(word);
    return AllDigits(word.substr(0, colon)) && AllDigits(word.substr(colon + 1));
}

// Type and permissions, then owner and group columns that vary between
// servers (some leave out the group, NetWare shows its rights in brackets),
// a size, the date as month, day and time or year, and the name. The date is
// what marks where the name starts, so it is looked for right after a size.
std::optional<ListingEntry> ParseUnix(std::string_view line) {
    const std::vector<Word> words = WordsOf(line);
    for (std::size_t i = 2; i + 3 < words.size(); ++i) {
        const bool dateFollowsSize = AllDigits(words[i - 1].text) && IsMonth(words[i].text) &&
                                     AllDigits(words[i + 1].text) && words[i + 1].text.size() <= 2 &&
                                     IsTimeOrYear(words[i + 2].text);
        if (!dateFollowsSize)
            continue;
        std::string_view name = line.substr(words[i + 2].end);
        if (line[0] == 'd')
            return Entry(name, ListingKind::Folder);
        name = name.substr(0, name.find(" -> "));
        return Entry(name, ListingKind::Link);
    }
    return std::nullopt;
}

// "NAME.EXT;VERSION" first, then size, date, owner and protection; folders
// are the files of type ".DIR".
std::optional<ListingEntry> ParseVms(std::string_view firstWord) {
    const std::size_t semicolon = firstWord.find(';');
    if (semicolon == std::string_view::npos || !AllDigits(firstWord.substr(semicolon + 1)))
        return std::nullopt;
    const std::string_view name = firstWord.substr(0, semicolon);
    constexpr std::string_view kFolderType = ".DIR";
    if (!name.ends_with(kFolderType))
        return std::nullopt;
    return Entry(name.substr(0, name.size() - kFolderType.size()), ListingKind::Folder);
}

// "04-27-00  09:09PM  <DIR>  name": date, time, "<DIR>" or the size, name.
std::optional<ListingEntry> ParseMsDos(std::string_view line) {
    const std::vector<Word> words = WordsOf(line);
    if (words.size() < 4)
        return std::nullopt;
    const std::string_view date = words[0].text;
    const bool isDate = std::all_of(date.begin(), date.end(), [](char c) { return IsDigit(c) || c == '-'; });
    const bool isTime = words[1].text.find(':') != std::string_view::npos && IsDigit(words[1].text[0]);
    if (!isDate || !isTime || words[2].text != "<DIR>")
        return std::nullopt;
    return Entry(line.substr(words[2].end), ListingKind::Folder);
}

}  // namespace

std::optional<ListingEntry> ParseListingLine(std::string_view line) {
    if (line.empty())
        return std::nullopt;
    if (line[0] == '+')
        return ParseEplf(line);
    if (line[0] == 'd' || line[0] == 'l') {
        if (std::optional<ListingEntry> entry = ParseUnix(line))
            return entry;
    }
    if (IsDigit(line[0]))
        return ParseMsDos(line);
    const std::vector<Word> words = WordsOf(line);
    return words.empty() ? std::nullopt : ParseVms(words[0].text);
}

std::vector<ListingEntry> BrowsableEntries(std::string_view listing, const LinkCheck& canEnter) {
    std::vector<ListingEntry> entries;
    while (!listing.empty()) {
        const std::size_t newline = listing.find('\n');
        const std::string line = Trimmed(std::string(listing.substr(0, newline)));
        listing = newline == std::string_view::npos ? std::string_view() : listing.substr(newline + 1);
        std::optional<ListingEntry> entry = ParseListingLine(line);
        if (!entry || entry->name == "." || entry->name == "..")
            continue;
        if (entry->kind == ListingKind::Link && !canEnter(entry->name))
            continue;
        entries.push_back(std::move(*entry));
    }
    return entries;
}
