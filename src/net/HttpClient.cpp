#include "HttpClient.h"

#include <QEventLoop>
#include <QUrl>

#include "CurlSession.h"
#include "HttpUrl.h"
#include "ShownText.h"
#include "StatusReason.h"

namespace {

// What the owner is told of a post that a redirect would have sent elsewhere. The address
// comes from the server: it is shown escaped, so that no markup survives, and cut short.
std::string MovedReason(const std::string& location) {
    const QByteArray address = QUrl::fromEncoded(QByteArray::fromStdString(location)).toEncoded();
    return "The site sent the program on to " + ShownCaption(address.toStdString()) +
           ", where a change is never sent. If your scripts are there, enter that address "
           "(without the script's name) as the site URL in Settings.";
}

}  // namespace

HttpClient::HttpClient(SessionMaker makeSession) : makeSession_(std::move(makeSession)) {
    if (!makeSession_) makeSession_ = [] { return std::make_unique<CurlSession>(); };
}

HttpClient::~HttpClient() = default;

std::optional<std::string> HttpClient::Get(const std::string& url, bool followRedirects) {
    TransferRequest request;
    request.url = url;
    request.followRedirects = followRedirects;
    return Perform(std::move(request));
}

std::optional<std::string> HttpClient::Post(const std::string& url, const std::string& contentType,
                                            const std::string& body,
                                            std::vector<std::string> headers, Receiver receive) {
    TransferRequest request;
    request.url = url;
    request.post = true;
    request.body = body;
    request.contentType = contentType;
    request.headers = std::move(headers);
    request.receive = std::move(receive);
    std::optional<std::string> reply = Perform(request);
    // A host that moved its site to https gets the same post there, once.
    if (!reply && IsSecureTwin(url, lastFailure_.location)) {
        request.url = lastFailure_.location;
        reply = Perform(std::move(request));
    }
    if (!reply && !lastFailure_.location.empty())
        lastFailure_.reason = IsHttpsUrl(url) && !IsHttpsUrl(lastFailure_.location)
                                  ? kInsecureRedirect
                                  : MovedReason(lastFailure_.location);
    return reply;
}

std::string HttpClient::Explained(const std::string& message) const {
    if (lastFailure_.reason.empty()) return message;
    return message.empty() ? lastFailure_.reason : message + "\n" + lastFailure_.reason;
}

std::string HttpClient::LastEncoding() const { return session_ ? session_->Encoding() : ""; }

void HttpClient::ReplyIncomplete() {
    if (!LastEncoding().empty()) lastFailure_.reason = kDamagedReply;
}

size_t HttpClient::HeldReplyBytes() const { return session_ ? session_->HeldReplyBytes() : 0; }

void HttpClient::Cancel() {
    if (!loop_) return;
    givenUp_ = true;
    loop_->quit();
}

void HttpClient::Disconnect() {
    disconnected_ = true;
    Cancel();
}

// libcurl starts with the first request, not with the window.
bool HttpClient::StartSession() {
    if (session_) return true;
    try {
        session_ = makeSession_();
    } catch (const std::exception&) {
        return false;
    }
    return session_ != nullptr;
}

void HttpClient::SetBusy(bool busy) {
    busy_ = busy;
    emit busyChanged(busy);
}

std::optional<std::string> HttpClient::Perform(TransferRequest request) {
    if (busy_) return std::nullopt;
    lastFailure_ = {};
    givenUp_ = disconnected_;
    if (disconnected_) return std::nullopt;
    // A post's content type stays for every later request, GETs included.
    if (request.post) contentType_ = request.contentType;
    request.contentType = contentType_;
    if (!IsWebUrl(request.url)) return std::nullopt;
    request.readTimeoutMs = readTimeoutMs_;
    request.maxReplyBytes = maxReplyBytes_;
    request.compressed = compressed_;
    if (!StartSession()) return std::nullopt;

    std::optional<std::string> result;
    bool finished = false;
    QEventLoop loop;
    const bool started = session_->Start(
        std::move(request), [&](std::optional<std::string> reply, HttpFailure failure) {
            result = std::move(reply);
            lastFailure_ = std::move(failure);
            finished = true;
            loop.quit();
        });
    if (!started) return std::nullopt;
    // Busy from before the wait until after it, whatever a window does meanwhile.
    SetBusy(true);
    // One loop for the whole wait, which only the transfer's end or the owner's Cancel quits:
    // starting an event loop drops a quit that the application has already posted, so a loop
    // started again after a wake-up could swallow the program's exit. The loop also ends (or
    // never starts) when the application quits.
    loop_ = &loop;
    if (!finished) loop.exec();
    loop_ = nullptr;
    SetBusy(false);
    if (!finished) session_->Abort();
    if (!result && lastFailure_.reason.empty())
        lastFailure_.reason = StatusReason(lastFailure_.status, lastFailure_.body);
    return result;
}
