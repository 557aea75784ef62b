// Protected files and the FileStream beneath them, on real files in a temporary directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <random>
#include <stdexcept>

#include "FileStream.h"
#include "ProtectFile.h"
#include "ProtectedBytes.h"
#include "TestDir.h"

namespace {

std::string Bytes(std::size_t length, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The message an operation throws, or empty.
template <class F>
std::string ErrorOf(F&& action) {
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
using FileStreamTest = ProtectFileTest;

TEST_F(ProtectFileTest, RoundTripGivesBackTheBytes) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4000},
                               std::size_t{262144}, std::size_t{262144 * 2 + 77}}) {
        const std::string plain = Bytes(length, static_cast<unsigned>(length));
        const std::string container = ProtectedBytes(plain);
        EXPECT_EQ(container.size(), length + 20);
        dir_.Write("dbsettings.dat", container);
        const PlainText back = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
        EXPECT_TRUE(back.authentic) << length;
        EXPECT_TRUE(back.bytes == plain) << length;
    }
}

TEST_F(ProtectFileTest, UsesTheProgramsPassPhrase) {
    const std::string plain = "<%%ApplicationName%%>Brand<%%/ApplicationName%%>\r\n";
    dir_.Write("dbsettings.dat", ProtectedBytes(plain, "pedvorunla"));
    const PlainText back = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
    EXPECT_TRUE(back.authentic);
    EXPECT_EQ(back.bytes, plain);
}

TEST_F(ProtectFileTest, ForeignOrDamagedContainersAreNotAuthenticAndThrowNothing) {
    const std::string plain = Bytes(3000);
    std::string damaged = ProtectedBytes(plain);
    damaged.back() ^= 0x01;
    struct Case {
        std::string container, expected;
    };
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
    EXPECT_EQ(ErrorOf([&] { DecryptProtectedFile(missing); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
}

TEST_F(ProtectFileTest, DirectoryIsNoFile) {
    EXPECT_EQ(ErrorOf([&] { DecryptProtectedFile(dir_.Path("")); }),
              "Cannot open file \"" + dir_.Path("") + "\". Is a directory");
    EXPECT_EQ(ErrorOf([&] { FileStream out(dir_.Path(""), FileStream::Mode::Create); }),
              "Cannot create file \"" + dir_.Path("") + "\". Is a directory");
}

TEST_F(FileStreamTest, FileThatCannotBeCreatedNamesThePath) {
    const std::string path = dir_.Path("no such folder/out");
    EXPECT_EQ(ErrorOf([&] { FileStream out(path, FileStream::Mode::CreatePrivate); }),
              "Cannot create file \"" + path + "\". No such file or directory");
}

TEST_F(FileStreamTest, FileBeingReadCannotBeEmptied) {
    // Emptying it would destroy what is being read; the lock refuses it instead.
    const std::string plain = Bytes(500);
    dir_.Write("plain", plain);
    const std::string path = dir_.Path("plain");
    FileStream in(path, FileStream::Mode::Read);
    EXPECT_EQ(ErrorOf([&] { FileStream out(path, FileStream::Mode::Create); }),
              "Cannot create file \"" + path + "\". Resource temporarily unavailable");
    EXPECT_TRUE(dir_.Read("plain") == plain);
}

TEST_F(FileStreamTest, FileHeldByAnotherStreamIsRefused) {
    FileStream holder(dir_.Path("out"), FileStream::Mode::Create);
    EXPECT_NE(ErrorOf([&] { FileStream out(dir_.Path("out"), FileStream::Mode::Create); }), "");
    // A file being written exclusively cannot be read meanwhile either.
    EXPECT_EQ(ErrorOf([&] { DecryptProtectedFile(dir_.Path("out")); }),
              "Cannot open file \"" + dir_.Path("out") + "\". Resource temporarily unavailable");
}

TEST_F(FileStreamTest, PrivateFileIsForTheOwnerOnly) {
    dir_.Write("private", "stale");
    ASSERT_EQ(chmod(dir_.Path("private").c_str(), 0644), 0);
    FileStream out(dir_.Path("private"), FileStream::Mode::CreatePrivate);
    struct stat info {};
    ASSERT_EQ(stat(dir_.Path("private").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(dir_.Read("private"), "");
}

// Writes beyond `limit` bytes in any file fail with EFBIG while this lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(FileStreamTest, WriteFailurePartwayIsReportedAndKeepsThePrefix) {
    const std::string bytes = Bytes(300000);
    FileStream out(dir_.Path("out"), FileStream::Mode::Create);
    std::string error;
    {
        FileSizeLimit limit(100000);
        error = ErrorOf(
            [&] { out.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); });
    }
    const std::string expected = "Cannot write file \"" + dir_.Path("out") + "\". File too large";
    EXPECT_EQ(error, expected);
    // The container engine turns the throw into a plain false; the stream keeps the reason.
    EXPECT_EQ(out.Error(), expected);
    EXPECT_TRUE(dir_.Read("out") == bytes.substr(0, 100000));
}

}  // namespace
