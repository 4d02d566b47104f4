// The log offer is made once per run: the question goes with the first
// message that offers the log, and only the first error shown may offer it.
#include "engine/ReportOffer.h"

#include <gtest/gtest.h>

namespace {

const std::string kQuestion =
    "\n\nWould you like to send a log of this setup procedure\nto the provider of this installer in order to report "
    "this event?";

TEST(ReportOfferTest, TheQuestionAndTheOfferComeOncePerRun) {
    const struct {
        const char* what;
        std::vector<bool> offers;              // offer-log flag of each message, in order
        std::vector<bool> questionShown;       // the question appended to that message
        std::vector<bool> dialogOffersLog;     // the error shown may offer the log
    } cases[] = {
        {"two offering messages", {true, true}, {true, false}, {true, false}},
        {"a plain message first takes the dialog's offer, not the question", {false, true}, {false, true}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReportOffer();
        for (std::size_t i = 0; i < c.offers.size(); ++i) {
            EXPECT_EQ(ErrorTextWithLogQuestion("Failed.", c.offers[i]),
                      "Failed." + (c.questionShown[i] ? kQuestion : std::string()) + "\n");
            EXPECT_EQ(ErrorShownOffersLog(c.offers[i]), c.dialogOffersLog[i]);
        }
    }
}

}  // namespace
