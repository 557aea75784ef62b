<?php
// What the scripts and the owner's client agree on: the actions with their fields, the words
// of the replies, the refusals and the limits. The client holds the same facts in its
// protocol library, and its tests keep the two alike.

declare(strict_types=1);

// The folder beside the scripts that holds the ads' pictures.
const QLSP_PICTURES_FOLDER = 'Pictures';

// The value of the field "action", the first of every post to the actions script.
const QLSP_ACTION_CHECK = '1';
const QLSP_ACTION_ADD = '2';
const QLSP_ACTION_EDIT = '3';
const QLSP_ACTION_DELETE = '4';
const QLSP_ACTION_LIST = '5';
const QLSP_ACTION_UPLOAD_PICTURE = '6';
const QLSP_ACTION_DAILY_COUNTS = '7';
const QLSP_ACTION_SERVER_CHECK = '8';
const QLSP_ACTION_FETCH = '9';
const QLSP_ACTION_SET_STATUS = '10';

const QLSP_FIELD_ACTION = 'action';
// The last field of every post, empty: a form that lost it was cut short.
const QLSP_FIELD_END = 'end';
// Also the query key by which the display and click scripts take an ad's id.
const QLSP_FIELD_AD_ID = 'ad_id';
const QLSP_FIELD_AD_PICTURE = 'ad_picture';
const QLSP_FIELD_AD_ENABLE = 'ad_enable';
const QLSP_FIELD_AD_IMPRESSIONS = 'ad_impressions';
const QLSP_FIELD_AD_CLICKS = 'ad_clicks';
const QLSP_FIELD_DELETE_IDS = 'qlspotdeleteids';
// The ads whose status one request sets, their ids joined by ",".
const QLSP_FIELD_AD_IDS = 'ad_ids';
const QLSP_FIELD_PICTURE_DATA = 'picture_data';
const QLSP_FIELD_REPLACE = 'replace';
const QLSP_FIELD_FIRST_DAY = 'first_day';
const QLSP_FIELD_LAST_DAY = 'last_day';
// Asks the daily counts for the filtered impressions and clicks too: "1". Scripts older than
// the filtering ignore it and answer without them.
const QLSP_FIELD_WITH_FILTERED = 'with_filtered';
// Asks the daily counts summed: per day, week or month over the ads asked for, or per ad over
// the whole range. Without it the reply holds one row per ad and day.
const QLSP_FIELD_GROUP = 'group';
const QLSP_GROUP_DAY = 'day';
const QLSP_GROUP_WEEK = 'week';
const QLSP_GROUP_MONTH = 'month';
const QLSP_GROUP_AD = 'ad';
// The server check's fields: the site's address as the owner typed it, whose page code the
// server tries, and the name of the check's own picture to remove, or empty.
const QLSP_FIELD_CHECK_SITE = 'check_site';
const QLSP_FIELD_CHECK_REMOVE = 'check_remove';
// The server check's picture, which no ad names: its name starts so.
const QLSP_CHECK_PICTURE_PREFIX = 'qlspcheck-';
// Which version of these scripts this is: the server check tells it to the client, which
// was made with the scripts of one version.
const QLSP_SCRIPTS_VERSION = 4;
// The fields of an ad in the order a list or fetch reply gives their values; they are also
// the columns of the ads' table.
const QLSP_AD_FIELDS = ['ad_id', 'ad_title', 'ad_subtitle', 'ad_url', 'ad_text', 'ad_picture',
    'ad_impressions', 'ad_clicks', 'ad_enable'];

// Every ad at once, in place of a list of ids.
const QLSP_ALL_ADS = 'all';
const QLSP_OK = 'OK';
const QLSP_EXIST_RECORD = 'EXIST RECORD';
const QLSP_DONT_EXIST_RECORD = "DON'T EXIST RECORD";
const QLSP_EXIST_PICTURE = 'EXIST PICTURE';
const QLSP_UNKNOWN_ACTION = 'UNKNOWN ACTION';

// A refusal is a status outside 200 to 299 with one line saying why.
const QLSP_STATUS_REFUSED = 400;
const QLSP_STATUS_SIGNATURE_REFUSED = 403;
// PHP dropped a post over its post_max_size before the script saw it.
const QLSP_STATUS_TOO_LARGE = 413;
const QLSP_BAD_SIGNATURE = 'BAD SIGNATURE';
const QLSP_STALE_SIGNATURE = 'STALE SIGNATURE';
const QLSP_REPLAYED_SIGNATURE = 'REPLAYED SIGNATURE';
const QLSP_NO_OWNER_KEY = 'NO OWNER KEY';
const QLSP_BAD_PICTURE_NAME = 'BAD PICTURE NAME';
const QLSP_BAD_PICTURE = 'BAD PICTURE';
const QLSP_PICTURE_TOO_LARGE = 'PICTURE TOO LARGE';
const QLSP_TOO_LARGE = 'TOO LARGE';
// What went wrong on the server's side; each names its cause, logged in PHP's error log.
const QLSP_NO_SETTINGS = 'NO SETTINGS';
const QLSP_UNREADABLE_SETTINGS = 'UNREADABLE SETTINGS';
const QLSP_BROKEN_SETTINGS = 'BROKEN SETTINGS';
const QLSP_DATABASE_UNAVAILABLE = 'DATABASE UNAVAILABLE';
const QLSP_DATABASE_FOLDER_NOT_WRITABLE = 'DATABASE FOLDER NOT WRITABLE';
const QLSP_DATABASE_OUTSIDE_OPEN_BASEDIR = 'DATABASE OUTSIDE OPEN_BASEDIR';
// Followed by a space and the failed statement's SQLSTATE, such as "42000".
const QLSP_DATABASE_ERROR = 'DATABASE ERROR';
const QLSP_PICTURES_NOT_WRITABLE = 'PICTURES NOT WRITABLE';
const QLSP_SERVER_ERROR = 'SERVER ERROR';
const QLSP_BAD_FORM = 'BAD FORM';
const QLSP_INCOMPLETE_FORM = 'INCOMPLETE FORM';
const QLSP_NOT_POSTED = 'NOT POSTED';

// The most a picture may weigh, and the longest name it may have.
const QLSP_PICTURE_MAX_BYTES = 5 << 20;
const QLSP_PICTURE_NAME_MAX_LENGTH = 100;

// The header that carries the owner's signature, what the signed bytes start with, and the
// bytes of a nonce.
const QLSP_SIGNATURE_HEADER = 'X-Quillspot-Signature';
const QLSP_SIGNATURE_CONTEXT = 'qlsp-v1';
const QLSP_NONCE_BYTES = 16;
// The header of a stale signature's refusal that gives the server's clock, vouched for with
// the owner key for that post alone, and what its signed bytes start with.
const QLSP_SERVER_TIME_HEADER = 'X-Quillspot-Server-Time';
const QLSP_SERVER_TIME_CONTEXT = 'qlsp-time-v1';
