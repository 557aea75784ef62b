/*
 * Tests the string helpers SplitByChar and DecodeHexEscapes, and the two address openers
 * OpenInDefaultBrowser and OpenWithDesktopHandler. The opener tests run in the BrowserLookup
 * fixture. It points PATH at a fresh directory and clears BROWSER, so only programs a test writes
 * with Program can be found. Each start request goes to shell_, whose started list the tests read
 * for the program and its arguments. ask_ answers the owner's questions from a queue and records
 * them, so each test can check which program started, with what arguments, and what was asked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <deque>

#include "ShellRecorder.h"
#include "TestDir.h"
#include "Text.h"
#include "UUtils.h"

namespace {

using Pieces = std::vector<std::string>;

Pieces Split(const std::string& text) {
    // Starts non-empty, so every expectation below also checks that SplitByChar replaces what the
    // list held instead of appending to it.
    Pieces list{"stale"};
    SplitByChar('^', text, list);
    return list;
}

TEST(SplitByChar, KeepsInnerEmptyPiecesButNoEmptyLastOne) {
    EXPECT_EQ(Split("a^b"), (Pieces{"a", "b"}));
    EXPECT_EQ(Split("a^^b"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(Split("^b"), (Pieces{"", "b"}));
    // A separator at the end adds no empty last piece, so "a^" gives one piece and "^^" gives two
    // empty pieces, not three.
    EXPECT_EQ(Split("a^"), (Pieces{"a"}));
    EXPECT_EQ(Split("^"), (Pieces{""}));
    EXPECT_EQ(Split("^^"), (Pieces{"", ""}));
    // An empty text gives no pieces at all, not one empty piece.
    EXPECT_EQ(Split(""), Pieces{});
    EXPECT_EQ(Split("no separator"), (Pieces{"no separator"}));
}

TEST(SplitByChar, TreatsEveryOtherByteAsData) {
    Pieces list;
    // The length 10 is given so the NUL byte stays in the text; quotes, a byte above 0x7F, CR and
    // LF all pass through as data.
    SplitByChar(',', std::string("\"a\0b\",\xff,\r\n", 10), list);
    EXPECT_EQ(list, (Pieces{std::string("\"a\0b\"", 5), "\xff", "\r\n"}));
}

TEST(DecodeHexEscapes, DecodesEscapes) {
    // Each $ takes up to two hex digits, so "$62c" gives "b" followed by a plain "c".
    EXPECT_EQ(DecodeHexEscapes("$41$62c"), "Abc");
    EXPECT_EQ(DecodeHexEscapes("100$25"), "100%");
    // A single digit is accepted when the text ends right after it.
    EXPECT_EQ(DecodeHexEscapes("$4"), "\x04");
    // The expected length 3 keeps the decoded NUL byte, which would otherwise end the literal.
    EXPECT_EQ(DecodeHexEscapes("$ff$00x"), std::string("\xff\0x", 3));
    EXPECT_EQ(DecodeHexEscapes("plain"), "plain");
    EXPECT_EQ(DecodeHexEscapes(""), "");
}

TEST(DecodeHexEscapes, AnyBadEscapeEmptiesTheResult) {
    // One bad escape anywhere empties the whole result instead of leaving it partly decoded: a
    // non-digit after one digit, a $ at the very end, or a sign.
    EXPECT_EQ(DecodeHexEscapes("$4G"), "");
    EXPECT_EQ(DecodeHexEscapes("abc$"), "");
    EXPECT_EQ(DecodeHexEscapes("ok then $zz"), "");
    EXPECT_EQ(DecodeHexEscapes("$-1"), "");
}

// The desktop's opener, and the words before the address it is given; how a program file is
// named so that a search of PATH finds it; what separates the commands of $BROWSER.
#ifdef Q_OS_WIN
const std::string kOpener = "rundll32";
const Pieces kOpenerWords = {"url.dll,FileProtocolHandler"};
const std::string kProgramEnding = ".exe";
const std::string kSeparator = ";";
#else
const std::string kOpener = "xdg-open";
const Pieces kOpenerWords = {};
const std::string kProgramEnding = "";
const std::string kSeparator = ":";
#endif

// What the opener is given for `address`.
Pieces OpenerArguments(const std::string& address) {
    // The address goes last, after any fixed words, as a single argument of its own.
    Pieces arguments = kOpenerWords;
    arguments.push_back(address);
    return arguments;
}

// Points PATH and BROWSER at a private directory for one test.
class BrowserLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved so TearDown can restore them; qgetenv gives a null array for an unset variable,
        // and TearDown uses that to unset BROWSER again rather than set it empty.
        oldPath_ = qgetenv("PATH");
        oldBrowser_ = qgetenv("BROWSER");
        // PATH holds only the test directory, so the lookup can find only programs made by
        // Program.
        qputenv("PATH", ToQ(dir_.Path("")).toLocal8Bit());
        // Otherwise the host's BROWSER could choose the program in tests that expect the desktop
        // opener.
        qunsetenv("BROWSER");
    }
    void TearDown() override {
        qputenv("PATH", oldPath_);
        if (oldBrowser_.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", oldBrowser_);
    }
    std::string Program(const std::string& name) {
        const std::string file = name + kProgramEnding;
        dir_.Write(file, "#!/bin/sh\n");
        // Made executable by its owner so that it counts as a program when PATH is searched.
        QFile(ToQ(dir_.Path(file))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // The full path is returned because the tests expect the program to be started by the path
        // the lookup resolved.
        return dir_.Path(file);
    }

    TestDir dir_;
    ShellRecorder shell_;
    // The owner's answers, taken in turn (none left answers no), and the questions asked.
    std::deque<bool> answers_;
    Pieces asked_;
    // With answers_ set to {true}, the first question gets yes and empties the queue, so any
    // second question would get no.
    const AskOwner ask_ = [this](const std::string& question) {
        asked_.push_back(question);
        const bool yes = !answers_.empty() && answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        return yes;
    };
    QByteArray oldPath_, oldBrowser_;
};

// The space, quotes, semicolon, ampersand and $( ) would each mean something to a shell; the tests
// expect this address handed over unchanged as one argument.
const std::string kAddress = "http://example.test/a b?x=1&y=\"2\";$(reboot)";

TEST_F(BrowserLookup, NoBrowserStartsNothing) {
    // First with no BROWSER and no opener on PATH, then with BROWSER naming a program PATH lacks;
    // both must return false without starting anything.
    EXPECT_FALSE(OpenInDefaultBrowser(shell_, ask_, kAddress));
    qputenv("BROWSER", "does-not-exist");
    EXPECT_FALSE(OpenInDefaultBrowser(shell_, ask_, kAddress));
    EXPECT_TRUE(shell_.started.empty());
}

TEST_F(BrowserLookup, DesktopDefaultGetsTheAddressAsOneArgument) {
    const std::string opener = Program(kOpener);
    EXPECT_TRUE(OpenInDefaultBrowser(shell_, ask_, kAddress));
    ASSERT_EQ(shell_.started.size(), 1u);
    EXPECT_EQ(shell_.started[0].program, opener);
    EXPECT_EQ(shell_.started[0].arguments, OpenerArguments(kAddress));
}

TEST_F(BrowserLookup, BrowserVariableComesFirst) {
    Program(kOpener);
    const std::string mine = Program("mybrowser");
    // The first entry names no program on PATH and is skipped; words after the second entry's
    // program go before the address.
    qputenv("BROWSER", ToQ("missing" + kSeparator + "mybrowser --new-window").toLocal8Bit());
    EXPECT_TRUE(OpenInDefaultBrowser(shell_, ask_, kAddress));
    ASSERT_EQ(shell_.started.size(), 1u);
    EXPECT_EQ(shell_.started[0].program, mine);
    EXPECT_EQ(shell_.started[0].arguments, (Pieces{"--new-window", kAddress}));
}

TEST_F(BrowserLookup, PlaceholderTakesTheAddress) {
    const std::string mine = Program("mybrowser");
    // With %s present, the address replaces it and is not also appended at the end.
    qputenv("BROWSER", "mybrowser %s --private");
    EXPECT_TRUE(OpenInDefaultBrowser(shell_, ask_, kAddress));
    ASSERT_EQ(shell_.started.size(), 1u);
    EXPECT_EQ(shell_.started[0].arguments, (Pieces{kAddress, "--private"}));
}

TEST_F(BrowserLookup, FailedStartIsReported) {
    Program(kOpener);
    // A failed start must make the call return false.
    shell_.succeed = false;
    EXPECT_FALSE(OpenInDefaultBrowser(shell_, ask_, kAddress));
}

// Only http, https and plain mailto addresses reach another program, as one argument of their
// own; everything else a brand or a news server may link to is refused with its address
// named. A host that is not plain ASCII is shown, asked about and handed over in its ASCII
// form only.
TEST_F(BrowserLookup, OnlyWebAndPlainMailAddressesAreOpened) {
    const std::string opener = Program(kOpener);
    // kOpened starts the opener without a question, kAsked starts it only on a yes, kRefused
    // throws without asking or starting, and kNothing returns false quietly.
    enum Outcome { kOpened, kAsked, kRefused, kNothing };
    struct Case {
        std::string address;
        Outcome outcome;
        std::string shown;  // the address as messages show it and as it is handed over
    };
    const std::string apple = "http://xn--pple-43d.com/";
    // An empty shown means the address is shown and handed over exactly as given.
    std::vector<Case> cases = {
        {"http://example.test/", kOpened},
        {"HTTPS://Example.test/a?b=--c", kOpened},
        {"http://apple.com./", kOpened},
        {"mailto:owner@example.test", kOpened},
        {"mailto:owner@example.test?subject=Hi%20there&body=a?", kRefused},
        {"mailto:owner@example.test?subject=Hi%20there&body=Line%0A2", kOpened},
        {"MAILTO:owner@example.test?SUBJECT=Hi&Body=x&", kOpened},
        {"mailto:owner@example.test?%73ubject=Hi", kOpened},
        {"mailto:a@example.test?attach=/etc/passwd", kRefused},
        {"mailto:a@example.test?attachment=/etc/passwd", kRefused},
        {"mailto:a@example.test?subject=Hi&ATTACH=/etc/passwd", kRefused},
        {"mailto:a@example.test?%61ttach=/etc/passwd", kRefused},
        {"mailto:a@example.test?%2561ttach=/etc/passwd", kRefused},
        {"mailto:a@example.test?subject%3Dx%26attach%3D/etc/passwd", kRefused},
        {"mailto:a@example.test?subject=x?attach=/etc/passwd", kRefused},
        {"mailto:a@example.test?cc=b@example.test", kRefused},
        {"mailto:a@example.test?bcc=b@example.test", kRefused},
        {"mailto:a@example.test?to=b@example.test", kRefused},
        {"mailto:a@example.test?x-unknown=1", kRefused},
        {"mailto:a@example.test&attach=/etc/passwd", kRefused},
        {"mailto:a%3Fattach=/etc/passwd", kRefused},
        {"mailto:?subject=x", kRefused},
        {"mailto:", kRefused},
        {"http://\xD0\xB0pple.com/", kAsked, apple},
        {"http://\xD0\x90PPLE.COM/", kAsked, apple},
        {"http://\xD0\xB0pple.com./", kAsked, "http://xn--pple-43d.com./"},
        {"http://%D0%B0pple.com/", kAsked, apple},
        {"http://xn--pple-43d.com/", kAsked, apple},
        {"http://g\xD0\xBE\xD0\xBEgle.com/a b", kAsked, "http://xn--ggle-55da.com/a%20b"},
        {"https://b\u00FCcher.de/", kAsked, "https://xn--bcher-kva.de/"},
        {"http://apple.com@\xD0\xB0pple.com/", kAsked, "http://apple.com@xn--pple-43d.com/"},
        {"ftp://\xD0\xB0pple.com/", kRefused, "ftp://xn--pple-43d.com/"},
        {"--gpu-launcher=/tmp/x", kRefused},
        {"-http://example.test/", kRefused},
        {"file:///etc/passwd", kRefused},
        {"javascript:alert(1)", kRefused},
        {"http:///no-host", kRefused},
        {"http:relative", kRefused},
        {"/usr/bin/xterm", kRefused},
        {"", kNothing},
    };
    // A control byte could end the address early or start another line or argument in the
    // program that receives it.
    for (int byte = 0; byte <= 0x7F; ++byte)
        if (byte < 0x20 || byte == 0x7F)
            cases.push_back(
                {"http://example.test/" + std::string(1, static_cast<char>(byte)) + "--flag",
                 kRefused});
    // Addresses are bytes of the system's code page; UTF-8's bytes are other letters in a
    // Windows code page, or none.
    const bool utf8 = ToQ("\xD0\xB0") == QStringLiteral(u"\u0430");
    // When the 8-bit encoding is not UTF-8, cases with any byte of 0x80 or above are dropped,
    // since those bytes would stand for other letters there.
    std::erase_if(cases, [utf8](const Case& c) {
        return !utf8 && std::ranges::any_of(c.address, [](char byte) { return byte & 0x80; });
    });
    // Every case runs through both openers and with both answers, four runs in all, and each run
    // first clears the previous run's starts, questions and answers.
    for (const bool desktop : {false, true}) {
        for (const auto& c : cases) {
            const std::string shown = c.shown.empty() ? c.address : c.shown;
            for (const bool yes : {true, false}) {
                SCOPED_TRACE(testing::PrintToString(c.address) +
                             (desktop ? " (desktop)" : " (browser)") + (yes ? " yes" : " no"));
                shell_.started.clear();
                asked_.clear();
                answers_ = {yes};
                const auto open = [&] {
                    return desktop ? OpenWithDesktopHandler(shell_, ask_, c.address)
                                   : OpenInDefaultBrowser(shell_, ask_, c.address);
                };
                if (c.outcome == kRefused) {
                    try {
                        open();
                        ADD_FAILURE() << "not refused";
                    } catch (const std::runtime_error& e) {
                        // A refusal must be an exception whose message starts with the first 10
                        // characters of the shown form, and it must come before any question or
                        // start.
                        EXPECT_TRUE(std::string(e.what()).starts_with(
                            "This address was not opened: " + shown.substr(0, 10)))
                            << e.what();
                    }
                    EXPECT_TRUE(shell_.started.empty());
                    EXPECT_TRUE(asked_.empty());
                    continue;
                }
                // For a kAsked case answered no, opens is false: exactly one question is asked and
                // nothing starts.
                const bool opens = c.outcome == kOpened || (c.outcome == kAsked && yes);
                EXPECT_EQ(open(), opens);
                EXPECT_EQ(asked_.size(), c.outcome == kAsked ? 1u : 0u);
                if (!asked_.empty()) {
                    EXPECT_TRUE(asked_[0].starts_with("Open " + shown + "?\n")) << asked_[0];
                }
                if (!opens) {
                    EXPECT_TRUE(shell_.started.empty());
                    continue;
                }
                ASSERT_EQ(shell_.started.size(), 1u);
                EXPECT_EQ(shell_.started[0].program, opener);
                // Both openers start the desktop opener, since BROWSER is unset, and it receives
                // the shown ASCII form rather than the address as given.
                EXPECT_EQ(shell_.started[0].arguments, OpenerArguments(shown));
            }
        }
    }
}

}  // namespace
