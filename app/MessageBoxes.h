// Message boxes reach the user through this interface, so that start-up runs
// and is tested without a display: the application shows them with the
// toolkit, tests record them.
#pragma once

#include <string>

enum class MessageIcon { None, Warning, Error };

// Start-up's boxes all have a single OK button; they differ in icon and in
// whether they are centred on the screen.
struct MessageStyle {
    MessageIcon icon = MessageIcon::None;
    bool centred = false;

    bool operator==(const MessageStyle&) const = default;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box and returns when the user has closed it.
    virtual void Show(const std::string& caption, const std::string& text, MessageStyle style) = 0;
};
