/*
 * Hands web and mail addresses to outside programs. Each address first passes AddressToOpen, which
 * applies JudgeLink and may ask the owner. Only then is a command chosen, from $BROWSER or the
 * desktop's opener, and started detached through Shell. SplitByChar and DecodeHexEscapes are small
 * text helpers alongside.
 */
#include "UUtils.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <stdexcept>

#include "DesktopOpener.h"
#include "LinkRule.h"
#include "Shell.h"
#include "ShownText.h"
#include "Text.h"

namespace {

struct BrowserCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// $BROWSER holds one or more commands separated as PATH's folders are (by ":", on Windows by
// ";", which leaves a drive's colon alone); "%s" in a command stands for the address. The
// first command whose program exists is taken.
bool FromBrowserVariable(const std::string& address, BrowserCommand& command) {
    const QString variable = qEnvironmentVariable("BROWSER");
    // SkipEmptyParts drops the empty entries a doubled or trailing separator would leave.
    for (const QString& entry : variable.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty()) continue;
        // An entry whose program findExecutable cannot find is skipped, and the next entry is
        // tried.
        const QString program = QStandardPaths::findExecutable(words.takeFirst());
        if (program.isEmpty()) continue;
        command.program = FromQ(program);
        bool placed = false;
        for (const QString& word : words) {
            // Only a word that is exactly "%s" becomes the address, whole and as one argument;
            // "%s" inside a longer word passes unchanged.
            if (word == u"%s") {
                command.arguments.push_back(address);
                placed = true;
            } else {
                command.arguments.push_back(FromQ(word));
            }
        }
        // Without any "%s", the address goes last: "browser --new-window" gives browser,
        // --new-window, address.
        if (!placed) command.arguments.push_back(address);
        return true;
    }
    return false;
}

bool FromDesktopDefault(const std::string& address, BrowserCommand& command) {
    return DesktopOpener(address, command.program, command.arguments);
}

// The address to hand over: what the link rule refuses throws, naming it, and a host that is
// not plain ASCII is handed over in its ASCII form once the owner agrees. Empty when nothing
// is to be opened.
std::string AddressToOpen(const AskOwner& ask, const std::string& address) {
    if (address.empty()) return {};
    const LinkRule link = JudgeLink(address);
    // link.address is already the ASCII form when the host needs asking, so every message names
    // what would be handed over.
    const std::string shown = ShownCaption(link.address);
    switch (link.verdict) {
        case LinkRule::Verdict::Refused:
            throw std::runtime_error("This address was not opened: " + shown +
                                     "\nOnly http and https addresses with a host, and mailto "
                                     "addresses with no fields but a subject and a body, are "
                                     "opened.");
        case LinkRule::Verdict::Confirm:
            // A no becomes an empty string, which both callers treat as nothing to open and answer
            // false.
            return ask("Open " + shown +
                       "?\nIts host is not written in plain ASCII letters, so it may pass for "
                       "another site's name; above is its ASCII form.")
                       ? link.address
                       : std::string();
        case LinkRule::Verdict::Open:
            break;
    }
    return link.address;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// The address is judged before any browser is sought, so a refused address throws even when no
// browser exists.
bool OpenInDefaultBrowser(Shell& shell, const AskOwner& ask, const std::string& address) {
    const std::string opened = AddressToOpen(ask, address);
    BrowserCommand command;
    // $BROWSER wins; the desktop's opener is tried only when no entry of the variable names an
    // existing program.
    if (opened.empty() ||
        (!FromBrowserVariable(opened, command) && !FromDesktopDefault(opened, command)))
        return false;
    return shell.StartDetached(command.program, command.arguments);
}

bool OpenWithDesktopHandler(Shell& shell, const AskOwner& ask, const std::string& address) {
    const std::string opened = AddressToOpen(ask, address);
    BrowserCommand command;
    return !opened.empty() && FromDesktopDefault(opened, command) &&
           shell.StartDetached(command.program, command.arguments);
}

// With ',' as separator, "a,,b," gives "a", "", "b"; an empty text gives an empty list.
void SplitByChar(char separator, const std::string& text, std::vector<std::string>& list) {
    list.clear();
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            list.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) list.push_back(piece);
}

std::string DecodeHexEscapes(const std::string& text) {
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '$') {
            result += text[i++];
            continue;
        }
        // Up to two hex digits follow each '$', fewer only at the text's end: "$41x" gives "Ax",
        // and a closing "$4" gives byte 4.
        const size_t digits = std::min<size_t>(2, text.size() - i - 1);
        int value = 0;
        // A '$' as the very last character has no digit and empties the whole result.
        if (digits == 0) return {};
        for (size_t d = 1; d <= digits; ++d) {
            const int v = HexValue(text[i + d]);
            if (v < 0) return {};
            value = value * 16 + v;
        }
        // Two digits give 0 to 255, kept as one byte, so "$00" yields a NUL.
        result += static_cast<char>(value);
        i += 1 + digits;
    }
    return result;
}
