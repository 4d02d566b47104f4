// The command line of ks-install:
//   ks-install --local DIR INSTALLFILE [common options]
//   ks-install --ftp ftp://USER@HOST[:PORT]/FOLDER/ INSTALLFILE [common options]
//   ks-install --continue ID INSTALLFILE [--connections N | --single-connection] [--yes | --no]
//              [--load-plugins] [--send-report]
//   common options: --url URL | --no-web-server   --connections N | --single-connection
//                   --folder-name NAME   --yes | --no   --load-plugins   --send-report
//   ks-install --list INSTALLFILE
//   ks-install --pull-config ID DIR INSTALLFILE | --push-config ID DIR INSTALLFILE
//   ks-install --remove ID INSTALLFILE
#pragma once

#include <optional>
#include <string>
#include <vector>

// The FTP account and folder of an --ftp address. The password never comes
// from the command line.
struct FtpTarget {
    std::string user;
    std::string host;
    int port = 21;
    std::string folder;  // relative to the account's home, "/"-separated, ends in "/" unless empty
};

// A command on the earlier installations of the package, in place of an
// installation: list them, read or write one's configuration files, remove one.
enum class EarlierCommand { List, Pull, Push, Remove };
struct EarlierRequest {
    EarlierCommand command = EarlierCommand::List;
    std::string identifier;  // the earlier installation's location identifier (all but list)
    std::string folder;      // where the files are written to or read from (pull, push)
};

struct CommandLine {
    std::string localDir;         // --local: the folder that receives the package folder
    std::optional<FtpTarget> ftp;  // --ftp: the account and folder instead
    std::string installFile;      // the installation file
    // --continue: the earlier installation to finish, by its location
    // identifier; it brings its own target and web address.
    std::optional<std::string> continueId;
    bool answerYes = false;       // how questions are answered; No unless --yes
    std::optional<std::string> packageFolder;  // replaces the package's own name; may be empty
    // The package's plug-in libraries run code of their own: loaded only when asked for.
    bool loadPlugins = false;
    std::optional<std::string> webAddress;  // where the package folder appears on the web
    bool noWebServer = false;               // no web server steps at all
    std::optional<int> connections;         // FTP connections of the upload; 1 with --single-connection
    // Without a terminal to ask on, an error report goes out only when told.
    bool sendReport = false;
    std::optional<EarlierRequest> earlier;  // a command on an earlier installation instead of an installation
};

// `args` without the program name. Nothing, with `error` set, when the
// arguments do not fit.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// ftp://USER@HOST[:PORT]/FOLDER/ with "%XX" escapes in the user name. Nothing
// for any other form.
std::optional<FtpTarget> ParseFtpAddress(const std::string& address);

const char* Usage();
