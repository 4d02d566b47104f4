// The status line the account page shows while the pre-install check runs,
// by the stage the check reports.
#pragma once

#include <string>

// "Please wait: " and the stage's text; empty for a stage without one (the
// web folder search). Translated.
std::string CheckStatusText(int step);
