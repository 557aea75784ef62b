// The editor's Upload... against a scripted server: what it sends, what each answer does to
// the Picture box, and the files it refuses before sending anything.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "AdEditing.h"
#include "AdList.h"
#include "EditorFlow.h"
#include "PictureFile.h"
#include "TestPictures.h"

namespace {

using Reply = ScriptedHttpServer::Reply;

// Both servers that cannot take pictures, the one that answers UNKNOWN ACTION and the one that
// answers nothing, lead to this kind and text; messages are compared as "kind:text" prefixes.
const char* const kUnknownAction = "warning:This server cannot receive pictures";

// Writes test files into a temporary folder and reads back the multipart form bodies the scripted
// server recorded.
class PictureUpload : public AdEditingFlow {
  protected:
    // Writes the bytes to a file of that name in the temporary folder and returns its full path; a
    // failed open is reported but the path is still returned.
    QString Write(const QString& name, const std::string& bytes) const {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qsizetype(bytes.size()));
        return file.fileName();
    }
    static QLineEdit& PictureBox(QWidget& d) { return *d.findChild<QLineEdit*>("edtAdPicture"); }
    // A label whose pixmap is null is showing no picture.
    static bool ShowsPicture(QWidget& d) {
        return !d.findChild<QLabel*>("imgPicture")->pixmap().isNull();
    }
    // The names of the fields of a request's form, in their order.
    std::vector<std::string> FieldNames(size_t request) const {
        const std::string body = server.Requests().at(request).body;
        std::vector<std::string> names;
        const std::string marker = "Content-Disposition: form-data; name=\"";
        // Each search resumes just past the previous marker, and a name runs up to the next double
        // quote, so the names come out in their order in the body.
        for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
            at += marker.size();
            names.push_back(body.substr(at, body.find('"', at) - at));
        }
        return names;
    }

    QTemporaryDir folder;
    // A 40 by 30 PNG, used as file content and compared byte for byte with what is sent.
    const std::string png = PictureBytes("PNG", 40, 30);
};

// Each case queues the server's replies and the answers to the replace question, opens the editor
// for a new ad, and uploads the same file; it then checks the box, the picture, the requests sent
// and the messages shown.
TEST_F(PictureUpload, EachAnswerOfTheServerFillsTheBoxOrSaysWhy) {
    const Reply ok{200, "OK", {}, "OK"};
    const Reply exists{200, "OK", {}, "EXIST PICTURE"};
    const struct {
        const char* what;
        std::vector<Reply> replies;
        std::deque<bool> answers;        // to the question whether to replace
        std::vector<std::string> shown;  // each message's kind and beginning
        bool filled;
    } cases[] = {
        {"accepted", {ok}, {}, {}, true},
        {"replaced", {exists, ok}, {true}, {"question:Your server already holds"}, true},
        {"kept", {exists}, {false}, {"question:Your server already holds"}, false},
        {"kept after all",
         {exists, exists},
         {true},
         {"question:Your server already holds", "warning:Your server kept the picture"},
         false},
        {"an older server that knows actions",
         {{400, "Bad Request", {}, "UNKNOWN ACTION"}},
         {},
         {kUnknownAction},
         false},
        {"an older server that answers nothing",
         {{200, "OK", {}, ""}},
         {},
         {kUnknownAction},
         false},
        {"not really a picture",
         {{400, "Bad Request", {}, "BAD PICTURE"}},
         {},
         {"warning:Your server refused the file: it is not a picture of the type"},
         false},
        {"a name the server refuses",
         {{400, "Bad Request", {}, "BAD PICTURE NAME"}},
         {},
         {"warning:Your server refused the picture's name. A picture's name may hold only "
          "letters, digits, \"_\" and \"-\", then one extension (.jpg, .jpeg, .png, .gif, "
          ".webp) and no other dot, 100 characters at the most."},
         false},
        {"PHP's post limit",
         {{413, "Too Large", {}, "TOO LARGE"}},
         {},
         {"warning:Your server refused the picture: a limit on the size of what it receives"},
         false},
        {"the web server's body limit",
         {{413, "Request Entity Too Large", {}, "<html><h1>413 Too Large</h1></html>"}},
         {},
         {"warning:Your server refused the picture: a limit on the size of what it receives"},
         false},
        {"a host's own page",
         {{400, "Bad Request", {}, "<html><img src=/dev/zero></html>"}},
         {},
         {"warning:Your server refused the picture with a page of its own"},
         false},
        {"a refusal of a newer server",
         {{400, "Bad Request", {}, "DISK FULL\r\n"}},
         {},
         {"warning:Your server refused the picture: DISK FULL"},
         false},
        {"a stranger's key",
         {{403, "Forbidden", {}, "BAD SIGNATURE"}},
         {},
         {"failure:Your server refused the request: the owner key"},
         false},
        {"a broken server",
         {{500, "Server Error", {}, "SERVER ERROR"}},
         {},
         {"failure:There is a trouble uploading this picture"},
         false},
    };
    // The space and the é (two bytes, one character) each become one dash, so every case expects
    // "my-photo--.png" as the name sent.
    const QString path = Write("my photo \xC3\xA9.png", png);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one server, so requests are counted from where this case begins.
        const size_t before = server.RequestCount();
        // Replies are queued in order: "replaced" and "kept after all" need two, one for the first
        // try and one for the try that asks to replace.
        for (const Reply& reply : c.replies) server.Push(reply);
        messages.shown.clear();
        messages.answers = c.answers;
        bool waited = false;
        const bool ran = WithEditor(
            {[&](QWidget& d) {
                // A typed name, which must stay in the box whenever the upload does not succeed.
                PictureBox(d).setText("typed.gif");
                chooser.path = path;
                // While the picture is on its way nothing else may be sent, nor the editor
                // closed.
                QTimer::singleShot(0, &d, [&] {
                    // A zero timer runs at the next turn of the event loop; the test expects that
                    // turn to find Ok, Cancel and Upload all disabled.
                    waited = !d.findChild<QPushButton*>("btnOk")->isEnabled() &&
                             !d.findChild<QPushButton*>("btnCancel")->isEnabled() &&
                             !d.findChild<QPushButton*>("btnUpload")->isEnabled();
                });
                d.findChild<QPushButton*>("btnUpload")->click();
                // Only a successful upload replaces the typed name, and it does so with the name
                // that was sent.
                EXPECT_EQ(PictureBox(d).text(), c.filled ? "my-photo--.png" : "typed.gif");
                EXPECT_EQ(ShowsPicture(d), c.filled);
                // Closing the editor ends the flow; WithEditor then reports whether this happened
                // before the deadline.
                d.close();
            }},
            [&] { AddPictureAd(list, service, client, messages, chooser, nullptr); });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(waited);
        // One request per queued reply: a refused or failed upload is not sent again.
        ASSERT_EQ(server.RequestCount(), before + c.replies.size());
        // The first request of every case carries these fields in this order; a second try adds
        // "replace" just before "end".
        EXPECT_EQ(FieldNames(before),
                  (std::vector<std::string>{"action", "ad_picture", "picture_data", "end"}));
        EXPECT_EQ(Field(before, "action"), "6");
        EXPECT_EQ(Field(before, "ad_picture"), "my-photo--.png");
        // The file's bytes must arrive unchanged.
        EXPECT_TRUE(Field(before, "picture_data") == png);
        if (c.replies.size() == 2) {
            EXPECT_EQ(FieldNames(before + 1),
                      (std::vector<std::string>{"action", "ad_picture", "picture_data", "replace",
                                                "end"}));
        }
        // rfind(prefix, 0) returning 0 means the entry begins with the expected prefix, so only
        // the beginning of each message is fixed.
        ASSERT_EQ(messages.shown.size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(messages.KindsAndTexts()[i].rfind(c.shown[i], 0), 0u)
                << messages.KindsAndTexts()[i];
    }
}

// Whether anything read the file at `path` since the watch began.
class ReadWatch {
  public:
    // The inotify queue is non-blocking, so Read returns at once when nothing is queued; IN_ACCESS
    // reports reads of the watched file.
    explicit ReadWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_ACCESS);
    }
    ~ReadWatch() { close(fd_); }
    bool Read() const {
        // Room for one event and a name; any successful read means at least one access was queued.
        char event[sizeof(inotify_event) + 256];
        // On an empty non-blocking queue read returns -1, which counts as not read.
        return read(fd_, event, sizeof event) > 0;
    }

  private:
    int fd_;
};

// Each case hands the chooser a file that must be refused with a message beginning with the given
// text; nothing reaches the server, and the huge file is never read.
TEST_F(PictureUpload, FilesThatAreNoPictureForTheServerAreRefusedBeforeSending) {
    const QString huge = folder.filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 30 bytes is 1024 MB, the figure the message quotes; resizing an empty file extends
        // it without writing data.
        ASSERT_TRUE(file.resize(qint64{1} << 30));  // sparse: no gigabyte is written
    }
    std::string cut = png;
    // Dropping the last 30 bytes keeps the PNG start but cuts the file short.
    cut.resize(cut.size() - 30);
    // Written before the table so that the case removing it can capture its path.
    const QString vanishing = Write("gone.png", png);
    const struct {
        QString path;
        std::string message;
        std::function<void()> meanwhile;  // while the file dialog is open
    } cases[] = {
        {Write("notes.png", "These are notes, not a picture."),
         "The file \"notes.png\" is not a JPEG, PNG, GIF or WebP picture"},
        {Write("scan.bmp", PictureBytes("BMP", 8, 8)),
         "The file \"scan.bmp\" is not a JPEG, PNG, GIF or WebP picture"},
        {huge, "The file \"huge.png\" weighs 1024 MB, and a picture may weigh at most 5 MB."},
        {Write("cut.png", cut), "The file \"cut.png\" is damaged: it is a PNG file, but"},
        {Write("x.php.png", png),
         "The file \"x.php.png\" cannot go to your server under the name \"x.php.png\". A "
         "picture's name may hold only letters, digits, \"_\" and \"-\", then one extension"},
        {Write("Holiday 2024.06.png", png),
         "The file \"Holiday 2024.06.png\" cannot go to your server under the name "
         "\"Holiday-2024.06.png\"."},
        {Write("photo.jpg", png),
         "The file \"photo.jpg\" holds a PNG picture, but its name does "
         "not end in .png"},
        {vanishing, "The file \"gone.png\" is no longer there. Please choose it again.",
         [&] { QFile::remove(vanishing); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The watch is on the huge file in every case, so a read of it by any case fails that
        // case, not only the case that uses it.
        const ReadWatch watch(huge);
        messages.shown.clear();
        // Only the vanishing case sets a function here; in the other cases it is empty, and Choose
        // skips it.
        chooser.beforeHanding = c.meanwhile;
        const bool ran =
            WithEditor({[&](QWidget& d) {
                           chooser.path = c.path;
                           d.findChild<QPushButton*>("btnUpload")->click();
                           // No name was typed, so a refused file must leave the box empty.
                           EXPECT_EQ(PictureBox(d).text(), "");
                           d.close();
                       }},
                       [&] { AddPictureAd(list, service, client, messages, chooser, nullptr); });
        ASSERT_TRUE(ran);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.rfind(c.message, 0), 0u) << messages.shown[0].text;
        EXPECT_FALSE(watch.Read()) << "a gigabyte is refused before it is read";
    }
    // No case sent any request to the server.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Each character other than a letter, digit, "_" or "-" becomes one dash, whatever its byte length
// (the four-byte emoji gives one dash), and so does a leading dot. A 120-character stem is cut to
// 95 so that with ".jpeg" the name is 100 characters; without an extension the name is cut to 100.
TEST(PictureName, WhatTheServerCannotTakeBecomesADash) {
    const std::string stem(120, 'a');
    const struct {
        QString file;
        std::string sent;
    } cases[] = {
        {"Summer_sale-2.JPG", "Summer_sale-2.JPG"},
        {"my photo \xC3\xA9.png", "my-photo--.png"},
        {"\xF0\x9F\x98\x80.gif", "-.gif"},
        {".hidden.png", "-hidden.png"},
        {"a;b$(c)'d\".webp", "a-b--c--d-.webp"},
        {QString::fromStdString(stem + ".jpeg"), std::string(95, 'a') + ".jpeg"},
        {QString::fromStdString(stem), std::string(100, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(UploadName(c.file), c.sent) << c.file.toStdString();
}

// An ad being edited shows the server's copy of its picture, fetched once as the editor
// opens; the Picture box keeps half the width of the others and Upload... and the picture fit
// beside it.
TEST_F(PictureUpload, AnExistingAdShowsTheServersCopyOfItsPicture) {
    // The picture name holds a space, which the fetch must send as %20.
    const std::string record =
        "\"3\",\"T\",\"S\",\"U\",\"C\",\"summer sale.png\",\"0\",\"0\",\"1\"";
    FillAdList(list, record + "^OK");
    // Only the whole 400 by 100 JPEG is shown; half a PNG, 4096 bytes of 0xFF and a 404 page show
    // nothing.
    const struct {
        Reply picture;
        bool shown;
    } cases[] = {
        {{200, "OK", {}, PictureBytes("JPEG", 400, 100)}, true},
        {{200, "OK", {}, png.substr(0, png.size() / 2)}, false},
        {{200, "OK", {}, std::string(4096, '\xFF')}, false},
        {{404, "Not Found", {}, "<html>No such file</html>"}, false},
    };
    for (const auto& c : cases) {
        // The ad is made the current row again before each edit.
        view.setCurrentIndex(list.index(0, 0));
        const size_t before = server.RequestCount();
        // Two replies per case: the first carries the ad's record again, the second the picture,
        // hence two requests per case.
        server.PushBody(record + "^OK");
        server.Push(c.picture);
        const bool ran = WithEditor(
            {[&](QWidget& d) {
                EXPECT_EQ(ShowsPicture(d), c.shown);
                const QSize box = d.findChild<QLabel*>("imgPicture")->size();
                const QRect title = d.findChild<QLineEdit*>("edtAdTitle")->geometry();
                const QRect picture = PictureBox(d).geometry();
                // The Upload button and the picture must each lie right of the box, end no further
                // right than the title box, and stay within the box's height.
                for (const char* name : {"btnUpload", "imgPicture"}) {
                    const QRect beside = d.findChild<QWidget*>(name)->geometry();
                    EXPECT_GT(beside.left(), picture.right()) << name;
                    EXPECT_LE(beside.right(), title.right()) << name;
                    EXPECT_GE(beside.top(), picture.top()) << name;
                    EXPECT_LE(beside.bottom(), picture.bottom()) << name;
                }
                // The Picture box is half the title box's width, within 6 pixels.
                EXPECT_NEAR(picture.width(), title.width() / 2, 6);
                if (c.shown) {
                    const QPixmap shown = d.findChild<QLabel*>("imgPicture")->pixmap();
                    EXPECT_LE(shown.width(), box.width());
                    // The 400 by 100 picture keeps its 4 to 1 ratio when scaled down to fit the
                    // label.
                    EXPECT_NEAR(shown.width(), shown.height() * 4, 4);
                }
                // Another name in the box is another picture.
                PictureBox(d).setText("other.png");
                EXPECT_FALSE(ShowsPicture(d));
                d.close();
            }},
            [&] { EditPictureAd(view, list, service, client, messages, chooser, nullptr); });
        ASSERT_TRUE(ran);
        // The second request of each case is the picture's GET.
        ASSERT_EQ(server.RequestCount(), before + 2);
        EXPECT_EQ(server.Requests()[before + 1].requestLine,
                  "GET /Pictures/summer%20sale.png HTTP/1.1");
        // The picture is fetched without the signature header the other requests carry.
        EXPECT_FALSE(server.Requests()[before + 1].HasHeader("X-Quillspot-Signature"));
    }
    // None of the pictures, not even the broken ones or the 404, shows a message.
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
