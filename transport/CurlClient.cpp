// The operations of CCurlClient: each one says what it wants from the library
// as a TransferRequest; CurlClientTransfer.cpp carries requests out.
#include "transport/CurlClient.h"

#include "transport/CurlForm.h"
#include "transport/CurlRequest.h"
#include "transport/FtpCommands.h"
#include "engine/FtpModes.h"

namespace {
// Attempts given to operations that retry; the others get 1.
constexpr int retryingAttempts = 3;

// The trailing slash makes the library treat the url as a folder; an empty command, as FTPCheckDir
// passes, only enters that folder.
TransferRequest CommandRequest(const std::string& baseUrl, std::string command, bool setsErrorText,
                                    int attempts) {
    TransferRequest request;
    request.url = WithTrailingSlash(baseUrl);
    request.command = std::move(command);
    request.setsErrorText = setsErrorText;
    request.attempts = attempts;
    return request;
}

TransferRequest DownloadRequest(const std::string& url, int attempts) {
    TransferRequest request;
    request.kind = TransferRequest::Kind::Download;
    request.url = url;
    request.attempts = attempts;
    return request;
}
}  // namespace

// Calling it again keeps the existing handle and its connection.
bool CCurlClient::Open() {
    if (!handle_) {
        handle_ = NewHandle();
    }
    return handle_ != nullptr;
}

// Forgetting the login and last folders makes the next reused request start from a fresh login
// rather than from folders of the dropped connection.
bool CCurlClient::Close() {
    handle_.reset();
    loginFolder_.clear();
    lastFolder_.clear();
    return true;
}

// Always a temporary handle. out is replaced only on success and otherwise keeps what it held; the
// return is result_, as Run leaves it.
CURLcode CCurlClient::Get(const std::string& url, std::string& out, bool retry, CTransferProgress* progress) {
    TransferRequest request = DownloadRequest(url, retry ? retryingAttempts : 1);
    request.progress = progress;
    if (Run(request, false) == CURLE_OK) {
        out = buffer_;
    }
    return result_;
}

CURLcode CCurlClient::GetWithProgress(const std::string& url, CTransferProgress* progress, std::string& out,
                                      bool reuse) {
    TransferRequest request = DownloadRequest(url, retryingAttempts);
    request.progress = progress;
    // With reuse the download shares the persistent connection that Open() created.
    if (Run(request, reuse) == CURLE_OK) {
        out = buffer_;
    }
    return result_;
}

CURLcode CCurlClient::FTPCheckDir(const std::string& baseUrl, const std::string& folder, bool reuse) {
    // No command is sent: entering baseUrl + folder is the test, tried once, with error text on
    // failure.
    TransferRequest request = CommandRequest(baseUrl + WithTrailingSlash(folder), {}, true, 1);
    return Run(request, reuse);
}

CURLcode CCurlClient::FTPMkDir(const std::string& baseUrl, const std::string& folder, bool reuse) {
    return Run(CommandRequest(baseUrl, MakeFolderCommand(folder), true, retryingAttempts), reuse);
}

CURLcode CCurlClient::FTPRmDir(const std::string& baseUrl, const std::string& folder, bool reuse) {
    // Unlike the other commands, this request does not set error text, so ErrorText keeps its
    // earlier value.
    return Run(CommandRequest(baseUrl, RemoveFolderCommand(folder), false, retryingAttempts), reuse);
}

CURLcode CCurlClient::FTPDelete(const std::string& baseUrl, const std::string& path, bool reuse) {
    // Deletion and permission changes are tried only once.
    return Run(CommandRequest(baseUrl, DeleteFileCommand(path), true, 1), reuse);
}

CURLcode CCurlClient::FTPSetPermission(const std::string& baseUrl, const std::string& path, const std::string& mode,
                                       bool reuse) {
    return Run(CommandRequest(baseUrl, SetPermissionCommand(mode, path, QuoteChmodPaths()), true, 1), reuse);
}

CURLcode CCurlClient::PutBuffer(const std::string& fileUrl, const char* bytes, std::size_t length, bool retry,
                                bool reuse) {
    // The bytes are copied into buffer_, so the caller's array is not referenced after this line.
    buffer_.assign(bytes, length);
    TransferRequest request;
    request.kind = TransferRequest::Kind::Upload;
    request.url = fileUrl;
    request.attempts = retry ? retryingAttempts : 1;
    request.uploadSize = static_cast<curl_off_t>(length);
    return Run(request, reuse);
}

CURLcode CCurlClient::FTPList(const std::string& folderUrl, std::string& out, long timeoutSeconds, bool reuse) {
    return ListFolder(folderUrl, out, timeoutSeconds, false, reuse);
}

CURLcode CCurlClient::FTPNameList(const std::string& folderUrl, std::string& out, bool reuse) {
    // -1 places no limit on the whole transfer.
    return ListFolder(folderUrl, out, -1, true, reuse);
}

CURLcode CCurlClient::ListFolder(const std::string& folderUrl, std::string& out, long timeoutSeconds, bool namesOnly,
                                 bool reuse) {
    // Listings are tried once and set error text on failure.
    TransferRequest request = DownloadRequest(folderUrl, 1);
    request.setsErrorText = true;
    request.wholeTimeoutSeconds = timeoutSeconds;
    request.namesOnly = namesOnly;
    if (Run(request, reuse) == CURLE_OK) {
        out = buffer_;
    }
    return result_;
}

CURLcode CCurlClient::PutFile(const std::string& fileUrl, CUploadSource* source, CTransferProgress* progress,
                              curl_off_t size, bool reuse) {
    TransferRequest request;
    request.kind = TransferRequest::Kind::Upload;
    request.url = fileUrl;
    request.attempts = retryingAttempts;
    request.uploadSize = size;
    request.source = source;
    request.progress = progress;
    // An unknown size of -1 reaches the sink as a total of -1.0.
    const auto total = static_cast<double>(size);
    if (progress) {
        // The sink sees 0 sent before the transfer and, after a success, the full total.
        progress->OnProgress(0, 0, total, 0, progressLabel, progressIndex, progressCount);
    }
    if (Run(request, reuse) == CURLE_OK && progress) {
        progress->OnProgress(0, 0, total, total, progressLabel, progressIndex, progressCount);
    }
    return result_;
}

CURLcode CCurlClient::PostForm(const std::string& url, const CCurlForm& form, std::string& out) {
    // A url that StartRequest rejects is not sent; Refuse() supplies the result.
    if (!StartRequest(url, {})) {
        return Refuse();
    }
    // Declared before the handle, so it is destroyed after it.
    MimeForm mime;  // outlives the handle that posts it
    const EasyHandle handle = NewHandle();
    if (!handle) {
        // Stored in result_ as well, so Result() agrees with the return.
        return result_ = CURLE_FAILED_INIT;
    }
    if ((result_ = form.AttachTo(handle.get(), mime)) != CURLE_OK) {
        return result_;
    }
    buffer_.clear();
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    // NOSIGNAL keeps libcurl from using signals for timeouts, which matters when several threads
    // use the library.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &CCurlClient::OnWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, connectTimeout);
    result_ = curl_easy_perform(handle.get());
    // The HTTP status is read even when the transfer failed, while out is set only on success.
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &responseCode_);
    if (result_ == CURLE_OK) {
        out = buffer_;
    }
    return result_;
}
