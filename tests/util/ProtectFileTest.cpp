// Protected files read from real files in a temporary directory.
#include <gtest/gtest.h>

#include <QFile>
#include <random>
#include <stdexcept>

#include "FileStream.h"
#include "ProtectFile.h"
#include "ProtectedBytes.h"
#include "TestDir.h"
#include "Text.h"

namespace {

// Deterministic pseudo-random bytes: the same seed gives the same string, each char taking the low
// byte of a 32-bit draw.
std::string Bytes(std::size_t length, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The message an operation throws, or empty.
template <class F>
std::string ErrorOf(F&& action) {
    // Only runtime_error is caught; any other exception propagates, and a call that returns gives
    // an empty string.
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

class ProtectFileTest : public ::testing::Test {
  protected:
    TestDir dir_;
};

TEST_F(ProtectFileTest, RoundTripGivesBackTheBytes) {
    // Lengths run from empty to just past two 262144-byte spans, and each is seeded with its own
    // length.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4000},
                               std::size_t{262144}, std::size_t{262144 * 2 + 77}}) {
        const std::string plain = Bytes(length, static_cast<unsigned>(length));
        const std::string container = ProtectedBytes(plain);
        // The container adds a fixed 20 bytes whatever the length: 4000 bytes give 4020.
        EXPECT_EQ(container.size(), length + 20);
        dir_.Write("dbsettings.dat", container);
        const PlainText back = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
        EXPECT_TRUE(back.authentic) << length;
        EXPECT_TRUE(back.bytes == plain) << length;
    }
}

TEST_F(ProtectFileTest, UsesTheProgramsPassPhrase) {
    const std::string plain = "<%%ApplicationName%%>Brand<%%/ApplicationName%%>\r\n";
    // DecryptProtectedFile takes no phrase, so it succeeds only if its own phrase matches this
    // one.
    dir_.Write("dbsettings.dat", ProtectedBytes(plain, "pedvorunla"));
    const PlainText back = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
    EXPECT_TRUE(back.authentic);
    EXPECT_EQ(back.bytes, plain);
}

TEST_F(ProtectFileTest, ForeignOrDamagedContainersAreNotAuthenticAndThrowNothing) {
    const std::string plain = Bytes(3000);
    std::string damaged = ProtectedBytes(plain);
    // Flipping the lowest bit of the last byte leaves the text readable, as its expected plain
    // shows, but breaks its authentication.
    damaged.back() ^= 0x01;
    struct Case {
        std::string container, expected;
    };
    // Only the damaged container still yields its text; the foreign phrase, the plain text and the
    // too-short file yield nothing.
    for (const Case& c : {Case{ProtectedBytes(plain, "another one"), ""},
                          Case{"this is not a container at all, just text", ""}, Case{"short", ""},
                          Case{damaged, plain}}) {
        dir_.Write("in", c.container);
        PlainText back;
        EXPECT_NO_THROW(back = DecryptProtectedFile(dir_.Path("in")));
        EXPECT_FALSE(back.authentic) << c.container.size();
        EXPECT_TRUE(back.bytes == c.expected) << c.container.size();
    }
}

TEST_F(ProtectFileTest, MissingFileNamesThePath) {
    const std::string missing = dir_.Path("dbsettings.dat");
    // The message quotes the path, then gives the system's reason.
    EXPECT_EQ(ErrorOf([&] { DecryptProtectedFile(missing); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
}

TEST_F(ProtectFileTest, DirectoryIsNoFile) {
    // Path("") names the test directory itself.
    EXPECT_EQ(ErrorOf([&] { DecryptProtectedFile(dir_.Path("")); }),
              "Cannot open file \"" + dir_.Path("") + "\". Is a directory");
}

// A file's size takes 64 bits, where MinGW's plain stat holds 32. The file is sparse: nothing
// is written.
TEST(FileStream, SizeBeyond4GiBIsWhole) {
    TestDir dir;
    // 2^32 + 5 bytes: a size kept in 32 bits would read as 5.
    const qint64 size = (qint64(1) << 32) + 5;
    QFile file(ToQ(dir.Path("large")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    file.close();
    EXPECT_EQ(FileStream(dir.Path("large")).Size(), size);
}

}  // namespace
