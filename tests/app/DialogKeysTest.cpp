/*
 * Checks what Return does in each dialog, depending on which control has the focus. One
 * table-driven test builds each dialog fresh through its factory, shows it and waits until it is
 * active. It then focuses the named child, sends the key and compares three things: the messages
 * recorded, whether the dialog is still visible, and its result code. The shared recorder is
 * cleared before each case, so a message from an earlier case never counts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "AdService.h"
#include "BrandProfile.h"
#include "FAbout.h"
#include "FFormCode.h"
#include "FPictureAd.h"
#include "FSettings.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "PictureChooser.h"
#include "SiteSettings.h"
#include "TestDir.h"

namespace {

// Enter presses a dialog's Ok, or the button that has the focus; in the ad's content it
// starts a new line and Ctrl+Enter presses Ok.
TEST(DialogKeys, EnterPressesTheDefaultButton) {
    // Services for the editor. The lambda below captures them by reference, so each case gets a
    // new editor over the same recorder and client.
    TestDir dir;
    MessageRecorder messages;
    HttpClient client;
    AdService ads(client);
    QtPictureChooser chooser;
    SiteSettings site;
    BrandProfile brand;
    const std::function<std::unique_ptr<QDialog>()> editor = [&] {
        return std::make_unique<TfrmPictureAd>(ads, client, messages, chooser);
    };
    // The kind and text the editor records when Ok is pressed with an empty title. Seeing it is
    // how the table tells that Ok was pressed.
    const std::string noTitle = "warning:Please provide an Ad Title.";
    const struct {
        const char* dialog;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* focus;
        Qt::KeyboardModifiers modifiers;
        std::string message;  // what Ok says, if it was pressed
        bool open;            // whether the dialog is still open afterwards
        // The code result() gives afterwards. A dialog that neither accepted nor rejected reports
        // Rejected, as Qt's initial result is Rejected.
        QDialog::DialogCode result;
    } cases[] = {
        {"editor", editor, "edtAdTitle", Qt::NoModifier, noTitle, true, QDialog::Rejected},
        {"editor", editor, "btnOk", Qt::NoModifier, noTitle, true, QDialog::Rejected},
        {"editor", editor, "chkActive", Qt::NoModifier, noTitle, true, QDialog::Rejected},
        {"editor", editor, "memContent", Qt::NoModifier, "", true, QDialog::Rejected},
        {"editor", editor, "memContent", Qt::ControlModifier, noTitle, true, QDialog::Rejected},
        {"editor", editor, "btnCancel", Qt::NoModifier, "", false, QDialog::Rejected},
        {"settings",
         [&] { return std::make_unique<TfrmSettings>(site, nullptr, [](const SiteAccess&) {}); },
         "edtSite", Qt::NoModifier, "", false, QDialog::Accepted},
        {"about", [&] { return std::make_unique<TfrmAbout>(brand); }, "editAbout", Qt::NoModifier,
         "", false, QDialog::Accepted},
        {"code to insert", [&] { return std::make_unique<TfrmFormCode>(site); }, "memForm",
         Qt::NoModifier, "", false, QDialog::Rejected},
        {"code to insert", [&] { return std::make_unique<TfrmFormCode>(site); }, "btnIncludeForm",
         Qt::NoModifier, "", true, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        // Labels the failure output, e.g. "editor memContent with Ctrl".
        SCOPED_TRACE(std::string(c.dialog) + " " + c.focus + (c.modifiers ? " with Ctrl" : ""));
        messages.shown.clear();
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // A dialog that never becomes active stops the test here rather than taking keys meant for
        // another window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        auto* focus = dialog->findChild<QWidget*>(c.focus);
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        // The key goes straight to the focused child. A dialog's default button then acts only if
        // that child passes Return on.
        QTest::keyClick(focus, Qt::Key_Return, c.modifiers);
        EXPECT_EQ(messages.KindsAndTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_EQ(dialog->isVisible(), c.open);
        EXPECT_EQ(dialog->result(), c.result);
        // Only an editable plain text takes typed Return as text: without Ctrl its empty content
        // must become exactly one newline. With Ctrl the key goes to Ok and the content stays
        // empty. A read-only text is skipped.
        if (auto* content = qobject_cast<QPlainTextEdit*>(focus);
            content && !content->isReadOnly()) {
            EXPECT_EQ(content->toPlainText(), c.modifiers ? "" : "\n");
        }
    }
}

}  // namespace
