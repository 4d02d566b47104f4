// Start-up's message boxes, shown with the toolkit's standard message box.
#pragma once

#include "app/MessageBoxes.h"

class WxMessageBoxes : public MessageBoxes {
public:
    void Show(const std::string& caption, const std::string& text, MessageStyle style) override;
};
