// The wizard's page order, walked page by page with Next and with Back from
// where a user would stand.
#include "wizard/PageFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Page = WizardPageId;
using Path = std::vector<Page>;

// Indexes the table by the page's enum value, so a page's name is right only while the enumerators
// run from 0 to 10 in the table's order, with None first.
const char* Name(Page page) {
    static const char* const names[] = {"none",     "intro",  "license", "introfile", "localremote", "loc",
                                        "ftp",      "http",   "review",  "actions",   "done"};
    return names[static_cast<int>(page)];
}

// Joins the names with " > ", so that a failed EXPECT_EQ prints both paths readably. For example,
// {Intro, Done} gives "intro > done", with no separator before the first name.
std::string Describe(const Path& path) {
    std::string text;
    for (Page page : path)
        text += std::string(text.empty() ? "" : " > ") + Name(page);
    return text;
}

// The pages Next passes through from `from` until there is no next page.
Path WalkNext(Page from, const PageFlowFacts& facts) {
    // The starting page is the first entry, so every expected forward path begins with Intro.
    Path path{from};
    // The cap of 20 pages ends the walk if the rules ever loop. The path then has 20 entries and
    // cannot equal any expected path.
    for (Page page = NextPage(from, facts); page != Page::None && path.size() < 20; page = NextPage(page, facts))
        path.push_back(page);
    return path;
}

// Mirrors WalkNext with PreviousPage, so each expected backward path starts with its own
// `backFrom`.
Path WalkBack(Page from, const PageFlowFacts& facts) {
    Path path{from};
    for (Page page = PreviousPage(from, facts); page != Page::None && path.size() < 20; page = PreviousPage(page, facts))
        path.push_back(page);
    return path;
}

// Positional flags keep the cases on one line each. `steps` defaults to all false, meaning no step
// has been recorded as done.
PageFlowFacts Facts(InstallMode mode, bool remote, bool licence, bool notes, bool previous, bool here,
                    std::array<bool, 5> steps = {}) {
    PageFlowFacts facts;
    facts.mode = mode;
    facts.remote = remote;
    facts.hasLicence = licence;
    facts.hasNotes = notes;
    facts.previousSelected = previous;
    facts.installHereSelected = here;
    facts.stepDone = steps;
    return facts;
}

// Names the `remote` argument at the call sites, where a bare true or false would be unreadable.
constexpr bool kRemote = true, kLocal = false;
// Sets markers 0 and 2 and leaves 1, 3 and 4 unset. With Continue, this makes Next go Intro > Http
// > Done.
constexpr std::array<bool, 5> kUploadedAndVerified{true, false, true, false, false};
// Sets the first four markers and leaves the last unset. With Continue, Next goes straight from
// Intro to Done.
constexpr std::array<bool, 5> kAllButTidy{true, true, true, true, false};

TEST(PageFlowTest, NextAndBackWalkThePagesTheRulesName) {
    using M = InstallMode;
    // The last case sets `remote` but also `installHereSelected`, and the path still runs through
    // LocalRemote and InstallLoc. This shows that the choice made on the type page outranks the
    // flag.
    const struct {
        const char* situation;
        PageFlowFacts facts;
        Path forward;  // Next from the introduction page
        Page backFrom;
        Path backward;  // Back from `backFrom`
    } cases[] = {
        {"fresh local install of a package without licence or notes",
         Facts(M::FreshInstall, kLocal, false, false, false, true),
         {Page::Intro, Page::LocalRemote, Page::InstallLoc, Page::Http, Page::Review, Page::Actions, Page::Done},
         Page::LocalRemote,
         {Page::LocalRemote, Page::Intro}},
        {"fresh remote install of a package with licence and notes",
         Facts(M::FreshInstall, kRemote, true, true, false, false),
         {Page::Intro, Page::License, Page::IntroFile, Page::LocalRemote, Page::FtpAccount, Page::Http, Page::Review,
          Page::Actions, Page::Done},
         Page::Http,
         {Page::Http, Page::FtpAccount, Page::LocalRemote, Page::IntroFile, Page::License, Page::Intro}},
        {"licence without notes", Facts(M::FreshInstall, kRemote, true, false, false, false),
         {Page::Intro, Page::License, Page::LocalRemote, Page::FtpAccount, Page::Http, Page::Review, Page::Actions,
          Page::Done},
         Page::LocalRemote,
         {Page::LocalRemote, Page::License, Page::Intro}},
        {"notes without licence", Facts(M::FreshInstall, kLocal, false, true, false, true),
         {Page::Intro, Page::IntroFile, Page::LocalRemote, Page::InstallLoc, Page::Http, Page::Review, Page::Actions,
          Page::Done},
         Page::IntroFile,
         {Page::IntroFile, Page::Intro}},
        {"earlier remote installation picked for a fresh install",
         Facts(M::FreshInstall, kRemote, true, true, true, false),
         {Page::Intro, Page::FtpAccount, Page::Http, Page::Review, Page::Actions, Page::Done},
         Page::FtpAccount,
         {Page::FtpAccount, Page::Intro}},
        {"earlier local installation picked for a fresh install",
         Facts(M::FreshInstall, kLocal, false, false, true, false),
         {Page::Intro, Page::InstallLoc, Page::Http, Page::Review, Page::Actions, Page::Done},
         Page::Actions,
         {Page::Actions, Page::Http, Page::InstallLoc, Page::Intro}},
        {"continue where the package is in place and the post-install script did not run",
         Facts(M::Continue, kRemote, true, true, true, false, kUploadedAndVerified),
         {Page::Intro, Page::Http, Page::Done},
         Page::Http,
         {Page::Http, Page::Intro}},
        {"continue where the post-install script ran", Facts(M::Continue, kLocal, false, false, true, false, kAllButTidy),
         {Page::Intro, Page::Done},
         Page::Done,
         {Page::Done, Page::Actions, Page::Http, Page::Intro}},
        {"continue where the package is not in place yet", Facts(M::Continue, kRemote, true, false, true, false),
         {Page::Intro, Page::FtpAccount, Page::Http, Page::Review, Page::Actions, Page::Done},
         Page::FtpAccount,
         {Page::FtpAccount, Page::Intro}},
        {"configure a local installation", Facts(M::Configure, kLocal, true, true, true, false),
         {Page::Intro, Page::Done},
         Page::InstallLoc,
         {Page::InstallLoc, Page::Intro}},
        {"configure a remote installation", Facts(M::Configure, kRemote, true, true, true, false),
         {Page::Intro, Page::FtpAccount, Page::Done},
         Page::FtpAccount,
         {Page::FtpAccount, Page::Intro}},
        {"the type page's choice decides, not the installation's location",
         Facts(M::FreshInstall, kRemote, false, false, false, true),
         {Page::Intro, Page::LocalRemote, Page::InstallLoc, Page::Http, Page::Review, Page::Actions, Page::Done},
         Page::InstallLoc,
         {Page::InstallLoc, Page::LocalRemote, Page::Intro}},
    };
    // SCOPED_TRACE attaches the situation's text to any failure, so a broken case can be found
    // among the twelve.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Comparing the Describe strings rather than the vectors makes gtest print page names
        // instead of raw enum values.
        EXPECT_EQ(Describe(WalkNext(Page::Intro, c.facts)), Describe(c.forward));
        EXPECT_EQ(Describe(WalkBack(c.backFrom, c.facts)), Describe(c.backward));
    }
}

}  // namespace
