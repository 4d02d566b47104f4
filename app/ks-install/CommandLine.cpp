/*
 * Turns ks-install's argument list into a CommandLine one option at a time, then checks how the
 * options combine. Only one target option is taken: --local, --ftp, --continue, --list,
 * --pull-config, --push-config or --remove. A second one, or one without enough operands, ends as
 * an unexpected argument. --ftp addresses are split into user, host, port and folder, with percent
 * escapes decoded and control characters refused. Every failure returns nothing, with a one-line
 * message in error.
 */
#include "app/ks-install/CommandLine.h"

#include "package/EntryNames.h"

#include <charconv>

namespace {

constexpr int kMostConnections = 10;

// Parses all of text as a decimal int within lowest..highest. Trailing characters, overflow or a
// value out of range give nothing: with 1..10, "8" gives 8, while "8x" and "11" give nothing.
std::optional<int> NumberIn(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "%XX" escapes decoded; nothing for a broken escape.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        // An escape needs two characters after the %. In "a%4" the % is at 1, and 1 + 2 >= 3, so
        // the text is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        unsigned value = 0;
        // Both characters must be hex digits: "%4g" stops after one digit and is refused. The
        // decoded byte itself is not checked here; the caller checks for control characters after
        // decoding.
        const auto [end, failure] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (failure != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        plain += static_cast<char>(value);
        // Skips the two digits; the loop's own increment then moves past the second one.
        i += 2;
    }
    return plain;
}

// Catches ASCII control characters and DEL. Bytes from 0x80 upwards pass, so UTF-8 text is let
// through.
bool HasControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

}  // namespace

std::optional<FtpTarget> ParseFtpAddress(const std::string& address) {
    constexpr std::string_view kScheme = "ftp://";
    if (!address.starts_with(kScheme))
        return std::nullopt;
    const std::string_view rest = std::string_view(address).substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    FtpTarget target;
    const std::optional<std::string> user = Unescaped(authority.substr(0, at));
    if (!user || user->find(':') != std::string::npos)
        return std::nullopt;  // a password in the address would end up in the shell's history
    target.user = *user;
    std::string_view hostPort = authority.substr(at + 1);
    // The last colon starts the port; without a colon the port stays 21. "host:" is refused,
    // because the empty number fails NumberIn.
    if (const std::size_t colon = hostPort.rfind(':'); colon != std::string_view::npos) {
        const std::optional<int> port = NumberIn(hostPort.substr(colon + 1), 1, 65535);
        if (!port)
            return std::nullopt;
        target.port = *port;
        hostPort = hostPort.substr(0, colon);
    }
    const std::optional<std::string> folder = Unescaped(path);
    // Control characters are checked after decoding, so an escaped %0A in the user or folder is
    // refused as well.
    if (hostPort.empty() || !folder || HasControlCharacter(target.user) || HasControlCharacter(*folder))
        return std::nullopt;
    target.host = std::string(hostPort);
    // Stored as the account page stores it: no leading "/", one trailing "/".
    std::string normal = *folder;
    // For example, "/a/b" becomes "a/b/", "a/" stays as it is, and "///" becomes "", which gets no
    // slash added.
    while (normal.starts_with('/'))
        normal.erase(0, 1);
    if (!normal.empty() && !normal.ends_with('/'))
        normal += '/';
    target.folder = normal;
    return target;
}

const char* Usage() {
    return "usage: ks-install --local DIR INSTALLFILE [options]\n"
           "       ks-install --ftp ftp://USER@HOST[:PORT]/FOLDER/ INSTALLFILE [options]\n"
           "       ks-install --continue ID INSTALLFILE [options]\n"
           "       ks-install --list INSTALLFILE\n"
           "       ks-install --pull-config ID DIR INSTALLFILE\n"
           "       ks-install --push-config ID DIR INSTALLFILE\n"
           "       ks-install --remove ID INSTALLFILE\n"
           "options: --url URL | --no-web-server   --connections N | --single-connection\n"
           "         --folder-name NAME   --yes | --no   --load-plugins   --send-report\n"
           "The FTP password comes from KS_FTP_PASSWORD, or is asked on the terminal.\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    bool targetGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A target option is taken only once and only when its operands follow. Otherwise it falls
        // to the final else and is reported as unexpected.
        if ((arg == "--local" || arg == "--ftp") && i + 2 < args.size() && !targetGiven) {
            targetGiven = true;
            if (arg == "--local") {
                line.localDir = args[++i];
            } else {
                line.ftp = ParseFtpAddress(args[++i]);
                if (!line.ftp) {
                    error = "--ftp \"" + args[i] + "\" is not of the form ftp://USER@HOST[:PORT]/FOLDER/";
                    return std::nullopt;
                }
            }
            line.installFile = args[++i];
        } else if (arg == "--continue" && i + 2 < args.size() && !targetGiven) {
            targetGiven = true;
            line.continueId = args[++i];
            line.installFile = args[++i];
        } else if (arg == "--list" && i + 1 < args.size() && !targetGiven) {
            targetGiven = true;
            line.earlier = EarlierRequest{};
            line.installFile = args[++i];
        } else if ((arg == "--pull-config" || arg == "--push-config") && i + 3 < args.size() && !targetGiven) {
            targetGiven = true;
            line.earlier =
                EarlierRequest{arg == "--pull-config" ? EarlierCommand::Pull : EarlierCommand::Push, args[i + 1],
                              args[i + 2]};
            line.installFile = args[i + 3];
            i += 3;
        } else if (arg == "--remove" && i + 2 < args.size() && !targetGiven) {
            targetGiven = true;
            line.earlier = EarlierRequest{EarlierCommand::Remove, args[i + 1], ""};
            line.installFile = args[i + 2];
            i += 2;
        } else if (arg == "--yes" || arg == "--no") {
            line.answerYes = arg == "--yes";
        } else if ((arg == "--folder-name" || arg == "--package-folder") && i + 1 < args.size()) {
            line.packageFolder = ValidPackageFolderName(args[++i]);
            if (!line.packageFolder) {
                error = arg + " \"" + args[i] + "\" is not a valid folder name (one folder, not \".\" or \"..\")";
                return std::nullopt;
            }
        } else if (arg == "--load-plugins") {
            line.loadPlugins = true;
        } else if (arg == "--send-report") {
            line.sendReport = true;
        } else if (arg == "--url" && i + 1 < args.size()) {
            line.webAddress = args[++i];
        } else if (arg == "--no-web-server") {
            line.noWebServer = true;
        } else if (arg == "--connections" && i + 1 < args.size()) {
            line.connections = NumberIn(args[++i], 1, kMostConnections);
            if (!line.connections) {
                error = "--connections takes a number from 1 to " + std::to_string(kMostConnections);
                return std::nullopt;
            }
        } else if (arg == "--single-connection") {
            // The order of the options decides: a later --connections replaces this 1, and a later
            // --single-connection replaces a count.
            line.connections = 1;
        } else {
            error = "unexpected argument: " + arg;
            return std::nullopt;
        }
    }
    if (!targetGiven) {
        error = "--local DIR INSTALLFILE, --ftp ADDRESS INSTALLFILE or --continue ID INSTALLFILE is required";
        return std::nullopt;
    }
    if (line.webAddress && line.noWebServer) {
        error = "--url and --no-web-server exclude each other";
        return std::nullopt;
    }
    // Commands on earlier installations return here, so options such as --connections or --yes
    // pass without a check. --list needs no identifier, and only pull and push need a folder.
    if (line.earlier) {
        const EarlierCommand command = line.earlier->command;
        const bool withFolder = command == EarlierCommand::Pull || command == EarlierCommand::Push;
        if (line.installFile.empty() || (command != EarlierCommand::List && line.earlier->identifier.empty()) ||
            (withFolder && line.earlier->folder.empty())) {
            error = "ID, DIR and INSTALLFILE must not be empty";
            return std::nullopt;
        }
        return line;
    }
    if (line.continueId) {
        if (line.continueId->empty() || line.installFile.empty()) {
            error = "ID and INSTALLFILE must not be empty";
            return std::nullopt;
        }
        // --continue refuses the folder and web options but keeps --connections, --yes,
        // --load-plugins and --send-report.
        if (line.packageFolder || line.webAddress || line.noWebServer) {
            error = "--continue keeps the folder name and web address saved with the installation";
            return std::nullopt;
        }
        return line;
    }
    // Reached only for --local or --ftp. An --ftp target already holds a parsed address, so only a
    // --local DIR can be empty here.
    if ((!line.ftp && line.localDir.empty()) || line.installFile.empty()) {
        error = "DIR and INSTALLFILE must not be empty";
        return std::nullopt;
    }
    return line;
}
