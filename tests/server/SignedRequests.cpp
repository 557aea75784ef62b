/*
 * Builds and sends the raw HTTP requests the server tests use, and writes settings scripts like
 * the owner's client does. Send blocks on a local event loop until the reply finishes, then copies
 * the status, the body and a few headers into an Answer. Signed builds the multipart form and
 * signs its body with the given key, time and a fresh nonce. SettingsScript writes PHP assignments
 * in a fixed order, with CRLF line ends.
 */
#include "SignedRequests.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "OwnerSignature.h"
#include "SiteSettings.h"

Answer Send(const RawRequest& request) {
    QNetworkAccessManager network;
    QNetworkRequest sent(QUrl(QString::fromStdString(request.url)));
    // The transfer timeout is in milliseconds, so a silent server fails the request after 60 s.
    sent.setTransferTimeout(60000);
    // Redirects are not followed, so a 3xx status and its Location header reach the Answer.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) sent.setRawHeader(name, value);
    QNetworkReply* reply = nullptr;
    if (request.head) {
        reply = network.head(sent);
    } else if (request.body.empty()) {
        reply = network.get(sent);
    } else {
        sent.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArray::fromStdString(request.contentType));
        reply = network.post(sent, QByteArray::fromStdString(request.body));
    }
    QEventLoop loop;
    // Connect before exec so the finished signal quits the loop.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // If the reply has no HTTP status, toInt on the empty attribute gives 0.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll().toStdString(), reply->rawHeader("X-Quillspot-Server-Time"),
                  reply->hasRawHeader("X-Powered-By"), reply->rawHeader("Location")};
    delete reply;
    return answer;
}

RawRequest Signed(const std::string& url, const FormFields& fields, const std::string& keyHex,
                  qint64 time) {
    // The form is dated with the current time, which is separate from the signed `time`.
    const MultipartForm form = BuildForm(fields, QDateTime::currentDateTime());
    return {url,
            form.contentType,
            form.body,
            {{"X-Quillspot-Signature", OwnerSignature(keyHex, time, RandomHex(16), form.body)}}};
}

std::string SettingsScript(const SiteSettings& database, const std::string& hostname,
                           const std::string& key, const std::string& after,
                           const std::string& timezone) {
    std::string script = "<?php\r\n";
    // Values are written as given, without escaping. With `key` and `timezone` empty, only the
    // first five lines are written.
    for (const auto& [name, value] : {std::pair{"hostname", hostname},
                                      {"database", database.dbdatabase},
                                      {"username", database.dbusername},
                                      {"password", database.dbpassword},
                                      {"adswidth", std::string("320px")},
                                      {"ownerkey", key},
                                      {"timezone", timezone}})
        // The optional lines are left out when empty; the others are always written.
        if (!value.empty() || (name != std::string("ownerkey") && name != std::string("timezone")))
            script += std::string("  $") + name + "=\"" + value + "\";\r\n";
    return script + "?>\r\n" + after;
}
