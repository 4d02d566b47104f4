// How CCurlClient carries out a request: the handle it runs on, the options
// it sets, the attempts, and the library's callbacks.
#include "transport/CurlClient.h"

#include "engine/Translate.h"
#include "transport/CurlRequest.h"
#include "transport/FtpCommands.h"
#include "engine/FtpModes.h"
#include "transport/FtpUrls.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
// PerformAttempts waits this long after every failed attempt that can be retried, including the
// last one.
constexpr auto pauseBetweenAttempts = std::chrono::milliseconds(100);

bool IsFtpUrl(std::string_view url) {
    constexpr std::string_view scheme = "ftp://";
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
           });
}

// Failures that another attempt cannot mend, and those whose repetition the
// server would hold against the account.
bool IsFinal(const TransferOutcome& outcome) {
    // Ok is listed so that a success also ends the attempt loop; every condition not listed is
    // retried.
    switch (ConditionOf(outcome)) {
        case FtpCondition::Ok:
        case FtpCondition::HostUnknown:
        case FtpCondition::CannotConnect:
        case FtpCondition::AccessDenied:
        case FtpCondition::PasswordIncorrect:
        case FtpCondition::CommandRefused:
        case FtpCondition::Aborted:
            return true;
        case FtpCondition::FileRefused:
            // Under FileRefused, only reply codes 550 and 553 are final; any other code gets
            // another attempt.
            return outcome.responseCode == 550 || outcome.responseCode == 553;
        default:
            return false;
    }
}
}  // namespace

// Chooses the text in this order: the refusal_ set by Refuse, then the server's last reply line
// for RefusedByServer, and otherwise libcurl's message for result_.
std::string CCurlClient::GetErrorText() const {
    if (!refusal_.empty()) {
        return refusal_;
    }
    // libcurl calls a 421 a time-out; the server's own words say what happened.
    if (Condition() == FtpCondition::RefusedByServer && !lastResponse_.empty()) {
        return lastResponse_;
    }
    return curl_easy_strerror(result_);
}

CURLcode CCurlClient::Run(const TransferRequest& request, bool reuse) {
    result_ = Transfer(request, reuse);
    // errorText_ is written only when the request asks for it and the transfer failed; otherwise
    // it keeps its earlier value.
    if (request.setsErrorText && result_ != CURLE_OK) {
        errorText_ = GetErrorText();
    }
    return result_;
}

bool CCurlClient::StartRequest(std::string_view url, std::string_view command) {
    // Cleared before checking, so a refused request reports code 0 and no earlier refusal carries
    // over. Every HTTP header is checked too, even for FTP URLs, where headers are never sent.
    refusal_.clear();
    responseCode_ = 0;
    return IsSafeInCommand(url) && IsSafeInCommand(command) &&
           std::all_of(httpHeaders.begin(), httpHeaders.end(), [](const std::string& h) { return IsSafeInCommand(h); });
}

CURLcode CCurlClient::Transfer(const TransferRequest& request, bool reuse) {
    if (!StartRequest(request.url, request.command)) {
        return Refuse();
    }
    EasyHandle temporary;
    // With reuse, the transfer runs on handle_, which keeps its cached connection. Otherwise it
    // runs on a handle that EasyHandle frees on every return from this call.
    if (!reuse) {
        temporary = NewHandle();
    }
    CURL* handle = reuse ? handle_.get() : temporary.get();
    if (!handle) {
        return CURLE_FAILED_INIT;
    }
    CommandList commands;
    CommandList headers;
    // The command list is built only for a non-empty command; a null list means no POSTQUOTE is
    // set.
    if ((!request.command.empty() && !AppendLines(commands, {request.command})) || !AppendLines(headers, httpHeaders)) {
        return CURLE_FAILED_INIT;
    }
    ApplyOptions(handle, request, commands.get(), LibraryUrl(request.url, reuse));
    if (headers && !IsFtpUrl(request.url)) {
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    }
    // OnRead and OnProgress read these during perform. They are cleared afterwards so that they
    // never point at the caller's objects beyond this call.
    source_ = request.source;
    progress_ = request.progress;
    PerformAttempts(handle, request);
    if (reuse && IsFtpUrl(request.url)) {
        const char* entryPath = nullptr;
        // The login folder is taken only from the reused handle, because LibraryUrl consults
        // loginFolder_ only when reuse is set.
        if (curl_easy_getinfo(handle, CURLINFO_FTP_ENTRY_PATH, &entryPath) == CURLE_OK && entryPath) {
            loginFolder_ = entryPath;
        }
    }
    source_ = nullptr;
    progress_ = nullptr;
    // Back to the library's defaults; the connection stays cached in the handle.
    curl_easy_reset(handle);
    return result_;
}

CURLcode CCurlClient::Refuse() {
    refusal_ =
        Tr("A file or folder name contains a line break or a null character and was not sent to the server.");
    // GetErrorText reports refusal_ ahead of the library text for this code.
    return result_ = CURLE_URL_MALFORMAT;
}

EasyHandle CCurlClient::NewHandle() {
    // Without this, GetErrorText's RefusedByServer branch could quote a reply heard on an earlier
    // handle.
    lastResponse_.clear();  // a new handle has heard nothing yet
    return EasyHandle(curl_easy_init());
}

std::string CCurlClient::LibraryUrl(const std::string& url, bool reuse) {
    if (!IsFtpUrl(url)) {
        return url;
    }
    std::string plain = FtpUrlForLibrary(url);
    if (!reuse) {
        return plain;
    }
    // For ".../a/b/f.txt", folder is ".../a/b/". With no '/' at all, npos + 1 wraps to 0 and
    // folder is empty.
    const std::string folder = plain.substr(0, plain.rfind('/') + 1);
    const bool stays = folder == lastFolder_;
    lastFolder_ = folder;
    // The URL form is chosen only when the folder changes. For example, a first transfer in /a/
    // made before loginFolder_ is known stays plain for every later transfer in /a/, and a move to
    // /b/ switches to the login-folder form.
    lastFolderAbsolute_ = stays ? lastFolderAbsolute_ : !loginFolder_.empty();
    return lastFolderAbsolute_ ? FtpUrlFromLoginFolder(url, loginFolder_) : plain;
}

void CCurlClient::ApplyOptions(CURL* handle, const TransferRequest& request, curl_slist* commands,
                               const std::string& url) {
    const bool ftp = IsFtpUrl(request.url);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // signals cannot tell the pool's threads apart
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CCurlClient::OnWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    switch (request.kind) {
        case TransferRequest::Kind::Command:
            // A folder URL without a body: login, CWD and the command, no TYPE, no data connection.
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
            break;
        case TransferRequest::Kind::Upload:
            curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(handle, CURLOPT_READFUNCTION, &CCurlClient::OnRead);
            curl_easy_setopt(handle, CURLOPT_READDATA, this);
            // With -1, no size is given to the library.
            if (request.uploadSize != -1) {
                curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, request.uploadSize);
            }
            break;
        case TransferRequest::Kind::Download:
            break;
    }
    if (commands) {
        // These commands run after the transfer itself.
        curl_easy_setopt(handle, CURLOPT_POSTQUOTE, commands);
    }
    if (request.progress) {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CCurlClient::OnProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    }
    if (ftp) {
        // The debug callback is the one place that sees every server line
        // and which command it answered.
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &CCurlClient::OnDebug);
        curl_easy_setopt(handle, CURLOPT_DEBUGDATA, this);
        // libcurl calls the debug function only while VERBOSE is on.
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    }
    // With -1, the transfer has no overall time limit.
    if (request.wholeTimeoutSeconds != -1) {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.wholeTimeoutSeconds);
    }
    if (request.namesOnly) {
        curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, 1L);
    }
    // One CWD to the whole folder, none when a reused connection is in it already.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseTimeout);
    if (request.kind != TransferRequest::Kind::Command && FTPActiveMode()) {
        // "-" asks libcurl for active mode on its default address. Command requests skip it
        // because they open no data connection.
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    }
}

void CCurlClient::PerformAttempts(CURL* handle, const TransferRequest& request) {
    // With attempts = 3 and retryable failures, attempts 1 and 2 each pause and then set
    // FRESH_CONNECT, and attempt 3 returns after its pause.
    for (int attempt = 1;; ++attempt) {
        StartAttempt(request);
        result_ = curl_easy_perform(handle);
        // responseCode_ is refreshed after every attempt, so the final-failure check sees this
        // attempt's reply code.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode_);
        if (request.attempts == 1 || IsFinal(Outcome())) {
            return;
        }
        // This applies only to uploads fed by a source; a buffer-fed upload restarts at
        // readPosition_ 0.
        if (source_ && source_->BytesRead() != 0) {
            return;  // the bytes it handed out cannot be handed out again
        }
        std::this_thread::sleep_for(pauseBetweenAttempts);
        if (attempt == request.attempts) {
            return;
        }
        // The old connection may be the reason for the failure.
        curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    }
}

void CCurlClient::StartAttempt(const TransferRequest& request) {
    answeredCommand_.clear();
    // A buffer-fed upload restarts from its first byte on each attempt.
    readPosition_ = 0;
    if (request.kind == TransferRequest::Kind::Download) {
        buffer_.clear();  // what a failed attempt received must not precede the next one's bytes
    }
}

void CCurlClient::RememberReply(std::string_view lines) {
    // One debug chunk may hold several lines. For "230 Logged in\r\n", the stored line is "230
    // Logged in".
    while (!lines.empty()) {
        const auto end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        lines = end == lines.npos ? std::string_view() : lines.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
        // Lines of two characters or fewer, such as blank ones, never replace the last response.
        if (line.size() > 2) {
            lastResponse_ = line;
        }
    }
}

void CCurlClient::RememberCommand(std::string_view line) {
    // For "PASS x\r\n", only "PASS" is stored.
    answeredCommand_ = line.substr(0, line.find_first_of(" \r\n"));
}

std::size_t CCurlClient::OnWrite(char* data, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<CCurlClient*>(client);
    self->buffer_.append(data, size * count);
    // Returning the full count tells libcurl everything was taken; a smaller value would make it
    // abort.
    return size * count;
}

std::size_t CCurlClient::OnRead(char* destination, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<CCurlClient*>(client);
    if (size != 1) {
        // libcurl takes a 0 return as the end of the upload.
        return 0;
    }
    if (self->source_) {
        return self->source_->Read(destination, 1, count);
    }
    // Without a source, bytes come from buffer_ starting at readPosition_; a 0 return after the
    // last byte ends the upload.
    const std::size_t available = std::min(count, self->buffer_.size() - self->readPosition_);
    std::memcpy(destination, self->buffer_.data() + self->readPosition_, available);
    self->readPosition_ += available;
    return available;
}

int CCurlClient::OnProgress(void* client, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                            curl_off_t uploaded) {
    auto* self = static_cast<CCurlClient*>(client);
    const unsigned char stop = self->progress_->OnProgress(
        static_cast<double>(downloadTotal), static_cast<double>(downloaded), static_cast<double>(uploadTotal),
        static_cast<double>(uploaded), self->progressLabel, self->progressIndex, self->progressCount);
    // A non-zero return makes libcurl abort the transfer.
    return stop != 0 ? 1 : 0;
}

int CCurlClient::OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* client) {
    auto* self = static_cast<CCurlClient*>(client);
    if (type == CURLINFO_HEADER_IN) {
        self->RememberReply(std::string_view(data, size));
    } else if (type == CURLINFO_HEADER_OUT) {
        self->RememberCommand(std::string_view(data, size));  // keeps the verb only: PASS carries the password
    }
    // libcurl requires the debug callback to return 0.
    return 0;
}
