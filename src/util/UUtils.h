#pragma once

#include <functional>
#include <string>
#include <vector>

class Shell;

// Asks the owner a question that may be answered yes (true) or no.
using AskOwner = std::function<bool(const std::string& question)>;

// Opens `address` in the user's web browser: the program named by $BROWSER when that names
// one that exists, otherwise the desktop's default handler (xdg-open; on Windows the shell's). The
// address is handed over as one argument, as JudgeLink (LinkRule.h) has it; one whose host is not
// plain ASCII only once `ask` agrees to its ASCII form. False when no browser can be found or it
// would not start, when the owner said no, and for an empty address. Throws std::runtime_error
// naming the address when the link rule refuses it.
bool OpenInDefaultBrowser(Shell& shell, const AskOwner& ask, const std::string& address);

// Opens `address` with the desktop's default handler for it (xdg-open, or the shell's), the
// platform's "open" action. False, asks and throws as OpenInDefaultBrowser does.
bool OpenWithDesktopHandler(Shell& shell, const AskOwner& ask, const std::string& address);

// Fills `list` with the pieces of `text` between `separator` bytes. An empty piece before a
// separator counts; an empty piece at the very end does not.
void SplitByChar(char separator, const std::string& text, std::vector<std::string>& list);

// Decodes "$hh" escapes. Any malformed escape makes the whole result empty.
std::string DecodeHexEscapes(const std::string& text);
