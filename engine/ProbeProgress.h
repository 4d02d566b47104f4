// The web server page's count of the server probe's steps while the HTTP
// settings test runs: "Please wait: Testing server capabilities (step 3 of
// 23)". One text for the page and for ks-install.
#pragma once

#include <optional>
#include <string>

class ProbeProgress {
public:
    // The text to show for a step the worker reports; nothing for the steps
    // that are not the probe's to count.
    std::optional<std::string> OnStep(int code);

private:
    int counted_ = 0;
};
