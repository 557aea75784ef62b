#include "LinkRule.h"

#include <QByteArray>
#include <QUrl>
#include <string_view>

#include "Ascii.h"
#include "Text.h"

namespace {

std::string Lower(std::string_view text) {
    std::string lower;
    for (char c : text) lower += AsciiLower(c);
    return lower;
}

// `text` up to `end`, or whole without an end, percent escapes decoded.
std::string DecodedUpTo(const QByteArray& text, char end) {
    const qsizetype at = text.indexOf(end);
    return QByteArray::fromPercentEncoding(at < 0 ? text : text.left(at)).toStdString();
}

// A mail program reads the fields after "?" as "name=value" joined by "&", names decoded and
// of any case; "attach", "cc", "bcc" and names no standard knows would reach it as well. A
// second "?", or a "?" or "&" among the recipients, is refused, since mail programs differ in
// where they take the fields to start.
bool IsPlainMail(std::string_view rest) {
    const QByteArray mail(rest.data(), qsizetype(rest.size()));
    const qsizetype question = mail.indexOf('?');
    const std::string recipients = DecodedUpTo(mail, '?');
    if (recipients.empty() || recipients.find_first_of("?&") != std::string::npos) return false;
    if (question < 0) return true;
    const QByteArray fields = mail.mid(question + 1);
    if (fields.contains('?')) return false;
    for (const QByteArray& field : fields.split('&')) {
        const std::string name = Lower(DecodedUpTo(field, '='));
        if (!field.isEmpty() && name != "subject" && name != "body") return false;
    }
    return true;
}

// Whether the host as written, between "//" and the path, holds anything but plain ASCII: a
// byte of another script, a percent escape (which a browser decodes into one), or a label
// already in "xn--" form, which a browser shows in the script it stands for.
bool NeedsAsking(std::string_view rest, const QString& aceHost) {
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    for (char c : authority)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%') return true;
    for (const QString& label : aceHost.split(u'.'))
        if (label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

LinkRule JudgeLink(const std::string& address) {
    const LinkRule refused{LinkRule::Verdict::Refused, address};
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return refused;
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) return refused;
    const std::string scheme = Lower(std::string_view(address).substr(0, colon));
    const std::string_view rest = std::string_view(address).substr(colon + 1);
    if (scheme == "mailto")
        return {IsPlainMail(rest) ? LinkRule::Verdict::Open : LinkRule::Verdict::Refused, address};
    const QUrl url(ToQ(address), QUrl::TolerantMode);
    // Always the ASCII form: Qt's own choice between a host's Unicode and ASCII forms depends
    // on its top level domain.
    const QString aceHost = url.host(QUrl::FullyEncoded);
    if (!rest.starts_with("//") || !url.isValid() || aceHost.isEmpty()) return refused;
    const bool ask = NeedsAsking(rest.substr(2), aceHost);
    const std::string shown = ask ? url.toEncoded().toStdString() : address;
    if (scheme != "http" && scheme != "https") return {LinkRule::Verdict::Refused, shown};
    return {ask ? LinkRule::Verdict::Confirm : LinkRule::Verdict::Open, shown};
}
