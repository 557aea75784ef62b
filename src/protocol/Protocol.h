#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// What the owner's client and the scripts on the owner's site agree on: the scripts' names,
// the actions with their fields, the words of the replies, the refusals and the limits.
// server/qlspprotocol.php holds the same facts for the scripts, and a test keeps the two
// alike. Every request and reply of the actions script is built and read in this library.
namespace protocol {

inline constexpr char kActionsScript[] = "qlspactions.php";
inline constexpr char kDisplayScript[] = "qlspshow.php";
// Picks the ad a visitor sees next, for pages that ask the scripts over HTTP.
inline constexpr char kNextAdScript[] = "qlspgetid.php";
// Included by pages on the scripts' own server, which then ask nothing over HTTP.
inline constexpr char kPageScript[] = "qlsppage.php";
// The folder beside the scripts that holds the ads' pictures.
inline constexpr char kPicturesFolder[] = "Pictures";

// The value of the field "action", the first of every post to the actions script.
inline constexpr char kActionCheck[] = "1";
inline constexpr char kActionAdd[] = "2";
inline constexpr char kActionEdit[] = "3";
inline constexpr char kActionDelete[] = "4";
inline constexpr char kActionList[] = "5";
inline constexpr char kActionUploadPicture[] = "6";
inline constexpr char kActionDailyCounts[] = "7";
inline constexpr char kActionServerCheck[] = "8";
inline constexpr char kActionFetch[] = "9";
inline constexpr char kActionSetStatus[] = "10";

inline constexpr char kFieldAction[] = "action";
// The last field of every post, empty: a form that lost it was cut short.
inline constexpr char kFieldEnd[] = "end";
// Also the query key by which the display script takes an ad's id.
inline constexpr char kFieldAdId[] = "ad_id";
inline constexpr char kFieldAdTitle[] = "ad_title";
inline constexpr char kFieldAdSubtitle[] = "ad_subtitle";
inline constexpr char kFieldAdUrl[] = "ad_url";
inline constexpr char kFieldAdText[] = "ad_text";
inline constexpr char kFieldAdPicture[] = "ad_picture";
inline constexpr char kFieldAdImpressions[] = "ad_impressions";
inline constexpr char kFieldAdClicks[] = "ad_clicks";
inline constexpr char kFieldAdEnable[] = "ad_enable";
inline constexpr char kFieldDeleteIds[] = "qlspotdeleteids";
// The ads whose status one request sets, their ids joined by ",".
inline constexpr char kFieldAdIds[] = "ad_ids";
inline constexpr char kFieldPictureData[] = "picture_data";
inline constexpr char kFieldReplace[] = "replace";
inline constexpr char kFieldFirstDay[] = "first_day";
inline constexpr char kFieldLastDay[] = "last_day";
// Asks the daily counts for the filtered impressions and clicks too: "1". Scripts older than
// the filtering ignore it and answer without them.
inline constexpr char kFieldWithFiltered[] = "with_filtered";
// Asks the daily counts summed: per day, week or month over the ads asked for, or per ad over
// the whole range. Without it the reply holds one row per ad and day.
inline constexpr char kFieldGroup[] = "group";
inline constexpr char kGroupDay[] = "day";
inline constexpr char kGroupWeek[] = "week";
inline constexpr char kGroupMonth[] = "month";
inline constexpr char kGroupAd[] = "ad";
// The server check's fields: the site's address as the owner typed it, whose page code the
// server tries, and the name of the check's own picture to remove, or empty.
inline constexpr char kFieldCheckSite[] = "check_site";
inline constexpr char kFieldCheckRemove[] = "check_remove";
// The server check's picture, which no ad names: its name starts so.
inline constexpr char kCheckPicturePrefix[] = "qlspcheck-";
// The version of the scripts this client was made with, which the server check compares
// with the version of the scripts on the server.
inline constexpr int kScriptsVersion = 4;
// The fields of an ad in the order a list or fetch reply gives their values.
inline constexpr const char* kAdFields[] = {kFieldAdId,          kFieldAdTitle,  kFieldAdSubtitle,
                                            kFieldAdUrl,         kFieldAdText,   kFieldAdPicture,
                                            kFieldAdImpressions, kFieldAdClicks, kFieldAdEnable};
inline constexpr std::size_t kAdFieldCount = std::size(kAdFields);

// Every ad at once, in place of a list of ids.
inline constexpr char kAllAds[] = "all";
inline constexpr char kOk[] = "OK";
inline constexpr char kExistRecord[] = "EXIST RECORD";
inline constexpr char kDontExistRecord[] = "DON'T EXIST RECORD";
inline constexpr char kExistPicture[] = "EXIST PICTURE";
inline constexpr char kUnknownAction[] = "UNKNOWN ACTION";

// A refusal is a status outside 200 to 299 with one line saying why.
inline constexpr long kStatusRefused = 400;
inline constexpr long kStatusSignatureRefused = 403;
// PHP dropped a post over its post_max_size before the script saw it.
inline constexpr long kStatusTooLarge = 413;
inline constexpr char kBadSignature[] = "BAD SIGNATURE";
inline constexpr char kStaleSignature[] = "STALE SIGNATURE";
inline constexpr char kReplayedSignature[] = "REPLAYED SIGNATURE";
inline constexpr char kNoOwnerKey[] = "NO OWNER KEY";
inline constexpr char kBadPictureName[] = "BAD PICTURE NAME";
inline constexpr char kBadPicture[] = "BAD PICTURE";
inline constexpr char kPictureTooLarge[] = "PICTURE TOO LARGE";
inline constexpr char kTooLarge[] = "TOO LARGE";
// What went wrong on the server's side; the scripts log each one's cause in PHP's error log.
inline constexpr char kNoSettings[] = "NO SETTINGS";
inline constexpr char kUnreadableSettings[] = "UNREADABLE SETTINGS";
inline constexpr char kBrokenSettings[] = "BROKEN SETTINGS";
inline constexpr char kDatabaseUnavailable[] = "DATABASE UNAVAILABLE";
inline constexpr char kDatabaseFolderNotWritable[] = "DATABASE FOLDER NOT WRITABLE";
inline constexpr char kDatabaseOutsideOpenBasedir[] = "DATABASE OUTSIDE OPEN_BASEDIR";
// Followed by a space and the failed statement's SQLSTATE, such as "42000".
inline constexpr char kDatabaseError[] = "DATABASE ERROR";
inline constexpr char kPicturesNotWritable[] = "PICTURES NOT WRITABLE";
inline constexpr char kServerError[] = "SERVER ERROR";
inline constexpr char kBadForm[] = "BAD FORM";
inline constexpr char kIncompleteForm[] = "INCOMPLETE FORM";
inline constexpr char kNotPosted[] = "NOT POSTED";

// The most a picture may weigh, and the longest name it may have.
inline constexpr std::int64_t kMaxPictureBytes = std::int64_t{5} << 20;
inline constexpr std::size_t kMaxPictureNameLength = 100;
// The extensions a picture's name may end in (in any letter case), the keys of the scripts'
// QLSP_PICTURE_TYPES.
inline constexpr const char* kPictureExtensions[] = {"jpg", "jpeg", "png", "gif", "webp"};

// The header that carries the owner's signature, what the signed bytes start with, and the
// bytes of a nonce.
inline constexpr char kSignatureHeader[] = "X-Quillspot-Signature";
inline constexpr char kSignatureContext[] = "qlsp-v1";
inline constexpr std::size_t kNonceBytes = 16;
// The header of a stale signature's refusal that gives the server's clock, vouched for with
// the owner key for that post alone, and what its signed bytes start with.
inline constexpr char kServerTimeHeader[] = "X-Quillspot-Server-Time";
inline constexpr char kServerTimeContext[] = "qlsp-time-v1";

}  // namespace protocol
