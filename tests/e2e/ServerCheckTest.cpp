// The server check against real sites: a sound one passes every line, and each fault, made
// for real, shows on its own line while the parts it does not stand in the way of are still
// checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "AdSite.h"
#include "CheckParts.h"
#include "HttpClient.h"
#include "OwnerKey.h"
#include "ServerCheck.h"
#include "ServerScript.h"
#include "SiteSettings.h"

namespace {

using State = CheckLine::State;

// One expected line that is not a plain pass: ExpectLines pairs it with the line whose index
// equals `part`, then checks that line's state and looks for `found` inside the line's own found
// text.
struct Fault {
    Part part;
    State state;
    std::string found;  // a part of what the line says
};

// Uses a fresh HttpClient on every call, so no cookies or content type carry over from an earlier
// case. The default clock is the machine's own time; the PHP cases pass a shifted one instead.
std::vector<CheckLine> Check(
    const SiteAccess& access,
    AdService::Clock clock = [] { return QDateTime::currentDateTime(); }) {
    HttpClient client;
    return CheckServer(client, access, std::move(clock));
}

// Every line is `faults`' where they name it; before `untried`, the others passed, from it on
// they were not checked.
void ExpectLines(const std::vector<CheckLine>& lines, const std::vector<Fault>& faults,
                 Part untried = Part::kCount) {
    // CheckServer must return exactly one line per Part, in Part order, because line i is compared
    // with Part value i below.
    ASSERT_EQ(lines.size(), size_t(Part::kCount));
    for (size_t i = 0; i < lines.size(); ++i) {
        const CheckLine& line = lines[i];
        // Puts the line's text into any failure report, so a mismatch shows what the check
        // actually said.
        SCOPED_TRACE(CheckListText({line}));
        // A linear search over the few expected faults; if two named the same part, only the first
        // would be used.
        const auto fault = std::find_if(faults.begin(), faults.end(),
                                        [i](const Fault& f) { return size_t(f.part) == i; });
        if (fault != faults.end()) {
            EXPECT_EQ(line.state, fault->state);
            EXPECT_NE(line.found.find(fault->found), std::string::npos);
            // A line left unchecked must carry no remedy, while every failed or warning line must
            // carry one. For example, the refused-database case expects kSchema to say "Needs the
            // database" with an empty remedy, while kDatabase must have a remedy.
            EXPECT_EQ(line.remedy.empty(), fault->state == State::kNotChecked);
            continue;
        }
        // A fault named above is matched first, so a named line may lie past `untried`, as kSchema
        // and kWrite do. Any line not named must pass when it comes before `untried` and read
        // kNotChecked from it on. In the wrong-key case, untried is kClock, so every unnamed part
        // from kClock onward must be kNotChecked.
        EXPECT_EQ(line.state, i < size_t(untried) ? State::kPassed : State::kNotChecked);
    }
}

// The faults an owner meets on PHP's built-in web server, which runs as the test's own user.
TEST(ServerCheckOnPhp, ASoundSitePassesAndEachFaultShowsOnItsOwnLine) {
    // Each case gives command-line options for PHP's built-in server, an optional spoil that
    // alters the site or the settings after upload, a clock offset in seconds, the expected
    // faults, and the first part left unchecked.
    const struct {
        const char* name;
        QStringList phpOptions;
        std::function<void(const AdSite&, SiteSettings&)> spoil;
        int clockOffset;
        std::vector<Fault> faults;
        Part untried;
    } cases[] = {
        {"sound", {}, nullptr, 0, {}, Part::kCount},
        {"a tiny post_max_size",
         {"-d", "post_max_size=1M"},
         nullptr,
         0,
         {{Part::kLimits, State::kFailed, "post_max_size 1 MB"},
          {Part::kUpload, State::kFailed, "PHP on your server refused a post of 5 MB"}},
         Part::kCount},
        {"another program's key",
         {},
         [](const AdSite&, SiteSettings& s) { s.ownerkey = NewOwnerKey(); },
         0,
         {{Part::kKey, State::kFailed, "is not this program's"}},
         Part::kClock},
        {"a clock 10 minutes off",
         {},
         nullptr,
         600,
         {{Part::kClock, State::kWarning, "10 minutes apart"}},
         Part::kCount},
        {"a wrong folder",
         {},
         [](const AdSite& site, SiteSettings& s) { s.webserver = site.Url("/nowhere"); },
         0,
         {{Part::kScript, State::kFailed, "status 404"}},
         Part::kSettings},
        {"a host's login page",
         {},
         [](const AdSite& site, SiteSettings& s) {
             // Makes a real folder holding a plain HTML page under the file name the check asks
             // for, so the request finds a page where the scripts should answer.
             QDir(QString::fromStdString(site.Path(""))).mkdir("login");
             QFile page(QString::fromStdString(site.Path("login/qlspactions.php")));
             ASSERT_TRUE(page.open(QIODevice::WriteOnly));
             page.write("<html><body><form>Log in to your hosting</form></body></html>");
             s.webserver = site.Url("/login");
         },
         0,
         {{Part::kScript, State::kFailed, "a page instead of the scripts"}},
         Part::kSettings},
        {"a database that refuses connections",
         {},
         [](const AdSite& site, SiteSettings& s) {
             // The host:port form sends the database connection to port 1 on the loopback address,
             // where this case expects the connection to be refused.
             s.dbhostname = "127.0.0.1:1";
             // The server reads only the uploaded settings script, so the changed hostname must be
             // uploaded again to change what PHP connects to.
             site.Upload(ServerSettingsScript(s));
         },
         0,
         {{Part::kDatabase, State::kFailed, "cannot connect to the database"},
          {Part::kSchema, State::kNotChecked, "Needs the database"},
          {Part::kWrite, State::kNotChecked, "Needs the database's tables"},
          {Part::kUpload, State::kFailed, "cannot connect to the database"}},
         Part::kCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh site for each case, so one case's spoiled files or settings never reach the
        // next. The options go to PHP's built-in server, for example -d post_max_size=1M.
        AdSite site(Database::SQLite, c.phpOptions);
        SiteSettings settings = site.Uploaded();
        // spoil runs after the upload and may change both the site's files and the settings that
        // the check is given.
        if (c.spoil) c.spoil(site, settings);
        // The clock runs offset seconds ahead of this machine: 600 makes the two appear 10 minutes
        // apart, which the check reports as a warning on kClock while the unnamed parts still
        // pass.
        const int offset = c.clockOffset;
        ExpectLines(Check(SiteAccessOf(settings),
                          [offset] { return QDateTime::currentDateTime().addSecs(offset); }),
                    c.faults, c.untried);
    }
}

// On the servers owners have, whose PHP runs as another user than the files' owner.
class ServerCheck : public ::testing::TestWithParam<Host> {
  protected:
    // Over https the client trusts the test authority, as the machine's store.
    ServerCheck() {
        // Overwrites any inherited SSL_CERT_FILE. The destructor removes it again, so the https
        // host's trust does not carry into later tests.
        if (GetParam().https) setenv("SSL_CERT_FILE", TestAuthorityFile().c_str(), 1);
    }
    ~ServerCheck() override { unsetenv("SSL_CERT_FILE"); }
};

TEST_P(ServerCheck, ASoundSitePassesAndPermissionsShowOnTheirOwnLines) {
    {
        AdSite site(GetParam());
        ExpectLines(Check(SiteAccessOf(site.Uploaded())), {});
        // The check's picture does not stay.
        EXPECT_EQ(QDir(QString::fromStdString(site.Path("Pictures")))
                      .entryList({"qlspcheck-*"}, QDir::Files | QDir::Hidden)
                      .size(),
                  0);
    }
    {
        SCOPED_TRACE("a settings script broken where it holds the password");
        AdSite site(GetParam());
        const SiteSettings settings = site.Uploaded();
        site.Upload("<?php\n$password = 'x' 'hunter2-secret';\n");
        // kSettings fails and every part from kKey on goes unchecked, so only the unnamed parts
        // before kKey must pass.
        ExpectLines(Check(SiteAccessOf(settings)),
                    {{Part::kSettings, State::kFailed, "damaged or incomplete"}}, Part::kKey);
        // The log names the cause, never the file's text.
        const std::string logs = site.ServerLogs();
        EXPECT_NE(logs.find("refused with BROKEN SETTINGS: ParseError on line 2"),
                  std::string::npos)
            << logs;
        // Looks for part of the string the broken script held; finding it would mean the log
        // copied the file's text.
        EXPECT_EQ(logs.find("hunter2"), std::string::npos) << logs;
    }
    // Making root a file's owner needs root. Without it, the remaining cases are skipped rather
    // than failed, and any failures above still count.
    if (geteuid() != 0) GTEST_SKIP() << "the web server runs as the test's own user";
    {
        SCOPED_TRACE("a settings file only its owner may read");
        AdSite site(GetParam());
        const SiteSettings settings = site.Uploaded();
        // Gives the settings file to root, which this case relies on to keep the web server's user
        // from reading it. kSettings then fails and everything from kKey on goes unchecked.
        ASSERT_EQ(chown(site.Path("qlspsettings.php").c_str(), 0, 0), 0);
        ExpectLines(Check(SiteAccessOf(settings)),
                    {{Part::kSettings, State::kFailed, "cannot read the qlspsettings.php"}},
                    Part::kKey);
    }
    {
        SCOPED_TRACE("no Pictures folder, and a site folder the web server cannot write");
        AdSite site(GetParam());
        const SiteSettings settings = site.Uploaded();
        // With Pictures gone, the check must make the folder again in a site folder this case
        // expects the web server cannot write. kPictures and kUpload fail for that cause, kGuard
        // only warns, and untried stays kCount, so every other part must still pass.
        ASSERT_TRUE(QDir(QString::fromStdString(site.Path("Pictures"))).removeRecursively());
        ExpectLines(Check(SiteAccessOf(settings)),
                    {{Part::kPictures, State::kFailed, "cannot make or write the Pictures"},
                     {Part::kGuard, State::kWarning, "no .htaccess"},
                     {Part::kUpload, State::kFailed, "cannot make or write the Pictures"}});
    }
}

// Names each instantiated test after the host's own Name().
std::string NameOf(const ::testing::TestParamInfo<Host>& info) { return info.param.Name(); }

// Apache with MariaDB over https, and nginx with SQLite over plain http, so the constructor sets
// SSL_CERT_FILE only for the first.
INSTANTIATE_TEST_SUITE_P(Hosts, ServerCheck,
                         ::testing::Values(Host{Host::kApache, Database::MariaDB, true},
                                           Host{Host::kNginx, Database::SQLite, false}),
                         NameOf);

}  // namespace
