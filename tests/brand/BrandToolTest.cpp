// The reseller's command-line tool, run as a separate program on real files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <fstream>

#include "ProtectFile.h"
#include "ProtectedBytes.h"
#include "TestDir.h"

namespace {

// exitCode stays -1 when the tool does not finish within 60 s or does not exit normally, so any
// check for 0, 1 or 2 fails.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program named by the BRAND_TOOL macro and collects its exit code and both output
// streams.
Result RunTool(const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral(BRAND_TOOL), args);
    Result r;
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = tool.exitCode();
    r.out = tool.readAllStandardOutput().toStdString();
    r.err = tool.readAllStandardError().toStdString();
    return r;
}

// CRLF lines; AppHelpURL comes before BranderType, and Banner1 has no caret, both of which the
// check test expects to be warned about.
const std::string kProfile =
    "<%%ApplicationName%%>Ad Manager<%%/ApplicationName%%>\r\n"
    "<%%AppHelpURL%%>http://help.example/<%%/AppHelpURL%%>\r\n"
    "<%%BranderType%%>Gold<%%/BranderType%%>\r\n"
    "<%%Banner1%%>banner1.dat<%%/Banner1%%>\r\n";

class BrandTool : public ::testing::Test {
  protected:
    QString Path(const std::string& name) const { return QString::fromStdString(dir_.Path(name)); }
    TestDir dir_;
};

TEST_F(BrandTool, ProtectMakesWhatTheProgramReads) {
    dir_.Write("profile.txt", kProfile);
    const Result r = RunTool({"protect", Path("profile.txt"), Path("dbsettings.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The container is exactly 20 bytes longer than this plain profile.
    EXPECT_EQ(dir_.Read("dbsettings.dat").size(), kProfile.size() + 20);
    const PlainText plain = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
    EXPECT_TRUE(plain.authentic);
    EXPECT_EQ(plain.bytes, kProfile);
}

TEST_F(BrandTool, UnprotectWritesThePlainTextForTheOwnerOnly) {
    dir_.Write("dbsettings.dat", ProtectedBytes(kProfile));
    const Result r = RunTool({"unprotect", Path("dbsettings.dat"), Path("plain.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir_.Read("plain.txt"), kProfile);
    struct stat info {};
    ASSERT_EQ(stat(dir_.Path("plain.txt").c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits so that only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Three inputs are rejected: a container made with another pass phrase, one whose last byte has a
// flipped bit, and plain text. Each exits 1 with the same message and creates no output file.
TEST_F(BrandTool, FailedUnprotectLeavesNoOutputBehind) {
    dir_.Write("foreign.dat", ProtectedBytes(kProfile, "not the program's pass phrase"));
    dir_.Write("profile.txt", kProfile);
    std::string damaged = ProtectedBytes(kProfile);
    damaged.back() ^= 0x01;
    dir_.Write("damaged.dat", damaged);

    for (const char* input : {"foreign.dat", "damaged.dat", "profile.txt"}) {
        SCOPED_TRACE(input);
        const Result r = RunTool({"unprotect", Path(input), Path("out.txt")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("is not a brand profile of this program, or it is damaged"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(dir_.Exists("out.txt"));
    }
    // An OUT that was there before stays as it was.
    dir_.Write("out.txt", "earlier");
    EXPECT_EQ(RunTool({"unprotect", Path("damaged.dat"), Path("out.txt")}).exitCode, 1);
    EXPECT_EQ(dir_.Read("out.txt"), "earlier");
}

TEST_F(BrandTool, CheckListsTagsInReadingOrderAndWarns) {
    dir_.Write("dbsettings.dat", ProtectedBytes(kProfile));
    const Result r = RunTool({"check", Path("dbsettings.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // find positions are compared, so the listing must give ApplicationName, BranderType and
    // Banner1 in that order.
    const std::size_t name = r.out.find("  ApplicationName = Ad Manager\n");
    const std::size_t type = r.out.find("  BranderType = Gold\n");
    const std::size_t banner = r.out.find("  Banner1 = banner1.dat\n");
    EXPECT_NE(name, std::string::npos) << r.out;
    EXPECT_LT(name, type);
    EXPECT_LT(type, banner);
    EXPECT_NE(banner, std::string::npos);
    EXPECT_NE(r.out.find("warning: AppHelpURL stands before a tag that is read earlier"),
              std::string::npos);
    EXPECT_NE(r.out.find("warning: Banner1 has no \"^\""), std::string::npos);
}

TEST_F(BrandTool, CheckRejectsADamagedContainer) {
    std::string damaged = ProtectedBytes(kProfile);
    // Flips the low bit of byte 15; the check prints nothing to standard output and exits 1.
    damaged[15] ^= 0x01;
    dir_.Write("dbsettings.dat", damaged);
    const Result r = RunTool({"check", Path("dbsettings.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
}

// A missing input gives exit 1 and a message naming the file and the error, with no output file
// created; a wrong argument count gives exit 2 and the usage line.
TEST_F(BrandTool, MissingInputAndBadUsage) {
    const Result missing = RunTool({"protect", Path("nothing.txt"), Path("out.dat")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "quillspot-brand: Cannot open file \"" + dir_.Path("nothing.txt") +
                               "\". No such file or directory\n");
    EXPECT_FALSE(dir_.Exists("out.dat"));
    const Result usage = RunTool({"protect", Path("only-one.txt")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: quillspot-brand protect PLAIN OUT"), std::string::npos);
}

// The plain text streams through the container into OUT: the tool's peak memory stays far
// below the size of what it protects. A child's peak also counts what this process held
// when it forked, so the input is never held here whole and is large beside this process.
TEST_F(BrandTool, ProtectStreamsALargeInput) {
    // 256 chunks of 1 MiB, 256 MiB in all, each filled with its own index byte, so a chunk written
    // in the wrong place is caught.
    constexpr size_t kChunk = size_t{1} << 20;
    constexpr size_t kChunks = 256;
    std::string chunk(kChunk, '\0');
    const auto fill = [&](size_t n) {
        std::fill(chunk.begin(), chunk.end(), static_cast<char>(n));
    };
    {
        // The stream closes at the end of the block, so the whole file is on disk before the child
        // reads it.
        std::ofstream file(dir_.Path("large.txt"), std::ios::binary);
        for (size_t n = 0; n < kChunks; ++n) {
            fill(n);
            file.write(chunk.data(), kChunk);
        }
    }
    const std::string in = dir_.Path("large.txt");
    const std::string out = dir_.Path("large.dat");
    // fork, exec and wait4 instead of QProcess, so the kernel reports the child's resource usage;
    // _exit(127) ends a child whose exec failed without running test code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(BRAND_TOOL, BRAND_TOOL, "protect", in.c_str(), out.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // ru_maxrss is counted in kilobytes here, hence the multiplication by 1024; the limit is half
    // of the input, 128 MiB.
    EXPECT_LT(static_cast<size_t>(usage.ru_maxrss) * 1024, kChunks * kChunk / 2);

    const PlainText back = DecryptProtectedFile(out);
    EXPECT_TRUE(back.authentic);
    ASSERT_EQ(back.bytes.size(), kChunks * kChunk);
    // Refills the one chunk buffer for each index instead of holding a second full copy to
    // compare.
    for (size_t n = 0; n < kChunks; ++n) {
        fill(n);
        ASSERT_TRUE(back.bytes.compare(n * kChunk, kChunk, chunk) == 0) << n;
    }
}

}  // namespace
