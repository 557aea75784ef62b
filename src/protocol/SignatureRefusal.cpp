/*
 * Recognises the actions script's refusals of a post's signature and gives the owner's message for
 * each. One table pairs each SignatureRefusal with the script's line and with the message.
 * RefusalOf maps a 403 reply's trimmed body to its value, and RefusalMessage maps that value back
 * to text.
 */
#include "SignatureRefusal.h"

#include <string_view>

#include "Ascii.h"
#include "Protocol.h"

namespace {

struct Refusal {
    SignatureRefusal refusal;
    const char* reply;  // the script's one line
    const char* message;
};

constexpr Refusal kRefusals[] = {
    {SignatureRefusal::kBadSignature, protocol::kBadSignature,
     "Your server refused the request: the owner key in the qlspsettings.php on your server is "
     "not this program's. Press Ok in Settings, then upload the qlspsettings.php that it writes "
     "beside this program to your server, next to qlspactions.php, and try again."},
    {SignatureRefusal::kStaleSignature, protocol::kStaleSignature,
     "Your server refused the request: its clock and this computer's differ by more than five "
     "minutes. The program allows for that only when your server vouches for its time with the "
     "owner key, as this version's scripts do. Check the date, time and time zone of this "
     "computer and of your server, or upload this version's scripts to your server, then try "
     "again."},
    {SignatureRefusal::kReplayedSignature, protocol::kReplayedSignature,
     "Your server refused the request as one it had already received: something between this "
     "computer and your server may be sending the program's requests again. Try again; if it "
     "goes on, use an https site URL in Settings."},
    {SignatureRefusal::kNoOwnerKey, protocol::kNoOwnerKey,
     "Your server refused the request: the qlspsettings.php on your server holds no owner key. "
     "Press Ok in Settings, then upload the qlspsettings.php that it writes beside this program "
     "to your server, next to qlspactions.php, and try again."},
};

}  // namespace

SignatureRefusal RefusalOf(const HttpFailure& failure) {
    // Only status 403 carries a signature refusal; the same words under another status, such as
    // 400, give kNone.
    if (failure.status != protocol::kStatusSignatureRefused) return SignatureRefusal::kNone;
    const std::string_view said = Trimmed(failure.body, IsBlankOrControl);
    for (const Refusal& known : kRefusals)
        if (said == known.reply) return known.refusal;
    return SignatureRefusal::kNone;
}

const char* RefusalMessage(SignatureRefusal refusal) {
    for (const Refusal& known : kRefusals)
        if (known.refusal == refusal) return known.message;
    // kNone has no table entry, so it falls through to the empty message.
    return "";
}
