#pragma once

#include <QDialog>
#include <string>

struct SiteSettings;
class QPushButton;
class QWidget;

// "Code To Insert": the page snippets for the site URL of the moment the dialog is made, on
// two tabs, one for pages on the scripts' own server and one for pages on another server,
// each saying when to use it. Every snippet is read-only, with a button that copies it to
// the clipboard as plain text.
class TfrmFormCode : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmFormCode(const SiteSettings& settings, QWidget* parent = nullptr);

    void btnCancelClick();

  private:
    // The tab of one kind of page: `intro`, then the header snippet and the display snippet,
    // their boxes and copy buttons named after `names` (header box, its button, display box,
    // its button).
    QWidget* VariantTab(const std::string& intro, const std::string& header,
                        const std::string& display, const char* const (&names)[4]);

    QPushButton* btnCancel;
};
