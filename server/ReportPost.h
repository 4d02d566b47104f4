// Sends an error report to the vendor's mailer: the message, the optional
// contact details and the whole log of this run, as one HTTP form post.
#pragma once

#include <string>

class Installer;

struct ContactDetails {
    std::string name;
    std::string email;
    std::string telephone;
};

// One attempt. True only when the mailer answered exactly "OK". The log
// holds no password, so neither does the report.
bool PostReport(Installer& installer, const std::string& url, const std::string& text,
                const ContactDetails& contact);
