/*
 * Reads logins, a yes/no answer and contact details for the command-line installer, first from
 * environment variables and then from standard input. Passwords go through ReadHidden, where an
 * EchoOff guard turns off terminal echo only for the one getline call. The guard puts the saved
 * settings back when it leaves scope. When the environment has no login and stdin is not a
 * terminal, the login functions return nothing rather than wait on piped input.
 */
#include "app/ks-install/TerminalInput.h"

#include "engine/Translate.h"

#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace {

// Restores the terminal's echo when it goes.
class EchoOff {
public:
    // on_ records whether the settings could be read. When stdin is not a terminal, tcgetattr
    // fails, so neither the constructor nor the destructor touches the terminal.
    EchoOff() : on_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!on_)
            return;
        termios quiet = saved_;
        // Only ECHO is cleared, so line editing stays on and getline still gets a whole line at
        // Enter.
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // TCSAFLUSH drops input typed but not yet read, so keys pressed before the prompt do not
        // become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (on_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // Copying is deleted so that exactly one guard restores the saved settings.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool on_;
};

// A line typed without echo; nothing at the input's end.
std::optional<std::string> ReadHidden() {
    std::string line;
    {
        // The inner block ends the guard before the newline is printed, and echo also comes back
        // when getline fails and returns early.
        const EchoOff quiet;
        if (!std::getline(std::cin, line))
            return std::nullopt;
    }
    // The Enter the user typed was not echoed, so this newline moves output off the prompt line.
    std::cout << std::endl;
    return line;
}

}  // namespace

std::optional<HttpLogin> AskHttpLogin() {
    const char* givenUser = std::getenv("KS_HTTP_USER");
    const char* givenPassword = std::getenv("KS_HTTP_PASSWORD");
    // Both variables must be set. If only one is set, the terminal is asked for both.
    if (givenUser && givenPassword)
        return HttpLogin{givenUser, givenPassword};
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    HttpLogin login;
    std::cout << "The web server asks for a login.\nUser: " << std::flush;
    if (!std::getline(std::cin, login.user))
        return std::nullopt;
    std::cout << "Password: " << std::flush;
    std::optional<std::string> password = ReadHidden();
    if (!password)
        return std::nullopt;
    login.password = std::move(*password);
    return login;
}

std::optional<std::string> AskFtpPassword(const std::string& user, const std::string& host) {
    // Any set value, even an empty one, is returned without asking.
    if (const char* password = std::getenv("KS_FTP_PASSWORD"))
        return std::string(password);
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::cout << "FTP password for " << user << "@" << host << ": " << std::flush;
    return ReadHidden();
}

bool AskYesNoOnTerminal(const std::string& question) {
    std::cout << "\n" << question << " [y/n] " << std::flush;
    std::string answer;
    // Only an answer starting with y or Y is yes. An empty line, any other text or the end of
    // input all give false.
    return std::getline(std::cin, answer) && !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

std::optional<ContactDetails> AskContactDetails() {
    std::cout << Tr("Please enter any contact details we can use \nto reach you with regard to this installation. \n"
                    "Information will not be used for any\nother purpose without your consent.")
              << "\n";
    ContactDetails contact;
    // Each pair holds a prompt and a pointer into contact, so one loop fills name, email and
    // telephone in that order.
    for (auto [label, field] : {std::pair{"Name:", &contact.name}, std::pair{"Email:", &contact.email},
                                std::pair{"Telephone:", &contact.telephone}}) {
        std::cout << Tr(label) << " " << std::flush;
        if (!std::getline(std::cin, *field))
            return std::nullopt;
    }
    return contact;
}
