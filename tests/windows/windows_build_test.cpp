// Checks on the cross-built Windows executables: 32-bit x86, the right
// subsystem, only system DLLs imported, and dialog template 1 as the only
// resource, byte for byte what the Linux build embeds. A missing build fails.
#include "pe_reader.h"
#include "process_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <set>

namespace {

constexpr std::uint16_t kMachineI386 = 0x14c;
constexpr std::uint16_t kSubsystemGui = 2;
constexpr std::uint16_t kSubsystemConsole = 3;
constexpr std::uint16_t kRtDialog = 5;
// A language id keeps the sublanguage above its low ten bits: 1 << 10 plus primary language 9 is
// 1033.
constexpr std::uint16_t kLangEnUs = 1033;

struct Exe {
    const char* file;
    std::uint16_t subsystem;
};

// GoogleTest finds this by argument-dependent lookup when it prints the test parameter; without it
// a failure would show the struct's raw bytes.
void PrintTo(const Exe& exe, std::ostream* os)
{
    *os << exe.file;
}

const Exe kExes[] = {
    {"Quorvina5.exe", kSubsystemGui},
    {"quorvina5-render.exe", kSubsystemConsole},
};

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string Describe(const pe::Resource& r)
{
    return "type " + pe::ToString(r.type) + ", name " + pe::ToString(r.name) + ", language " +
           std::to_string(r.language) + ", " + std::to_string(r.data.size()) + " bytes";
}

class WindowsExe : public testing::TestWithParam<Exe> {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use m_image
    // without asking whether the file was read and parsed.
    void SetUp() override
    {
        m_path = std::string(QV_WIN32_DIR) + "/" + GetParam().file;
        pe::Bytes bytes;
        ASSERT_TRUE(pe::ReadFileBytes(m_path, bytes))
            << m_path << " is missing: build it with scripts/build-windows.sh";
        std::string error;
        ASSERT_TRUE(pe::ParseImage(bytes, m_image, error)) << m_path << ": " << error;
    }

    std::string m_path;
    pe::Image m_image;
};

TEST_P(WindowsExe, Is32BitX86)
{
    EXPECT_EQ(m_image.machine, kMachineI386);
}

TEST_P(WindowsExe, HasItsSubsystem)
{
    EXPECT_EQ(m_image.subsystem, GetParam().subsystem);
}

// Static C and C++ run-times: nothing beyond the system DLLs, so the program
// runs on a bare Windows installation.
TEST_P(WindowsExe, ImportsOnlySystemDlls)
{
    // Import names may be spelled in either case, so they are looked up in upper case; an entry
    // added here in lower case would never match.
    const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "COMCTL32.DLL", "MSVCRT.DLL"};
    // With no imports the loop below would check nothing and pass.
    EXPECT_FALSE(m_image.dlls.empty());
    for (const std::string& dll : m_image.dlls)
        EXPECT_EQ(allowed.count(Upper(dll)), 1u) << GetParam().file << " imports " << dll;
}

TEST_P(WindowsExe, OnlyResourceIsTheDialogTheLinuxBuildEmbeds)
{
    pe::Bytes resBytes;
    ASSERT_TRUE(pe::ReadFileBytes(QV_RES_FILE, resBytes)) << QV_RES_FILE << " is missing";
    std::vector<pe::Resource> res;
    std::string error;
    ASSERT_TRUE(pe::ParseRes(resBytes, res, error)) << QV_RES_FILE << ": " << error;
    // The reference is proven first: the asserts stop before res[0] is read from an empty list,
    // and its data must hold bytes, or two empty dialogs would compare equal.
    ASSERT_EQ(res.size(), 1u) << QV_RES_FILE << " should hold only dialog template 1";
    ASSERT_EQ(res[0].type, pe::ResId::Id(kRtDialog)) << Describe(res[0]);
    ASSERT_EQ(res[0].name, pe::ResId::Id(1)) << Describe(res[0]);
    ASSERT_FALSE(res[0].data.empty());

    std::string all;
    for (const pe::Resource& r : m_image.resources)
        all += "\n  " + Describe(r);
    ASSERT_EQ(m_image.resources.size(), 1u) << GetParam().file << " holds:" << all;
    const pe::Resource& dialog = m_image.resources[0];
    EXPECT_EQ(dialog.type, pe::ResId::Id(kRtDialog)) << Describe(dialog);
    EXPECT_EQ(dialog.name, pe::ResId::Id(1)) << Describe(dialog);
    EXPECT_EQ(dialog.language, kLangEnUs);
    EXPECT_EQ(dialog.language, res[0].language);
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes rather than both byte
    // vectors.
    EXPECT_TRUE(dialog.data == res[0].data)
        << "the dialog in " << GetParam().file << " (" << dialog.data.size() << " bytes) differs from " << QV_RES_FILE
        << " (" << res[0].data.size() << " bytes)";
}

// binutils reads the same files independently; the reader must agree with it.
TEST_P(WindowsExe, ObjdumpSeesTheSameImportsAndSubsystem)
{
    ProcessRun run = RunProcess({QV_OBJDUMP, "-p", m_path});
    const std::string& out = run.strOut;
    ASSERT_EQ(run.nExit, 0) << out << run.strErr;

    std::vector<std::string> dlls;
    const std::string tag = "DLL Name: ";
    // Each pass steps over the tag and takes the rest of the line; the next search starts there,
    // so the same tag is not found twice.
    for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at)) {
        at += tag.size();
        dlls.push_back(out.substr(at, out.find('\n', at) - at));
    }
    // Vector equality, so the order and the spelling of the names must agree too.
    EXPECT_EQ(dlls, m_image.dlls);
    EXPECT_NE(out.find("file format pei-i386"), std::string::npos);
    char subsystem[32];
    // For subsystem 2 this gives the label, two tabs and 00000002: 19 characters, which fit the
    // buffer with the closing zero.
    std::snprintf(subsystem, sizeof subsystem, "Subsystem\t\t%08x", GetParam().subsystem);
    EXPECT_NE(out.find(subsystem), std::string::npos) << "no \"" << subsystem << "\" in:\n" << out;
}

// With UNICODE and _UNICODE, as a Windows developer's project has them, the
// sources name the same ANSI calls: the executable is the same, byte for
// byte, but for the link time stamp and the checksum over it.
TEST_P(WindowsExe, UnicodeBuildIsTheSameProgram)
{
    std::string unicodePath = std::string(QV_WIN32_UNICODE_DIR) + "/" + GetParam().file;
    pe::Bytes ansi, unicode;
    ASSERT_TRUE(pe::ReadFileBytes(m_path, ansi));
    ASSERT_TRUE(pe::ReadFileBytes(unicodePath, unicode))
        << unicodePath << " is missing: build it with scripts/build-windows.sh " << QV_WIN32_UNICODE_DIR
        << " -DQV_WIN32_UNICODE=ON";
    ASSERT_EQ(unicode.size(), ansi.size()) << unicodePath;
    // Keeps the reads of bytes 0x3c to 0x3f in blank within the file.
    ASSERT_GT(ansi.size(), 0x40u);
    auto blank = [](pe::Bytes& bytes) {
        // The little-endian offset of the PE signature. Bytes 80 00 00 00 give 0x80, so the time
        // stamp is at 0x88 and the checksum at 0xd8, 64 bytes into the optional header, which
        // follows the 4-byte signature and the 20-byte file header. The cast keeps a large top
        // byte from overflowing int.
        std::size_t header = bytes[0x3c] | bytes[0x3d] << 8 | bytes[0x3e] << 16 | (std::size_t)bytes[0x3f] << 24;
        const std::size_t timeDateStamp = header + 8, checkSum = header + 24 + 64;
        // The checksum lies after the time stamp, so this one bound covers both writes.
        if (checkSum + 4 > bytes.size())
            return false;
        std::fill_n(bytes.begin() + timeDateStamp, 4, 0);
        std::fill_n(bytes.begin() + checkSum, 4, 0);
        return true;
    };
    ASSERT_TRUE(blank(ansi));
    ASSERT_TRUE(blank(unicode));
    std::size_t differ = 0;
    for (std::size_t i = 0; i < ansi.size(); i++)
        differ += ansi[i] != unicode[i];
    EXPECT_EQ(differ, 0u) << "bytes differ between " << m_path << " and " << unicodePath;
}

// A GoogleTest name may hold only letters, digits and underscores: quorvina5-render.exe becomes
// quorvina5_render. The names must also differ, so two files may not share a stem.
INSTANTIATE_TEST_SUITE_P(Build, WindowsExe, testing::ValuesIn(kExes), [](const testing::TestParamInfo<Exe>& info) {
    std::string name;
    for (const char* p = info.param.file; *p && *p != '.'; p++)
        name += std::isalnum((unsigned char)*p) ? *p : '_';
    return name;
});

}  // namespace
