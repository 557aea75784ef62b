// The scripts take what they and the client agree on from qlspprotocol.php, the client from
// its protocol library: a change to either alone must fail here, not on the owner's site.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "Php.h"
#include "Protocol.h"

namespace {

// Wraps a C string as a JSON string so the client's text facts compare directly with what PHP's
// json_encode prints.
QJsonValue Text(const char* text) { return QString::fromUtf8(text); }

// Prints one value as compact JSON; it is wrapped in an array because a QJsonDocument holds only
// an array or an object, so a bare string or number can still be shown.
std::string Json(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

TEST(ProtocolFacts, TheScriptsHoldTheClientsFactsAndNoOthers) {
    using namespace protocol;
    // The ad fields go in as an array in their order, so a field renamed, dropped or moved on
    // either side fails the comparison.
    QJsonArray adFields;
    for (const char* field : kAdFields) adFields.append(Text(field));
    // Every fact the client shares with the scripts, keyed by its PHP constant name; numeric facts
    // are qint64 values because json_encode prints PHP integers as JSON numbers, which would not
    // equal a JSON string.
    const std::map<QString, QJsonValue> client = {
        {"QLSP_PICTURES_FOLDER", Text(kPicturesFolder)},
        {"QLSP_ACTION_CHECK", Text(kActionCheck)},
        {"QLSP_ACTION_ADD", Text(kActionAdd)},
        {"QLSP_ACTION_EDIT", Text(kActionEdit)},
        {"QLSP_ACTION_DELETE", Text(kActionDelete)},
        {"QLSP_ACTION_LIST", Text(kActionList)},
        {"QLSP_ACTION_UPLOAD_PICTURE", Text(kActionUploadPicture)},
        {"QLSP_ACTION_DAILY_COUNTS", Text(kActionDailyCounts)},
        {"QLSP_ACTION_SERVER_CHECK", Text(kActionServerCheck)},
        {"QLSP_ACTION_FETCH", Text(kActionFetch)},
        {"QLSP_ACTION_SET_STATUS", Text(kActionSetStatus)},
        {"QLSP_FIELD_ACTION", Text(kFieldAction)},
        {"QLSP_FIELD_END", Text(kFieldEnd)},
        {"QLSP_FIELD_AD_ID", Text(kFieldAdId)},
        {"QLSP_FIELD_AD_PICTURE", Text(kFieldAdPicture)},
        {"QLSP_FIELD_AD_ENABLE", Text(kFieldAdEnable)},
        {"QLSP_FIELD_AD_IMPRESSIONS", Text(kFieldAdImpressions)},
        {"QLSP_FIELD_AD_CLICKS", Text(kFieldAdClicks)},
        {"QLSP_FIELD_DELETE_IDS", Text(kFieldDeleteIds)},
        {"QLSP_FIELD_AD_IDS", Text(kFieldAdIds)},
        {"QLSP_FIELD_PICTURE_DATA", Text(kFieldPictureData)},
        {"QLSP_FIELD_REPLACE", Text(kFieldReplace)},
        {"QLSP_FIELD_FIRST_DAY", Text(kFieldFirstDay)},
        {"QLSP_FIELD_LAST_DAY", Text(kFieldLastDay)},
        {"QLSP_FIELD_WITH_FILTERED", Text(kFieldWithFiltered)},
        {"QLSP_FIELD_GROUP", Text(kFieldGroup)},
        {"QLSP_GROUP_DAY", Text(kGroupDay)},
        {"QLSP_GROUP_WEEK", Text(kGroupWeek)},
        {"QLSP_GROUP_MONTH", Text(kGroupMonth)},
        {"QLSP_GROUP_AD", Text(kGroupAd)},
        {"QLSP_FIELD_CHECK_SITE", Text(kFieldCheckSite)},
        {"QLSP_FIELD_CHECK_REMOVE", Text(kFieldCheckRemove)},
        {"QLSP_CHECK_PICTURE_PREFIX", Text(kCheckPicturePrefix)},
        {"QLSP_SCRIPTS_VERSION", qint64(kScriptsVersion)},
        {"QLSP_AD_FIELDS", adFields},
        {"QLSP_ALL_ADS", Text(kAllAds)},
        {"QLSP_OK", Text(kOk)},
        {"QLSP_EXIST_RECORD", Text(kExistRecord)},
        {"QLSP_DONT_EXIST_RECORD", Text(kDontExistRecord)},
        {"QLSP_EXIST_PICTURE", Text(kExistPicture)},
        {"QLSP_UNKNOWN_ACTION", Text(kUnknownAction)},
        {"QLSP_STATUS_REFUSED", qint64(kStatusRefused)},
        {"QLSP_STATUS_SIGNATURE_REFUSED", qint64(kStatusSignatureRefused)},
        {"QLSP_STATUS_TOO_LARGE", qint64(kStatusTooLarge)},
        {"QLSP_BAD_SIGNATURE", Text(kBadSignature)},
        {"QLSP_STALE_SIGNATURE", Text(kStaleSignature)},
        {"QLSP_REPLAYED_SIGNATURE", Text(kReplayedSignature)},
        {"QLSP_NO_OWNER_KEY", Text(kNoOwnerKey)},
        {"QLSP_BAD_PICTURE_NAME", Text(kBadPictureName)},
        {"QLSP_BAD_PICTURE", Text(kBadPicture)},
        {"QLSP_PICTURE_TOO_LARGE", Text(kPictureTooLarge)},
        {"QLSP_TOO_LARGE", Text(kTooLarge)},
        {"QLSP_NO_SETTINGS", Text(kNoSettings)},
        {"QLSP_UNREADABLE_SETTINGS", Text(kUnreadableSettings)},
        {"QLSP_BROKEN_SETTINGS", Text(kBrokenSettings)},
        {"QLSP_DATABASE_UNAVAILABLE", Text(kDatabaseUnavailable)},
        {"QLSP_DATABASE_FOLDER_NOT_WRITABLE", Text(kDatabaseFolderNotWritable)},
        {"QLSP_DATABASE_OUTSIDE_OPEN_BASEDIR", Text(kDatabaseOutsideOpenBasedir)},
        {"QLSP_DATABASE_ERROR", Text(kDatabaseError)},
        {"QLSP_PICTURES_NOT_WRITABLE", Text(kPicturesNotWritable)},
        {"QLSP_SERVER_ERROR", Text(kServerError)},
        {"QLSP_BAD_FORM", Text(kBadForm)},
        {"QLSP_INCOMPLETE_FORM", Text(kIncompleteForm)},
        {"QLSP_NOT_POSTED", Text(kNotPosted)},
        {"QLSP_PICTURE_MAX_BYTES", qint64(kMaxPictureBytes)},
        {"QLSP_PICTURE_NAME_MAX_LENGTH", qint64(kMaxPictureNameLength)},
        {"QLSP_SIGNATURE_HEADER", Text(kSignatureHeader)},
        {"QLSP_SIGNATURE_CONTEXT", Text(kSignatureContext)},
        {"QLSP_NONCE_BYTES", qint64(kNonceBytes)},
        {"QLSP_SERVER_TIME_HEADER", Text(kServerTimeHeader)},
        {"QLSP_SERVER_TIME_CONTEXT", Text(kServerTimeContext)},
    };
    // PHP itself loads the protocol file and prints all user-defined constants as one JSON object,
    // so the test sees the values the scripts really get at run time.
    const std::string printed =
        RunPhp({"-r", "require '" QUILLSPOT_SERVER_DIR "/qlspprotocol.php';"
                      "echo json_encode(get_defined_constants(true)['user']);"});
    const QJsonDocument read = QJsonDocument::fromJson(QByteArray::fromStdString(printed));
    // The printed text is shown on failure, including any PHP warning or error that kept it from
    // being a JSON object.
    ASSERT_TRUE(read.isObject()) << printed;
    const QJsonObject scripts = read.object();
    // Checked both ways: each client fact must be defined with an equal value, and the loop below
    // requires that the scripts define nothing the client does not know.
    for (const auto& [name, value] : client)
        EXPECT_TRUE(scripts.value(name) == value)
            << name.toStdString() << ": the scripts hold " << Json(scripts.value(name))
            << ", the client " << Json(value);
    for (const QString& name : scripts.keys())
        EXPECT_TRUE(client.contains(name)) << name.toStdString() << " is the scripts' alone";

    // The script names the client posts to must exist as files in the server folder, so renaming a
    // script without updating the client fails here too.
    for (const char* script : {kActionsScript, kDisplayScript, kNextAdScript, kPageScript})
        EXPECT_TRUE(QFileInfo::exists(QString(QUILLSPOT_SERVER_DIR "/") + script)) << script;
}

}  // namespace
