/*
 * Tests reading of fetched ad records and the picture ad editor against a scripted HTTP server.
 * Each flow test queues the server's replies in the order the editor's requests will come. It runs
 * AddPictureAd or EditPictureAd under WithEditor with scripted actions on the dialog, then checks
 * each request's form fields by the request's index and the recorded messages, whose answers are
 * scripted as well. The last test also covers the settings dialog's boxes and the server script it
 * writes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AdEditing.h"
#include "AdList.h"
#include "AdService.h"
#include "EditorFlow.h"
#include "FSettings.h"
#include "FetchedAd.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "ScriptedHttpServer.h"
#include "ScriptedSite.h"
#include "ServerScript.h"
#include "SiteSettings.h"
#include "TestDir.h"
#include "Text.h"

namespace {

// The server's answer to the editor's fetch of an ad's picture that it does not hold.
const ScriptedHttpServer::Reply kNoPicture{404, "Not Found"};

// Nine quoted pieces joined by commas: id, title, subtitle, address, content with a CRLF inside,
// picture, two numbers and the active flag.
const std::string kRecord =
    "\"12\",\"Title\",\"Sub\",\"http://u/\",\"Line one\r\nline two\",\"p.gif\",\"4\",\"1\",\"1\"";

TEST(AdEditing, AFetchedRecordOpensOnlyWithNinePieces) {
    const auto read = ReadFetchedAd(kRecord);
    const FetchedAd* ad = std::get_if<FetchedAd>(&read);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->id, "12");
    EXPECT_EQ(ad->content, "Line one\r\nline two");
    EXPECT_EQ(ad->picture, "p.gif");
    EXPECT_TRUE(ad->active);
    // A title of 1,048,576 bytes checks that length alone does not turn a record away.
    const std::string big(1 << 20, 'x');
    // What the record gives: an ad, active or not, or the reason it opens none.
    enum Outcome { Active, Inactive, Extra, Missing };
    const struct {
        std::string record;
        Outcome outcome;
    } cases[] = {
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\" 1\"", Inactive},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"0\"", Inactive},
        {"\"1\",\"Fast, cheap\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"1\"", Extra},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"1\"", Missing},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"1\",", Missing},
        {"\"1\",\"" + big + "\",\"S\",\"U\",\"C" + std::string(1, '\0') +
             "\",\"P\",\"0\",\"0\",\"1\"",
         Active},
    };
    for (const auto& c : cases) {
        const auto result = ReadFetchedAd(c.record);
        Outcome outcome;
        if (const FetchedAd* fetched = std::get_if<FetchedAd>(&result))
            outcome = fetched->active ? Active : Inactive;
        else
            outcome = std::get<UnreadableAd>(result) == UnreadableAd::ExtraPieces ? Extra : Missing;
        // Only 40 characters go into a failure message, so the megabyte case does not flood it.
        EXPECT_EQ(outcome, c.outcome) << c.record.substr(0, 40);
    }
}

TEST_F(AdEditingFlow, AddSendsTheFieldsAndClosesOnlyWhenTheServerAccepts) {
    // Replies are taken in order: GET, refused add, GET, slow accepted add, reload.
    server.PushBody("");  // the GET before each add
    server.PushBody("EXIST RECORD");
    server.PushBody("");
    // 600 ms outlasts the 200 ms timer below, so the timer's Ok and close arrive while this add is
    // still waiting.
    ScriptedHttpServer::Reply slow;  // accepted, but only after a while
    slow.delayMs = 600;
    slow.body = "OK";
    server.Push(slow);
    server.PushBody("\"5\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    messages.answers = {true, true};  // save the line break anyway, both times
    const bool ran =
        WithEditor({[&](QWidget& d) {
                       Type(d, "edtAdTitle", "Taken");
                       d.findChild<QPlainTextEdit*>("memContent")->setPlainText("two\nlines");
                       Ok(d);
                       // The "EXIST RECORD" reply refuses the title; the typed text stays for the
                       // owner to change.
                       EXPECT_TRUE(d.isVisible()) << "a refused title keeps the dialog open";
                       EXPECT_EQ(d.findChild<QLineEdit*>("edtAdTitle")->text(), "Taken");
                       Type(d, "edtAdTitle", "Fresh");
                       // While the add waits, a second Ok or a close sends nothing and closes
                       // nothing.
                       QTimer::singleShot(200, [&d] {
                           Ok(d);
                           d.close();
                           EXPECT_FALSE(d.findChild<QPushButton*>("btnOk")->isEnabled());
                       });
                       Ok(d);
                   }},
                   [&] { AddPictureAd(list, service, client, messages, chooser, nullptr); });
    EXPECT_TRUE(ran);
    // Request indices are 0 and 2 for the GETs, 1 and 3 for the adds, and 4 for the reload.
    ASSERT_EQ(server.RequestCount(), 5u) << "two GETs, two adds, one reload";
    EXPECT_EQ(Field(1, "ad_title"), "Taken");
    // The line feed typed in the box is sent as CRLF.
    EXPECT_EQ(Field(1, "ad_text"), "two\r\nlines");
    // An add sends an empty id, the check box's default of active, and zero impressions.
    EXPECT_EQ(Field(1, "ad_id"), "");
    EXPECT_EQ(Field(1, "ad_enable"), "1");
    EXPECT_EQ(Field(1, "ad_impressions"), "0");
    EXPECT_EQ(Field(3, "ad_title"), "Fresh");
    // The reload goes out with action "5".
    EXPECT_EQ(Field(4, "action"), "5");
    EXPECT_EQ(list.rowCount(), 1);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].kind, "question");
    // The first Ok's line break question precedes the refusal; the second Ok's question comes
    // after it.
    EXPECT_NE(messages.shown[0].text.find("Content: a line break"), std::string::npos);
    EXPECT_EQ(messages.shown[1].text, "This Ad title already exists. Please enter a new title.");
}

TEST_F(AdEditingFlow, EditOpensTheFetchedAdAndSendsItBack) {
    FillAdList(list, "\"12\",\"Old\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    // With no row selected, no editor opens; this message is all the owner sees.
    EditPictureAd(view, list, service, client, messages, chooser, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "You need to select first a Picture Ad.");

    messages.shown.clear();
    view.setCurrentIndex(list.index(0, 0));
    // Replies for the edit: the record, no picture, a refused send, an accepted send, the reload.
    server.PushBody(kRecord + "^OK");
    server.Push(kNoPicture);
    server.PushBody("DON'T EXIST RECORD");
    server.PushBody("OK");
    server.PushBody("\"12\",\"New\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    const bool ran =
        WithEditor({[&](QWidget& d) {
                       EXPECT_EQ(d.windowTitle(), "Edit Picture Ad");
                       EXPECT_EQ(d.findChild<QLineEdit*>("edtAdTitle")->text(), "Title");
                       EXPECT_TRUE(d.findChild<QCheckBox*>("chkActive")->isChecked());
                       // The line break the ad already had is not asked about again.
                       Ok(d);
                       // The "DON'T EXIST RECORD" reply leaves the dialog open with one warning.
                       EXPECT_TRUE(d.isVisible());
                       EXPECT_EQ(messages.KindsAndTexts(),
                                 std::vector<std::string>{
                                     "warning:This Ad title don't exists. Please close the edit "
                                     "windows and try again."});
                       // A new one is, and only its own kind is explained.
                       d.findChild<QPlainTextEdit*>("memContent")->appendPlainText("three");
                       messages.answers = {true};
                       Ok(d);
                   }},
                   [&] { EditPictureAd(view, list, service, client, messages, chooser, nullptr); });
    EXPECT_TRUE(ran);
    ASSERT_EQ(server.RequestCount(), 5u);
    EXPECT_EQ(Field(0, "ad_id"), "12");
    // The picture named in the record is fetched from /Pictures/.
    EXPECT_EQ(server.Requests()[1].requestLine, "GET /Pictures/p.gif HTTP/1.1");
    // An edit sends action "3" with the fetched id and the content as fetched.
    EXPECT_EQ(Field(2, "action"), "3");
    EXPECT_EQ(Field(2, "ad_id"), "12");
    EXPECT_EQ(Field(2, "ad_text"), "Line one\r\nline two");
    // Unlike an add, an edit sends no impressions field.
    EXPECT_EQ(Field(2, "ad_impressions"), "(absent)");
    // The appended line is joined to the old content with CRLF.
    EXPECT_EQ(Field(3, "ad_text"), "Line one\r\nline two\r\nthree");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].kind, "question");
    EXPECT_NE(messages.shown[1].text.find("(Content: a line break)"), std::string::npos);
    EXPECT_NE(messages.shown[1].text.find("still opens for editing"), std::string::npos);
    // The question explains line breaks only; comma wording would be noise for this content.
    EXPECT_EQ(messages.shown[1].text.find("comma"), std::string::npos) << messages.shown[1].text;
    EXPECT_EQ(Field(4, "action"), "5");
    EXPECT_EQ(list.index(0, 0).data(), "New");

    // A record whose fields cannot be told apart opens no editor.
    view.setCurrentIndex(list.index(0, 0));
    server.PushBody("\"12\",\"Fast, cheap\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    messages.shown.clear();
    EditPictureAd(view, list, service, client, messages, chooser, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("cannot be edited"), std::string::npos);
    // Only the fetch was made: six requests in all.
    EXPECT_EQ(server.RequestCount(), 6u);

    // Nor does one that lacks fields, and its message does not blame a comma.
    server.PushBody("\"12\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\"^OK");
    messages.shown.clear();
    EditPictureAd(view, list, service, client, messages, chooser, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("lacks some of its fields"), std::string::npos);
    EXPECT_EQ(messages.shown[0].text.find("comma"), std::string::npos);
}

// The owner fills in and sends an ad with the keyboard alone: Tab visits every control in
// the order of the form and leaves the content box rather than typing a tab into it, and
// Space works the check box and the buttons.
TEST_F(AdEditingFlow, TheKeyboardAloneWalksEveryControlAndSends) {
    server.PushBody("");  // the GET before the add
    server.PushBody("OK");
    server.PushBody("\"5\",\"Keyed\",\"\",\"\",\"e\",\"\",\"0\",\"0\",\"0\"^OK");
    // The tab order the form is expected to follow, from the title to Cancel.
    const char* const order[] = {"edtAdTitle",   "edtAdSubtitle", "edtAdURL",
                                 "edtAdPicture", "btnUpload",     "memContent",
                                 "chkActive",    "btnOk",         "btnCancel"};
    std::vector<std::string> forward, backward;
    const auto focused = [](QWidget& d) { return d.focusWidget()->objectName().toStdString(); };
    const auto walk = [&](QWidget& d) {
        // Keys go to the focused control, which only an active window has; on a busy machine
        // the editor may be shown a moment before it is activated.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        for (const char* name : order) {
            forward.push_back(focused(d));
            // Comparing against a std::string tests the text; two char pointers would compare
            // addresses.
            if (name == std::string("edtAdTitle")) QTest::keyClicks(d.focusWidget(), "Keyed");
            if (name == std::string("memContent")) QTest::keyClicks(d.focusWidget(), "e");
            // An add opens with the box checked, as ad_enable "1" in the first add test shows, so
            // Space unchecks it and "0" is sent.
            if (name == std::string("chkActive")) QTest::keyClick(d.focusWidget(), Qt::Key_Space);
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        }
        // Tab from btnCancel wraps focus back to the title.
        backward.push_back(focused(d));  // round again to the title
        QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
        backward.push_back(focused(d));
        QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
        backward.push_back(focused(d));
        // Backtab twice from the title lands on btnOk, which Space presses.
        QTest::keyClick(d.focusWidget(), Qt::Key_Space);
        if (d.isVisible()) {
            ADD_FAILURE() << "Space on " << focused(d) << " did not send the ad";
            // Closing lets WithEditor return instead of waiting on an open dialog.
            d.close();
        }
    };
    const bool ran = WithEditor(
        {walk}, [&] { AddPictureAd(list, service, client, messages, chooser, nullptr); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(forward, std::vector<std::string>(std::begin(order), std::end(order)));
    EXPECT_EQ(backward, (std::vector<std::string>{"edtAdTitle", "btnCancel", "btnOk"}));
    ASSERT_EQ(server.RequestCount(), 3u) << "the GET, the add, the reload";
    EXPECT_EQ(Field(1, "ad_title"), "Keyed");
    EXPECT_EQ(Field(1, "ad_text"), "e");
    EXPECT_EQ(Field(1, "ad_enable"), "0");
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(messages.shown.empty());
}

// Every text box of the editor and of the settings holds a value of 100,000 characters
// whole: the editor sends back what the server sent, the settings write what the owner
// pasted.
TEST_F(AdEditingFlow, EveryBoxKeepsAHundredThousandCharacters) {
    std::string big(100000, ' ');
    // The digits cycle 0 to 9, so a lost or shifted character changes the value.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('0' + i % 10);
    const struct {
        const char* box;
        const char* field;
        size_t piece;  // in the fetched record
    } editor[] = {{"edtAdTitle", "ad_title", 1},
                  {"edtAdSubtitle", "ad_subtitle", 2},
                  {"edtAdURL", "ad_url", 3},
                  {"memContent", "ad_text", 4},
                  {"edtAdPicture", "ad_picture", 5}};
    FillAdList(list, "\"12\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    for (const auto& row : editor) {
        std::vector<std::string> pieces = {"12", "T", "S", "U", "X", "P", "0", "0", "1"};
        pieces[row.piece] = big;
        std::string record;
        // Each piece is opened by a quote and separated by "\",\""; the last piece's closing quote
        // is added with "^OK" below.
        for (const std::string& piece : pieces) record += (record.empty() ? "\"" : "\",\"") + piece;
        view.setCurrentIndex(list.index(0, 0));
        const size_t before = server.RequestCount();
        server.PushBody(record + "\"^OK");
        server.Push(kNoPicture);
        server.PushBody("OK");
        server.PushBody("\"12\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
        const bool ran = WithEditor(
            {Ok}, [&] { EditPictureAd(view, list, service, client, messages, chooser, nullptr); });
        ASSERT_TRUE(ran) << row.box;
        // Four requests per round: fetch, picture, send, reload; the send is at before + 2.
        ASSERT_EQ(server.RequestCount(), before + 4) << row.box;
        const std::string sent = Field(before + 2, row.field);
        // EXPECT_TRUE rather than EXPECT_EQ keeps 100,000 characters out of a failure; only the
        // size is printed.
        EXPECT_TRUE(sent == big) << row.box << " sent " << sent.size() << " characters";
    }
    EXPECT_TRUE(messages.shown.empty());

    // The server script written by the settings dialog is read back from this directory.
    TestDir dir;
    const struct {
        const char* box;
        std::string SiteSettings::*value;
        const char* scriptLine;  // nullptr: the value is not part of the script
    } boxes[] = {{"edtSite", &SiteSettings::webserver, nullptr},
                 {"edtHostname", &SiteSettings::dbhostname, "  $hostname=\""},
                 {"edtDatabase", &SiteSettings::dbdatabase, "  $database=\""},
                 {"edtUsername", &SiteSettings::dbusername, "  $username=\""},
                 {"edtPassword", &SiteSettings::dbpassword, "  $password=\""},
                 {"edtAdsWidth", &SiteSettings::adswidth, "  $adswidth=\""}};
    for (const auto& row : boxes) {
        SiteSettings values;
        // A fresh SiteSettings each round, so an earlier box's value cannot pass a later check.
        TfrmSettings dialog(values);
        auto* box = dialog.findChild<QLineEdit*>(row.box);
        box->clear();
        box->insert(ToQ(big));  // as a paste types it
        dialog.findChild<QPushButton*>("btnOk")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << row.box;
        // The width box gains "px" when saved, so the expected value does too.
        const std::string expected = big + (row.value == &SiteSettings::adswidth ? "px" : "");
        EXPECT_TRUE(values.*row.value == expected)
            << row.box << " kept " << (values.*row.value).size() << " characters";
        if (row.scriptLine) {
            // Each script line ends with the value's closing quote, a semicolon and CRLF.
            EXPECT_NE(dir.Read(kServerScriptFile).find(row.scriptLine + expected + "\";\r\n"),
                      std::string::npos)
                << row.box;
        }
    }
}

}  // namespace
