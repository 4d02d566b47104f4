// The login a web server asks for (HTTP 401): from KS_HTTP_USER and
// KS_HTTP_PASSWORD, else asked on the terminal (the password without echo).
#pragma once

#include <optional>
#include <string>

struct HttpLogin {
    std::string user;
    std::string password;
};

// Nothing when neither the environment nor a terminal can give one.
std::optional<HttpLogin> AskHttpLogin();
