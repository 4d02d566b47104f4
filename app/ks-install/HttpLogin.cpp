/*
 * Gets an HTTP login from two environment variables or, on a terminal, by prompting, reading the
 * password with echo turned off for that line alone.
 */
#include "app/ks-install/HttpLogin.h"

#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace {

// Restores the terminal's echo when it goes.
class EchoOff {
public:
    // When stdin is no terminal, tcgetattr fails and nothing is changed or restored.
    EchoOff() : on_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!on_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // TCSAFLUSH drops input typed before the change, so nothing typed earlier ends up in the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (on_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool on_;
};

}  // namespace

std::optional<HttpLogin> AskHttpLogin() {
    const char* user = std::getenv("KS_HTTP_USER");
    const char* password = std::getenv("KS_HTTP_PASSWORD");
    // Both variables are needed; one alone falls through to the prompt.
    if (user && password)
        return HttpLogin{user, password};
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    HttpLogin login;
    std::cout << "The web server asks for a login.\nUser: " << std::flush;
    if (!std::getline(std::cin, login.user))
        return std::nullopt;
    std::cout << "Password: " << std::flush;
    {
        const EchoOff quiet;
        if (!std::getline(std::cin, login.password))
            return std::nullopt;
    }
    // The user's Enter was not echoed, so this ends the password line.
    std::cout << std::endl;
    return login;
}
