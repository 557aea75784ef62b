/*
 * Writes a heavy brand profile into a program folder for the start-up benchmark. The profile's
 * settings are tagged name/value text: a few brand fields, then sixteen welcome pages of about 20
 * KB each, sixteen banners and sixteen links. That text is encrypted with the protection pass
 * phrase into dbsettings.dat. The same animated GIF of about 100 KB goes into each of sixteen
 * banner .dat files beside it.
 */
#include "FullProfile.h"

#include <QFile>

#include "AesLib.h"
#include "MemoryStreams.h"
#include "ProtectFile.h"
#include "Text.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
    QFile file(ToQ(path));
    // A file that cannot be opened is skipped without any error.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string Tag(const std::string& name, const std::string& value) {
    // Entries simply concatenate; e.g. Tag("GoldPublID", "1") gives
    // "<%%GoldPublID%%>1<%%/GoldPublID%%>" followed by CRLF.
    return "<%%" + name + "%%>" + value + "<%%/" + name + "%%>\r\n";
}

// An animated GIF of about `bytes` bytes: one-pixel frames, looping.
std::string AnimatedGif(size_t bytes) {
    std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const std::string frame(
        "\x21\xf9\x04\x00\x05\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01"
        "\x00\x00\x02\x02\x44\x01\x00",
        23);
    while (gif.size() + frame.size() < bytes) gif += frame;
    // Frames are appended only while one more stays below `bytes`, so with the trailing ';' the
    // result is at most `bytes` and within one 23-byte frame of it.
    return gif + ";";
}

}  // namespace

void WriteFullProfile(const std::string& dir) {
    std::string plain = Tag("ApplicationName", "Full Brand") + Tag("BranderType", "Gold") +
                        Tag("GoldNewsBaseURL", "http://news.invalid/") + Tag("GoldPublID", "1") +
                        Tag("AboutText", "About\r\nthe brand");
    const std::string page = "<html><body>" + std::string(20 * 1024, 'w') + "</body></html>";
    const std::string gif = AnimatedGif(100 * 1024);
    for (int n = 1; n <= 16; ++n) plain += Tag("Welcome" + std::to_string(n), page);
    for (int n = 1; n <= 16; ++n) {
        plain += Tag("Banner" + std::to_string(n), "banner.gif^http://click.invalid/");
        Write(dir + "/banner" + std::to_string(n) + ".dat", gif);
    }
    for (int n = 1; n <= 16; ++n)
        plain +=
            Tag("Link" + std::to_string(n), "Link " + std::to_string(n) + "^http://l.invalid/");
    MemorySource source(plain);
    StringTarget container;
    // Encrypts the whole tagged text from memory into an in-memory container, whose bytes then
    // become dbsettings.dat.
    TEncryption(kProtectPassPhrase, kProtectBufferSize).EncryptStream(source, container);
    Write(dir + "/dbsettings.dat", container.Bytes());
}
