// CCurlClient: the one class through which the installer transfers anything,
// FTP operations on the user's account and plain HTTP requests alike.
//
// A client is closed after construction. Open() gives it a persistent handle:
// operations called with reuse = true then share its control connection, so a
// series of them logs in once, skips CWD while the folder stays the same and
// sends TYPE only when it changes. With reuse = false an operation works on a
// temporary handle of its own. Get and PostForm always do.
//
// Every operation returns the libcurl result (0 on success) and leaves it in
// Result(); Condition() tells callers what it means. A client belongs to one
// thread at a time.
#pragma once

#include "transport/CurlHandles.h"
#include "transport/FtpConditions.h"
#include "engine/TransferInterfaces.h"

#include <curl/curl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CCurlForm;
struct TransferRequest;

class CCurlClient {
public:
    CCurlClient() = default;
    virtual ~CCurlClient() = default;
    CCurlClient(const CCurlClient&) = delete;
    CCurlClient& operator=(const CCurlClient&) = delete;

    // False when libcurl could not create a handle.
    bool Open();
    // Drops the persistent handle and its connection; always true.
    bool Close();

    // HTTP (or FTP) download into out, on a temporary handle; 3 attempts with retry.
    // A progress sink, when given, may stop it (also while no byte arrives).
    CURLcode Get(const std::string& url, std::string& out, bool retry, CTransferProgress* progress = nullptr);
    // Download with 3 attempts; a sink, when given, sees the progress and may stop it.
    CURLcode GetWithProgress(const std::string& url, CTransferProgress* progress, std::string& out, bool reuse);

    // 0 when baseUrl + folder exists and can be entered.
    CURLcode FTPCheckDir(const std::string& baseUrl, const std::string& folder, bool reuse);
    // The commands below run in the folder of baseUrl.
    CURLcode FTPMkDir(const std::string& baseUrl, const std::string& folder, bool reuse);
    CURLcode FTPRmDir(const std::string& baseUrl, const std::string& folder, bool reuse);
    CURLcode FTPDelete(const std::string& baseUrl, const std::string& path, bool reuse);
    // mode is the octal text, e.g. "755"; the path is quoted as QuoteChmodPaths() says.
    CURLcode FTPSetPermission(const std::string& baseUrl, const std::string& path, const std::string& mode,
                              bool reuse);

    CURLcode PutBuffer(const std::string& fileUrl, const char* bytes, std::size_t length, bool retry, bool reuse);
    // The server's listing of folderUrl; timeoutSeconds limits the whole transfer unless -1.
    CURLcode FTPList(const std::string& folderUrl, std::string& out, long timeoutSeconds, bool reuse);
    // The names in folderUrl (NLST), one per line.
    CURLcode FTPNameList(const std::string& folderUrl, std::string& out, bool reuse);
    // Uploads from source (not owned; used only during the call). size is -1 when unknown.
    CURLcode PutFile(const std::string& fileUrl, CUploadSource* source, CTransferProgress* progress,
                     curl_off_t size, bool reuse);

    // HTTP multipart post on a temporary handle.
    CURLcode PostForm(const std::string& url, const CCurlForm& form, std::string& out);

    // Text for the last result: the library's, or the server's own words when
    // it refused the connection with 421, or why a request was not sent.
    std::string GetErrorText() const;
    // The last reply line from the FTP server on the current handle, without
    // its line end; empty when there was none. Commands sent, and with them
    // the password, are never recorded.
    std::string GetLastResponse() const { return lastResponse_; }

    TransferOutcome Outcome() const { return {result_, responseCode_, answeredCommand_}; }
    FtpCondition Condition() const { return ConditionOf(Outcome()); }

    CURLcode Result() const { return result_; }
    long ResponseCode() const { return responseCode_; }
    // Set on failure by FTPCheckDir, FTPMkDir, FTPDelete, FTPSetPermission, FTPList and FTPNameList.
    const std::string& ErrorText() const { return errorText_; }
    std::string& Buffer() { return buffer_; }

    // Sent with every HTTP request ("Name: value"); never logged.
    std::vector<std::string> httpHeaders;
    long connectTimeout = 20;   // seconds to open the control connection
    long responseTimeout = 20;  // seconds allowed for each FTP reply
    int progressIndex = 0;      // passed unchanged to the progress sink
    int progressCount = 0;
    std::string progressLabel;

private:
    CURLcode ListFolder(const std::string& folderUrl, std::string& out, long timeoutSeconds, bool namesOnly,
                        bool reuse);
    CURLcode Run(const TransferRequest& request, bool reuse);
    CURLcode Transfer(const TransferRequest& request, bool reuse);
    // Forgets the last request's refusal and reply code; false when url or
    // command must not be sent.
    bool StartRequest(std::string_view url, std::string_view command);
    CURLcode Refuse();
    EasyHandle NewHandle();
    // The url as the library is to get it: on the persistent connection the
    // folder it is in already keeps the form it was reached by (so no CWD
    // goes out), any other folder is reached by one CWD from the login folder.
    std::string LibraryUrl(const std::string& url, bool reuse);
    void ApplyOptions(CURL* handle, const TransferRequest& request, curl_slist* commands, const std::string& url);
    void PerformAttempts(CURL* handle, const TransferRequest& request);
    void StartAttempt(const TransferRequest& request);
    void RememberReply(std::string_view lines);
    void RememberCommand(std::string_view line);

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* client);
    static std::size_t OnRead(char* destination, std::size_t size, std::size_t count, void* client);
    static int OnProgress(void* client, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    static int OnDebug(CURL* handle, curl_infotype type, char* data, std::size_t size, void* client);

    EasyHandle handle_;
    // The persistent connection: where the server put the account, the
    // folder (as a url) the last request went to and whether that was
    // reached from the login folder.
    std::string loginFolder_;
    std::string lastFolder_;
    bool lastFolderAbsolute_ = false;
    std::string buffer_;
    std::size_t readPosition_ = 0;
    CUploadSource* source_ = nullptr;
    CTransferProgress* progress_ = nullptr;
    std::string errorText_;
    CURLcode result_ = CURLE_OK;
    long responseCode_ = 0;
    std::string lastResponse_;
    std::string answeredCommand_;    // verb only, never its argument
    std::string refusal_;            // why the last request was not sent
};
