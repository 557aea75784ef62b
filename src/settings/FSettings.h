#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "SiteSettings.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class WholeNumberEdit;

// The ad width as the dialog opens it: the number without its unit, or 500 when what is left
// after removing every "%" and "px" is no signed 32-bit whole number; and whether the unit
// is "%" (any "%" in the value) rather than "px".
struct AdsWidthParts {
    std::int32_t number;
    bool percent;
};
AdsWidthParts ReadAdsWidth(const std::string& adswidth);

// The settings dialog: the site URL, the MySQL values, the ad width and the site's time zone,
// which opens on the stored zone or else the system's. Ok refuses a zone typed that is not in
// the list, naming it, and changes nothing; otherwise it writes the server
// settings script beside the program and only then stores the values in `settings`; when
// the script cannot be written the error is reported, the dialog stays open and `settings`
// keeps its values. Cancel changes nothing. Check Server, shown only when the dialog is given
// a way to check, checks the site URL as typed, with the stored owner key, and saves nothing.
class TfrmSettings : public QDialog {
    Q_OBJECT
  public:
    using ServerChecker = std::function<void(const SiteAccess& site)>;

    TfrmSettings(SiteSettings& settings, QWidget* parent = nullptr, ServerChecker checkServer = {});

    void btnOkClick();
    void btnCancelClick();
    void btnCheckServerClick();

  private:
    SiteSettings& settings_;
    ServerChecker checkServer_;
    QLineEdit* edtSite;
    QLineEdit* edtHostname;
    QLineEdit* edtDatabase;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    WholeNumberEdit* edtAdsWidth;
    QComboBox* cbxAdsUnits;
    QComboBox* cbxTimeZone;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnCheckServer;
};
