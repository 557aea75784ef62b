/*
 * Checks a chosen file before upload and decodes pictures for preview. ReadPictureFile runs its
 * checks in a fixed order, and each failing check returns the text the owner reads. The order is:
 * existence and size from the file system, a bounded read, the type taken from the bytes' content
 * through kTypes, a full decode, then the cleaned name from UploadName checked against that type
 * and the server's name rule. PreviewImage decodes the bytes again and shrinks them to fit a box.
 */
#include "PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "PictureName.h"
#include "Protocol.h"
#include "Text.h"

using protocol::kMaxPictureBytes;
using protocol::kMaxPictureNameLength;

namespace {

// A picture type the server takes: the format Qt reads it as, the extensions that name it,
// and what the owner reads.
struct PictureType {
    const char* format;
    // The first extension is the one the owner is told to use; a type with one extension leaves
    // the second null, and TypeOfName skips it.
    const char* extensions[2];
    const char* words;
};
constexpr PictureType kTypes[] = {{"jpeg", {"jpg", "jpeg"}, "JPEG"},
                                  {"png", {"png", nullptr}, "PNG"},
                                  {"gif", {"gif", nullptr}, "GIF"},
                                  {"webp", {"webp", nullptr}, "WebP"}};

// Returns a pointer into kTypes, so ReadPictureFile's name check can compare two lookups as
// pointers.
const PictureType* TypeOfFormat(const QByteArray& format) {
    for (const PictureType& type : kTypes)
        if (format == type.format) return &type;
    return nullptr;
}

const PictureType* TypeOfName(const std::string& name) {
    // The suffix is what follows the last dot, lowercased so a name ending ".JPG" finds the JPEG
    // type; a name without a dot finds none.
    const QString suffix = QFileInfo(QString::fromStdString(name)).suffix().toLower();
    for (const PictureType& type : kTypes)
        for (const char* extension : type.extensions)
            if (extension && suffix == QLatin1String(extension)) return &type;
    return nullptr;
}

bool Allowed(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string TooLarge(qint64 bytes) {
    // Rounds up to whole mebibytes: 1,572,864 bytes gives (1,572,864 + 1,048,575) >> 20 = 2.
    return "weighs " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
           " MB, and a picture may weigh at most " + PictureLimitText() +
           ". Please make it smaller and try again.";
}

}  // namespace

std::string PictureLimitText() { return std::to_string(kMaxPictureBytes >> 20) + " MB"; }

std::string UploadName(const QString& fileName) {
    std::string name;
    // Each code point outside the allowed set becomes one "-", so "café 1.png" becomes
    // "caf--1.png".
    for (const char32_t c : fileName.toUcs4()) name += Allowed(c) ? char(c) : '-';
    if (name.starts_with('.')) name[0] = '-';
    if (name.size() <= kMaxPictureNameLength) return name;
    const size_t dot = name.rfind('.');
    // The extension, dot included, is kept only when it is shorter than half the limit; otherwise
    // the name is simply cut at the limit.
    const std::string extension =
        name.size() - dot < kMaxPictureNameLength / 2 ? name.substr(dot) : "";
    return name.substr(0, kMaxPictureNameLength - extension.size()) + extension;
}

std::variant<PictureFile, std::string> ReadPictureFile(const QString& path) {
    const QFileInfo info(path);
    const std::string file = "The file \"" + FromQ(info.fileName()) + "\" ";
    const std::string gone = file + "is no longer there. Please choose it again.";
    if (!info.exists()) return gone;
    // This check comes before opening, so an oversized file is refused without reading any of it.
    if (info.size() > kMaxPictureBytes) return file + TooLarge(info.size());
    QFile opened(path);
    // A failed open is reported as a vanished file when the path is gone by then, and as a read
    // error otherwise.
    if (!opened.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? file + "could not be read: " + FromQ(opened.errorString())
                                       : gone;
    // A file that grew since it was chosen is still read no further than a picture may go.
    QByteArray bytes = opened.read(kMaxPictureBytes + 1);
    if (opened.error() != QFileDevice::NoError)
        return file + "could not be read: " + FromQ(opened.errorString());
    if (bytes.size() > kMaxPictureBytes) return file + TooLarge(bytes.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The type comes from the content, not the name; a format outside kTypes, or none, is refused.
    const PictureType* type = TypeOfFormat(reader.format());
    if (!type)
        return file +
               "is not a JPEG, PNG, GIF or WebP picture, the types a web page shows and the "
               "server takes. Please choose a picture of one of them.";
    // A full decode, since a readable header can name a format whose picture data is broken.
    if (reader.read().isNull())
        return file + "is damaged: it is a " + type->words +
               " file, but the program cannot read the picture in it. Please choose another.";
    const std::string name = UploadName(info.fileName());
    // The cleaned name is checked because it is the one the server gets; a PNG named "photo.jpg"
    // is refused here.
    if (TypeOfName(name) != type)
        return file + "holds a " + type->words + " picture, but its name does not end in ." +
               type->extensions[0] +
               ", and the server takes a picture only under a name that tells its type. "
               "Please rename it and try again.";
    if (!protocol::IsPictureName(name))
        return file + "cannot go to your server under the name \"" + name + "\". " +
               protocol::PictureNameRule() + " Please rename it and try again.";
    return PictureFile{name, bytes.toStdString()};
}

QImage PreviewImage(const std::string& bytes, QSize box) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Formats that can decode straight to a small size (JPEG) then never hold the whole one.
    const QSize size = reader.size();
    // An empty size means the reader cannot tell it before decoding, so the check below shrinks
    // the full image; expandedTo keeps a very thin picture from scaling to zero pixels.
    if (!size.isEmpty())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1}));
    const QImage image = reader.read();
    // A picture that already fits is returned as decoded and never enlarged; a null image passes
    // straight through.
    if (image.isNull() || (image.width() <= box.width() && image.height() <= box.height()))
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
