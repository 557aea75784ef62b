/*
 * Uploads a picture and turns each outcome into what the owner is told. The first upload never
 * replaces. Only when the server reports the name as taken is the owner asked, and an OK sends the
 * picture again with replacing allowed. Refusals go through RefusalMessage, which matches the
 * script's reply against the protocol's refusal words; a failed request gets the service's own
 * failure message.
 */
#include "PictureUpload.h"

#include "AdService.h"
#include "Messages.h"
#include "PictureFile.h"
#include "PictureName.h"
#include "Protocol.h"
#include "ShownText.h"

namespace {

// The script's refusals of `picture`, and what the owner is told of each.
std::string RefusalMessage(const std::string& reply, const PictureFile& picture) {
    using namespace protocol;
    if (reply == kBadPictureName)
        return "Your server refused the picture's name. " + PictureNameRule() +
               " Please rename the file and try again.";
    if (reply == kBadPicture)
        return "Your server refused the file: it is not a picture of the type its name says. "
               "Please choose a JPEG, PNG, GIF or WebP picture.";
    if (reply == kPictureTooLarge)
        return "Your server refused the picture: it weighs more than " + PictureLimitText() +
               ". Please make it smaller and try again.";
    if (reply == kExistPicture)
        return "Your server kept the picture of that name that it holds. Please rename the file "
               "and try again.";
    // Names the picture's byte count, so the owner can compare it with the limit they raise.
    if (reply == kTooLarge)
        return "Your server refused the picture: a limit on the size of what it receives admits "
               "less than this picture's " +
               std::to_string(picture.bytes.size()) +
               " bytes. Please raise the limit where it is set (PHP's post_max_size, nginx's "
               "client_max_body_size or Apache's LimitRequestBody) to 8M on your server, or "
               "choose a smaller picture.";
    // An empty reason is taken as a reply that none of the scripts wrote.
    if (reply.empty())
        return "Your server refused the picture with a page of its own, not an answer of the "
               "scripts; the web server's error log says why.";
    // Any other reply is shown through ShownCaption rather than as it came.
    return "Your server refused the picture: " + ShownCaption(reply);
}

}  // namespace

bool SendPicture(AdService& service, Messages& messages, const PictureFile& picture) {
    AdService::Upload sent = service.UploadPicture(picture.name, picture.bytes, false);
    // The owner is asked once at most: whatever the retry brings goes to the switch below.
    if (sent.outcome == AdService::Upload::kExists) {
        if (!messages.Question("Your server already holds a picture named \"" + picture.name +
                               "\". Press OK to replace it with this one, or Cancel to keep "
                               "the one on the server."))
            return false;
        sent = service.UploadPicture(picture.name, picture.bytes, true);
    }
    switch (sent.outcome) {
        case AdService::Upload::kDone:
            return true;
        // Reached when the retry with replacing allowed still met an existing picture; it is
        // reported as the script's refusal of that kind.
        case AdService::Upload::kExists:
            messages.Warning(RefusalMessage(protocol::kExistPicture, picture));
            return false;
        case AdService::Upload::kRefused:
            messages.Warning(RefusalMessage(sent.reason, picture));
            return false;
        case AdService::Upload::kUnknownAction:
            messages.Warning(
                "This server cannot receive pictures: the scripts on it are older than this "
                "program. Upload the file to the Pictures folder of your server by hand (with "
                "an FTP program or your host's file manager) and enter its name in the Picture "
                "box, or upload this program's server scripts to your server.");
            return false;
        case AdService::Upload::kFailed:
            // The request itself failed; the text below comes from the service's failure message.
            break;
    }
    messages.ServerFailure(service.FailureMessage(
        "There is a trouble uploading this picture, please check your settings and your "
        "internet connection."));
    return false;
}
