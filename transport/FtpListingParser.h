// Reading the listings the folder browser gets from LIST. Servers answer in
// whatever form their system uses, so each line is read by the rules of the
// forms met in practice: EPLF, UNIX long listings ("ls -l"), VMS and MS-DOS.
// The browser only shows what can be entered, so only folders and links
// come out of here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers are the ones the browser's tree and its events use.
enum class ListingKind { Folder = 1, Link = 3 };

struct ListingEntry {
    std::string name;
    ListingKind kind = ListingKind::Folder;
    bool operator==(const ListingEntry&) const = default;
};

// The entry one listing line describes when it is a folder or a link: a
// UNIX line of type "d" or "l" (a link without its " -> target"), or a
// folder of the other forms that cannot also be fetched as a file (VMS
// names lose ".DIR" and the version). Nothing for files, headers such as
// "total 12", blank or unreadable lines, and entries with an empty name.
std::optional<ListingEntry> ParseListingLine(std::string_view line);

// Whether the link `name` in the listed folder leads to a folder that can be
// entered; asked once per link.
using LinkCheck = std::function<bool(const std::string& name)>;

// The entries of a whole listing in its order: lines split at "\n" and
// trimmed, read by ParseListingLine, without "." and "..", and without links
// that `canEnter` refuses (links to files, dangling links).
std::vector<ListingEntry> BrowsableEntries(std::string_view listing, const LinkCheck& canEnter);
