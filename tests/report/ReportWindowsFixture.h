// A run of the sample package for the report windows: the installer's
// objects, a fresh one-time log offer, and a record of what the desktop was
// asked to open instead of opening it.
#pragma once

#include "engine/ReportOffer.h"
#include "tests/common/gui/GuiTest.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/platform/ScopedEnv.h"

#include <sstream>

namespace report_test {

class ReportWindowsTest : public kit::LocalInstallTest {
protected:
    void SetUp() override {
        kit::LocalInstallTest::SetUp();
        Start(target);
        ResetReportOffer();
    }
    void TearDown() override {
        EXPECT_EQ(gui::PendingModalScripts(), 0) << "a dialog the test expected never came";
        gui::ForgetModalScripts();
        kit::LocalInstallTest::TearDown();
    }

    // What the desktop was asked to open so far, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> targets;
        std::istringstream lines(ReadFile(openLog));
        for (std::string line; std::getline(lines, line);)
            targets.push_back(line);
        return targets;
    }

    const std::string openLog = dir / "opened.txt";
    const ScopedEnv openLogSwitch{"KS_OPEN_LOG", openLog.c_str()};
};

}  // namespace report_test
