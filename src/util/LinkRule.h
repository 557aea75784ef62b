#pragma once

#include <string>

// What the program does with a link from a third party (the brand, a news server) before any
// other program sees it.
struct LinkRule {
    enum class Verdict {
        Refused,  // never handed over: not an http or https address with a host, nor a plain
                  // mailto address
        Open,     // handed over as it is
        Confirm,  // its host is not plain ASCII: handed over only once the owner agrees
    };
    Verdict verdict;
    // The address as every message shows it and, unless refused, as it is handed over: as
    // given, or, for a host that is not plain ASCII, with the host in its ASCII ("xn--") form,
    // which no letter of another script can pass for.
    std::string address;
};

// Judges `address`. Only http and https addresses with a host and mailto addresses pass,
// without control bytes, so an address always starts with its scheme and no program can take
// it for an option. A mailto address may carry a subject and a body and nothing else, so a
// link cannot make the mail program attach a file or copy the mail to a stranger.
LinkRule JudgeLink(const std::string& address);
