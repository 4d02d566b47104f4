// What ks-install asks on the terminal. Logins never travel on the command
// line: the FTP password comes from KS_FTP_PASSWORD and the login a web
// server asks for (HTTP 401) from KS_HTTP_USER and KS_HTTP_PASSWORD, else
// they are asked on the terminal (passwords without echo).
#pragma once

#include "server/ReportPost.h"

#include <optional>
#include <string>

struct HttpLogin {
    std::string user;
    std::string password;
};

// Nothing when neither the environment nor a terminal can give one.
std::optional<HttpLogin> AskHttpLogin();
std::optional<std::string> AskFtpPassword(const std::string& user, const std::string& host);

// Shows `question` and reads y or n; No at the input's end.
bool AskYesNoOnTerminal(const std::string& question);

// The optional contact details sent with an error report, each on a line of
// its own; nothing at the input's end.
std::optional<ContactDetails> AskContactDetails();
