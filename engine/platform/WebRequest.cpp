/*
 * Carries http, https and file requests over libcurl without blocking, one step per engine frame.
 * A request is built by Get, Post or Put, given its headers, then passed once to Send, which
 * checks the address, sets up a curl handle and adds it to the engine's service. From then on the
 * service's OnPhase drives the transfers: curl's callbacks fill the body, headers and progress
 * counters, and Complete turns curl's final code into a result. The service holds requests weakly,
 * so the caller must keep the shared pointer; dropping the last one cancels the transfer.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/WebUri.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The result is a view into the caller's characters, so it must not outlive them. Input of nothing
// but whitespace gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Addresses go to the log without their query and user part: either may carry ids or tokens.
std::string RedactedUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    size_t start = out.find("://");
    if (start != std::string::npos) {
        size_t hostEnd = out.find('/', start + 3);
        size_t at = out.rfind('@', hostEnd);
        if (at != std::string::npos && at > start) out.erase(start + 3, at - start - 2);
    }
    return out;
}

// Codes outside the table give an empty string, never null, so Complete can test the first
// character to see whether there is a phrase to add.
const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

// Accepts letters, digits and the punctuation HTTP allows in a header name. Spaces, colons,
// control characters and the empty name are refused, since Configure joins name and value into one
// "name: value" line.
bool IsHeaderToken(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

}  // namespace

// The curl side of a request: alive from Send until the request object goes.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<void> multi;  // set while the handle sits in a live multi handle
    // Index of the next byte of mUploadBody to give curl: the read callback advances it and the
    // seek callback moves it back.
    size_t uploadOffset = 0;
    // Curl keeps a pointer to this buffer, so it must live as long as the easy handle. An empty
    // string means curl left no detail, and Complete falls back to the generic text.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Takes the handle out of the multi handle if that still exists. Once the service is gone the
    // lock fails and the removal is skipped, so a request may outlive its engine. A second call
    // does nothing.
    void Detach() {
        if (auto m = multi.lock()) curl_multi_remove_handle(static_cast<CURLM*>(m.get()), easy);
        multi.reset();
    }
    ~Transfer() {
        // The order matters: curl wants an easy handle out of its multi handle before cleanup, and
        // the header list must last until the easy handle that points to it is gone.
        Detach();
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Owns the multi handle of one engine and advances every request in flight once per frame.
class WebRequestService : public EngineService {
public:
    explicit WebRequestService(Engine& engine) {
        static std::once_flag once;
        // Curl's global setup belongs to the process, not to one engine, so further services skip
        // it.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        mMulti = std::shared_ptr<void>(curl_multi_init(), [](void* m) { curl_multi_cleanup(static_cast<CURLM*>(m)); });
        engine.SubscribePhase(FramePhase::Input, 1000, this);
    }

    ~WebRequestService() override {
        for (auto& weak : mActive)
            if (auto req = weak.lock(); req && !req->isDone()) {
                // Detaching comes first, while mMulti is still alive, so curl no longer holds a
                // handle for a request that already reports its end.
                req->mTransfer->Detach();
                req->Finish(WebRequest::Result::ConnectionError, "Request aborted: the engine shut down");
            }
    }

    size_t InFlight() const {
        size_t n = 0;
        for (auto& weak : mActive)
            if (auto req = weak.lock(); req && !req->isDone()) ++n;
        // Finished or aborted requests stay in mActive until the next OnPhase sweeps them, hence
        // the isDone test rather than the list's size.
        return n;
    }

    bool Add(const std::shared_ptr<WebRequest>& req) {
        if (!mMulti) return false;
        CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(mMulti.get()), req->mTransfer->easy);
        if (rc != CURLM_OK) {
            req->Finish(WebRequest::Result::ConnectionError, curl_multi_strerror(rc));
            return false;
        }
        // Set only after curl accepted the handle, so Detach never removes one that was not added.
        req->mTransfer->multi = mMulti;
        mActive.push_back(req);
        return true;
    }

    void OnPhase(FramePhase) override {
        auto* multi = static_cast<CURLM*>(mMulti.get());
        if (!multi || mActive.empty()) return;
        int running = 0;
        // Does whatever work is ready without waiting for the network. The callbacks set in
        // Configure run inside this call, on the thread that runs the phase.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The handle and result are copied out now because the message does not survive
            // curl_multi_remove_handle.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, easy);
            for (auto& weak : mActive)
                if (auto req = weak.lock(); req && req->mTransfer && req->mTransfer->easy == easy) {
                    // The handle has already been removed above; clearing this link keeps a later
                    // Detach from removing it again.
                    req->mTransfer->multi.reset();
                    req->Complete(code);
                }
        }
        // Sweeping waits until the messages are handled, so the list does not change while it is
        // being searched. It also drops requests that were aborted or destroyed since the last
        // frame.
        std::erase_if(mActive, [](const std::weak_ptr<WebRequest>& w) {
            auto req = w.lock();
            return !req || req->isDone();
        });
    }

private:
    // The only lasting strong reference to the multi handle. Transfers hold weak ones, which is
    // how Detach learns that the service has gone.
    std::shared_ptr<void> mMulti;
    std::vector<std::weak_ptr<WebRequest>> mActive;
};

WebRequest::WebRequest(std::string method, std::string url) : mMethod(std::move(method)), mUrl(std::move(url)) {}

WebRequest::~WebRequest() = default;

size_t WebRequest::InFlight() {
    Engine* e = Engine::TryCurrent();
    auto* service = e ? e->FindService<WebRequestService>() : nullptr;
    return service ? service->InFlight() : 0;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    std::shared_ptr<WebRequest> req(new WebRequest("POST", std::move(url)));
    // The form is encoded here, so later changes to it do not reach the request.
    req->mUploadBody = FormUrlEncode(form.fields());
    req->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    return req;
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body, std::string contentType) {
    std::shared_ptr<WebRequest> req(new WebRequest("PUT", std::move(url)));
    req->mUploadBody = std::move(body);
    req->SetRequestHeader("Content-Type", contentType);
    return req;
}

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // A line break would end the header line early and a NUL would cut it short at c_str(). The
    // explicit length 3 is needed to count the NUL in the set.
    bool unsafeValue = value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    if (!IsHeaderToken(name) || unsafeValue) {
        Log::Error("web request {}: refused the header '{}' (the name must be a plain token and the value a single line)",
                   RedactedUrl(mUrl), name);
        return false;
    }
    if (mSent) {
        Log::Error("web request {}: header '{}' set after Send is ignored", RedactedUrl(mUrl), name);
        return false;
    }
    // Names match without regard to case, so setting "content-type" after "Content-Type" replaces
    // the value and keeps the first spelling instead of sending two headers.
    std::string key = Lower(name);
    for (auto& [n, v] : mRequestHeaders)
        if (Lower(n) == key) {
            v = value;
            return true;
        }
    mRequestHeaders.emplace_back(name, value);
    return true;
}

void WebRequest::Send() {
    if (mSent) {
        Log::Error("web request {} was already sent", RedactedUrl(mUrl));
        return;
    }
    // Set before the checks, so a refused request is spent too: it ends with an error and cannot
    // be sent again.
    mSent = true;
    std::string scheme = UriScheme(mUrl);
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        Finish(Result::ConnectionError, scheme.empty() ? "the address has no scheme; only http, https and file are accepted"
                                                       : "unsupported address scheme '" + scheme +
                                                             "'; only http, https and file are accepted");
        Log::Error("web request {} refused: {}", RedactedUrl(mUrl), mError);
        return;
    }
    // Anything but a read of a file address would write or truncate a local file.
    if (scheme == "file" && mMethod != "GET") {
        Finish(Result::ConnectionError, "file addresses can only be read with GET");
        Log::Error("web request {} {} refused: {}", mMethod, RedactedUrl(mUrl), mError);
        return;
    }
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Finish(Result::ConnectionError, "no engine is running to carry the request");
        Log::Error("web request {} refused: {}", RedactedUrl(mUrl), mError);
        return;
    }
    std::string error;
    if (!Configure(error)) {
        Finish(Result::ConnectionError, error);
        Log::Error("web request {} could not be set up: {}", RedactedUrl(mUrl), error);
        return;
    }
    mUploadTotal = static_cast<int64_t>(mUploadBody.size());
    // The service is handed a shared pointer but stores a weak one. Nothing moves until its next
    // OnPhase.
    engine->GetService<WebRequestService>().Add(shared_from_this());
}

bool WebRequest::Configure(std::string& error) {
    mTransfer = std::make_unique<Transfer>();
    CURL* h = mTransfer->easy = curl_easy_init();
    if (!h) {
        error = "the transfer could not be created";
        return false;
    }
    bool isFile = UriScheme(mUrl) == "file";
    curl_easy_setopt(h, CURLOPT_URL, mUrl.c_str());
    // Curl is held to the scheme that was checked, whatever its own parser makes of the text.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, isFile ? "file" : "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // Ten redirects are followed; an eleventh ends the transfer with a curl error, which Complete
    // reports as ConnectionError.
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "zorby/" ZORBY_VERSION);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, mTransfer->errorBuffer);
    // The timeout is in seconds, so 30 becomes 30000 ms, and covers the whole transfer, not just
    // connecting. Zero or less leaves curl without a total limit.
    if (timeout > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) * 1000L);

    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. Exceptions must not pass through curl's C code, so running out of
    // memory becomes a short count.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* p, size_t size, size_t n, void* self) -> size_t {
        try {
            static_cast<WebRequest*>(self)->mBody.append(p, size * n);
            return size * n;
        } catch (const std::bad_alloc&) {
            return 0;  // curl reports a write error: the body did not fit
        }
    });
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, +[](char* p, size_t size, size_t n, void* self) -> size_t {
        auto* req = static_cast<WebRequest*>(self);
        std::string_view line(p, size * n);
        if (line.starts_with("HTTP/")) {
            // Each response (a redirect, a 100 Continue) starts a new header block.
            req->mStatusLine = std::string(Trim(line));
            req->mResponseHeaders.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            // Splitting at the first colon keeps later ones in the value: "X: a:b" is stored as
            // "x" with "a:b". A name that repeats within a block keeps its last value.
            req->mResponseHeaders[Lower(Trim(line.substr(0, colon)))] = std::string(Trim(line.substr(colon + 1)));
        }
        return size * n;
    });
    // Curl calls the progress function only when NOPROGRESS is off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION,
                     +[](void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) -> int {
                         auto* req = static_cast<WebRequest*>(self);
                         req->mDownloadTotal = dlTotal;
                         req->mDownloadNow = dlNow;
                         // A zero total means curl has no upload size to report; skipping it keeps
                         // the last real count.
                         if (ulTotal > 0) req->mUploadNow = ulNow;
                         return 0;
                     });

    if (mMethod == "POST") {
        // Curl does not copy this buffer, so mUploadBody must stay unchanged until the transfer
        // ends. The explicit size lets a body contain NUL bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, mUploadBody.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mUploadBody.size()));
    } else if (mMethod == "PUT") {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mUploadBody.size()));
        curl_easy_setopt(h, CURLOPT_READDATA, this);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* self) -> size_t {
            auto* req = static_cast<WebRequest*>(self);
            size_t& offset = req->mTransfer->uploadOffset;
            // Gives curl no more than its buffer holds or the body has left. With a 10-byte body
            // and an 8-byte buffer, calls return 8, then 2, then 0, which marks the end.
            size_t count = std::min(size * n, req->mUploadBody.size() - offset);
            std::copy_n(req->mUploadBody.data() + offset, count, buf);
            offset += count;
            return count;
        });
        // A redirect sends the body again from the start.
        curl_easy_setopt(h, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, +[](void* self, curl_off_t offset, int origin) -> int {
            auto* req = static_cast<WebRequest*>(self);
            if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > req->mUploadBody.size())
                return CURL_SEEKFUNC_CANTSEEK;
            req->mTransfer->uploadOffset = static_cast<size_t>(offset);
            return CURL_SEEKFUNC_OK;
        });
    }

    // An empty "Expect:" keeps curl from waiting on 100 Continue before larger bodies.
    mTransfer->headers = curl_slist_append(mTransfer->headers, "Expect:");
    for (const auto& [name, value] : mRequestHeaders)
        mTransfer->headers = curl_slist_append(mTransfer->headers, (name + ": " + value).c_str());
    // Curl keeps only the pointer to this list, so Transfer owns it and frees it after the handle.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, mTransfer->headers);
    return true;
}

// Stops the transfer at once, so no callback touches the request afterwards. Before Send it works
// too: marking the request as sent makes a later Send refuse it. A finished request keeps its
// result.
void WebRequest::Abort() {
    if (isDone()) return;
    if (mTransfer) mTransfer->Detach();
    mSent = true;
    Finish(Result::ConnectionError, "Request aborted");
}

void WebRequest::Finish(Result result, std::string error) {
    // The first outcome stands; later calls change neither the result nor the error.
    if (isDone()) return;
    mResult = result;
    mError = std::move(error);
}

void WebRequest::Complete(int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    CURL* h = mTransfer->easy;
    if (code == CURLE_OK) {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &mResponseCode);
        // Curl counts an HTTP error status as a completed transfer, so it is sorted out here. The
        // body and headers received with it stay readable.
        if (mResponseCode >= 400) {
            std::string status = mStatusLine;
            // HTTP/2 status lines carry no reason phrase.
            if (status.find(' ', status.find(' ') + 1) == std::string::npos) {
                // "HTTP/2 404" has one space and becomes "HTTP/2 404 Not Found", while "HTTP/1.1
                // 404 Not Found" has a second space and is left alone. An empty line first becomes
                // "HTTP 404".
                if (status.empty()) status = "HTTP " + std::to_string(mResponseCode);
                if (*ReasonPhrase(mResponseCode)) status += std::string(" ") + ReasonPhrase(mResponseCode);
            }
            Finish(Result::ProtocolError, status);
        } else {
            // The counters are set from the final sizes, as curl's last progress report need not
            // match them.
            mDownloadNow = mDownloadTotal = static_cast<int64_t>(mBody.size());
            mUploadNow = mUploadTotal;
            Finish(Result::Success, {});
            return;
        }
    } else {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &mResponseCode);
        std::string detail = mTransfer->errorBuffer[0] ? mTransfer->errorBuffer : curl_easy_strerror(code);
        // These two mean that bytes arrived but could not be decoded or stored, as when the write
        // callback returns 0. Other curl errors, timeouts included, count as ConnectionError.
        bool dataFault = code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR;
        Finish(dataFault ? Result::DataProcessingError : Result::ConnectionError, detail);
    }
    Log::Warning("web request {} {} failed: {}", mMethod, RedactedUrl(mUrl), mError);
}

// Stays at 0 while curl knows no total, then jumps to 1 on success, even for an empty body. A
// failed request never reads 1, even with 100 of 100 bytes received, which gives 0.999.
float WebRequest::downloadProgress() const {
    if (mResult == Result::Success) return 1.0f;
    if (mDownloadTotal <= 0) return 0.0f;
    // Only a finished request reads 1, so "progress == 1" can stand for "done".
    float p = static_cast<float>(static_cast<double>(mDownloadNow) / static_cast<double>(mDownloadTotal));
    return std::clamp(p, 0.0f, 0.999f);
}

float WebRequest::uploadProgress() const {
    if (mResult == Result::Success) return 1.0f;
    if (!mSent) return 0.0f;
    // With nothing to upload, the upload counts as complete once sent. Unlike the download, it can
    // read 1 while the response is still awaited.
    if (mUploadTotal <= 0) return 1.0f;
    float p = static_cast<float>(static_cast<double>(mUploadNow) / static_cast<double>(mUploadTotal));
    return std::clamp(p, 0.0f, 1.0f);
}

// A view into mBody, not a copy. While the transfer runs, arriving data may reallocate the body,
// so do not keep the span across frames or beyond the request's life.
std::span<const uint8_t> WebRequest::data() const {
    return {reinterpret_cast<const uint8_t*>(mBody.data()), mBody.size()};
}

const char* ToString(WebRequest::Result result) {
    switch (result) {
        case WebRequest::Result::InProgress: return "InProgress";
        case WebRequest::Result::Success: return "Success";
        case WebRequest::Result::ConnectionError: return "ConnectionError";
        case WebRequest::Result::ProtocolError: return "ProtocolError";
        case WebRequest::Result::DataProcessingError: return "DataProcessingError";
    }
    return "?";
}

// Names are stored in lower case, so any spelling matches. A missing header and one with an empty
// value both give an empty string.
std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = mResponseHeaders.find(Lower(name));
    return it == mResponseHeaders.end() ? std::string() : it->second;
}

}  // namespace engine
