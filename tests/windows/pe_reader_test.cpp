// The PE and .res readers against small hand-built files: what they report for
// well-formed input, and that damaged input is an error, never a stray read.
#include "pe_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

using pe::Bytes;
using pe::ResId;

// Writes little-endian and grows the buffer when needed. New bytes are zero, so the fixtures set
// only the fields that matter and rely on zero for the rest.
void Put16(Bytes& b, std::size_t off, std::uint16_t v)
{
    if (b.size() < off + 2)
        b.resize(off + 2);
    b[off] = std::uint8_t(v);
    b[off + 1] = std::uint8_t(v >> 8);
}

void Put32(Bytes& b, std::size_t off, std::uint32_t v)
{
    Put16(b, off, std::uint16_t(v));
    Put16(b, off + 2, std::uint16_t(v >> 16));
}

// The terminator is written too, which the DLL names need.
void PutStr(Bytes& b, std::size_t off, const char* s)
{
    std::size_t n = std::strlen(s) + 1;
    if (b.size() < off + n)
        b.resize(off + n);
    std::memcpy(&b[off], s, n);
}

// A PE32 GUI image with one section that holds an import table (KERNEL32,
// USER32), a delay-import table (COMDLG32) and a resource tree with a named
// type ("MYTYPE"/7/1033) and a numbered one (5/1/1033). The offsets are the
// file positions that the damage cases below overwrite.
struct PeFixture {
    // Each header follows the one before it: 0x44 + 20 = 0x58 for the optional header, and 0x58 +
    // 224 = 0x138 for the section header.
    static constexpr std::size_t kCoff = 0x44, kOpt = 0x58, kSectionHeader = 0x138, kRaw = 0x200;
    // The section's address differs from its file position 0x200, so a reader that mixed up the
    // two would fail the tests.
    static constexpr std::uint32_t kVa = 0x1000, kImageBase = 0x400000;
    // Offsets within the section.
    static constexpr std::size_t kImports = 0x00, kDelay = 0x40, kNames = 0x80, kRsrc = 0xc0;
    // Offsets within the resource tree.
    static constexpr std::size_t kRoot = 0, kDirA = 32, kDirA2 = 56, kDataA = 80, kDirB = 96, kDirB2 = 120,
                                 kDataB = 144, kTypeName = 160, kBytesA = 176, kBytesB = 180, kEnd = 185;

    Bytes file;

    // Builds the headers in file and the section in a separate buffer, where offsets start at 0,
    // then joins them. The layout is tight, so changing the length of one piece means moving the
    // offsets after it.
    PeFixture()
    {
        Bytes& f = file;
        PutStr(f, 0, "MZ");
        Put32(f, 0x3c, 0x40);
        // Writes three of the four signature bytes. The fourth is zero fill from the next write,
        // which starts at 0x44.
        PutStr(f, 0x40, "PE");
        Put16(f, kCoff, 0x14c);
        Put16(f, kCoff + 2, 1);
        // 96 fixed bytes and 16 directories of 8 bytes.
        Put16(f, kCoff + 16, 224);
        Put16(f, kCoff + 18, 0x102);
        Put16(f, kOpt, 0x10b);
        Put32(f, kOpt + 28, kImageBase);
        Put16(f, kOpt + 68, 2);
        Put32(f, kOpt + 92, 16);
        // 60 bytes are three descriptors of 20, and the 64 below are two of 32. The last one in
        // each table is never written, and its zeros end the table.
        Dir(1, kImports, 60);
        Dir(13, kDelay, 64);
        Dir(2, kRsrc, kEnd);

        Bytes s;
        Put32(s, kImports + 12, Rva(kNames));
        Put32(s, kImports + 20 + 12, Rva(kNames + 16));
        // Bit 0 marks the new style, in which the name field is an RVA.
        // OldStyleDelayImportNamesAreAddresses clears it.
        Put32(s, kDelay, 1);
        Put32(s, kDelay + 4, Rva(kNames + 32));
        PutStr(s, kNames, "KERNEL32.dll");
        PutStr(s, kNames + 16, "USER32.dll");
        PutStr(s, kNames + 32, "COMDLG32.dll");

        const std::size_t r = kRsrc;
        // The root has two entries and takes 16 + 2 * 8 = 32 bytes, which is where kDirA begins.
        // The one-entry directories take 24 bytes each.
        ResDir(s, r + kRoot, 1, 1);
        // The high bit in the first field of an entry means a name, in the second a subdirectory.
        Put32(s, r + kRoot + 16, 0x80000000u | kTypeName);
        Put32(s, r + kRoot + 20, 0x80000000u | kDirA);
        Put32(s, r + kRoot + 24, 5);
        Put32(s, r + kRoot + 28, 0x80000000u | kDirB);
        ResDir(s, r + kDirA, 0, 1);
        Put32(s, r + kDirA + 16, 7);
        Put32(s, r + kDirA + 20, 0x80000000u | kDirA2);
        ResDir(s, r + kDirA2, 0, 1);
        Put32(s, r + kDirA2 + 16, 1033);
        Put32(s, r + kDirA2 + 20, kDataA);
        // A data entry holds an RVA, not a tree offset: 0x1000 + 0xc0 + 176 = 0x1170.
        Put32(s, r + kDataA, Rva(r + kBytesA));
        Put32(s, r + kDataA + 4, 3);
        ResDir(s, r + kDirB, 0, 1);
        Put32(s, r + kDirB + 16, 1);
        Put32(s, r + kDirB + 20, 0x80000000u | kDirB2);
        ResDir(s, r + kDirB2, 0, 1);
        Put32(s, r + kDirB2 + 16, 1033);
        Put32(s, r + kDirB2 + 20, kDataB);
        Put32(s, r + kDataB, Rva(r + kBytesB));
        Put32(s, r + kDataB + 4, 5);
        Put16(s, r + kTypeName, 6);
        const char* type = "MYTYPE";
        for (int i = 0; i < 6; i++)
            Put16(s, r + kTypeName + 2 + 2 * i, std::uint16_t(type[i]));
        // The loops below index the buffer directly, so it must have its full size first. It ends
        // exactly at the last data byte, which the truncation and oversized-data cases depend on.
        s.resize(r + kEnd);
        for (int i = 0; i < 3; i++)
            s[r + kBytesA + i] = std::uint8_t(0xa0 + i);
        for (int i = 0; i < 5; i++)
            s[r + kBytesB + i] = std::uint8_t(0xb0 + i);

        // The sizes are not rounded up to an alignment, so that no padding follows the data.
        Put32(f, kSectionHeader + 8, std::uint32_t(s.size()));
        Put32(f, kSectionHeader + 12, kVa);
        Put32(f, kSectionHeader + 16, std::uint32_t(s.size()));
        Put32(f, kSectionHeader + 20, kRaw);
        // Fills the gap after the section header, so that the appended section starts at 0x200.
        f.resize(kRaw);
        f.insert(f.end(), s.begin(), s.end());
    }

    // Rva gives values to store in the image, while Sec and Res give file positions to overwrite.
    // Res(28), for instance, is 0x200 + 0xc0 + 28 = 0x2dc.
    static std::uint32_t Rva(std::size_t sectionOff) { return kVa + std::uint32_t(sectionOff); }
    static std::size_t Sec(std::size_t sectionOff) { return kRaw + sectionOff; }
    static std::size_t Res(std::size_t rsrcOff) { return kRaw + kRsrc + rsrcOff; }

    // Writes entry i of the directory table, address first and size second, each entry being 8
    // bytes.
    void Dir(int i, std::size_t sectionOff, std::size_t size)
    {
        Put32(file, kOpt + 96 + 8 * i, Rva(sectionOff));
        Put32(file, kOpt + 100 + 8 * i, std::uint32_t(size));
    }

    // Sets only the two counts. The caller writes the entries, which start 16 bytes in.
    static void ResDir(Bytes& s, std::size_t off, std::uint16_t nNamed, std::uint16_t nIds)
    {
        Put16(s, off + 12, nNamed);
        Put16(s, off + 14, nIds);
    }
};

TEST(PeReader, ReadsMachineSubsystemImportsAndResources)
{
    PeFixture fx;
    pe::Image image;
    std::string error;
    ASSERT_TRUE(pe::ParseImage(fx.file, image, error)) << error;
    EXPECT_EQ(image.machine, 0x14c);
    EXPECT_EQ(image.subsystem, 2);
    // The delay-loaded DLL comes last because its table is read after the ordinary one.
    EXPECT_EQ(image.dlls, (std::vector<std::string>{"KERNEL32.dll", "USER32.dll", "COMDLG32.dll"}));
    ASSERT_EQ(image.resources.size(), 2u);
    EXPECT_EQ(image.resources[0].type, ResId::Name(u"MYTYPE"));
    EXPECT_EQ(image.resources[0].name, ResId::Id(7));
    EXPECT_EQ(image.resources[0].language, 1033);
    EXPECT_EQ(image.resources[0].data, (Bytes{0xa0, 0xa1, 0xa2}));
    EXPECT_EQ(image.resources[1].type, ResId::Id(5));
    EXPECT_EQ(image.resources[1].name, ResId::Id(1));
    EXPECT_EQ(image.resources[1].language, 1033);
    EXPECT_EQ(image.resources[1].data, (Bytes{0xb0, 0xb1, 0xb2, 0xb3, 0xb4}));
}

TEST(PeReader, OldStyleDelayImportNamesAreAddresses)
{
    PeFixture fx;
    // With bit 0 clear the name must be a full address, 0x400000 + 0x10a0 = 0x4010a0, from which
    // the parser subtracts the image base. The descriptor is still not all zero, so it does not
    // end the table.
    Put32(fx.file, PeFixture::Sec(PeFixture::kDelay), 0);
    Put32(fx.file, PeFixture::Sec(PeFixture::kDelay + 4),
          PeFixture::kImageBase + PeFixture::Rva(PeFixture::kNames + 32));
    pe::Image image;
    std::string error;
    ASSERT_TRUE(pe::ParseImage(fx.file, image, error)) << error;
    EXPECT_EQ(image.dlls.back(), "COMDLG32.dll");
}

TEST(PeReader, ImageWithoutImportsOrResourcesIsEmpty)
{
    PeFixture fx;
    // The tables stay in the file, but their directory entries are no longer counted, so the
    // parser treats them as absent.
    Put32(fx.file, PeFixture::kOpt + 92, 1);  // only the export directory
    pe::Image image;
    std::string error;
    ASSERT_TRUE(pe::ParseImage(fx.file, image, error)) << error;
    EXPECT_TRUE(image.dlls.empty());
    EXPECT_TRUE(image.resources.empty());
}

// The section's data runs to the end of the file, so every shorter prefix
// lacks something the reader needs.
TEST(PeReader, EveryTruncationIsAnError)
{
    PeFixture fx;
    // Starts at the empty file and stops one byte short of the whole. Cuts inside the section data
    // are caught by comparing the section's stated size with the file.
    for (std::size_t n = 0; n < fx.file.size(); n++) {
        Bytes cut(fx.file.begin(), fx.file.begin() + n);
        pe::Image image;
        std::string error;
        EXPECT_FALSE(pe::ParseImage(cut, image, error)) << "prefix of " << n << " bytes";
    }
}

// One way to break a valid file, and the error it must lead to. The .res tests use it too.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    // A piece of the expected message, not the whole of it.
    const char* error;
};

TEST(PeReader, DamagedImagesAreErrors)
{
    using F = PeFixture;
    // Each case breaks one thing in an otherwise valid image. The endless import table starts 8
    // bytes before the end of the section, too few for a descriptor of 20. The endless DLL name
    // starts at the last data byte, 0xb4, with no zero after it. The directory that contains
    // itself is the root entered again at level 1: its first entry leads to kDirA at level 2,
    // where a further subdirectory is refused. The oversized data asks for 6 bytes where 5 remain.
    const Damage cases[] = {
        {"no MZ", [](Bytes& f) { f[0] = 'X'; }, "MZ"},
        {"PE header beyond the file", [](Bytes& f) { Put32(f, 0x3c, 0xfffffff0u); }, "PE signature"},
        {"wrong signature", [](Bytes& f) { f[0x41] = 'F'; }, "PE signature"},
        {"PE32+ image", [](Bytes& f) { Put16(f, F::kOpt, 0x20b); }, "PE32"},
        {"optional header shorter than its directories", [](Bytes& f) { Put16(f, F::kCoff + 16, 64); }, "optional"},
        {"more directories than fit", [](Bytes& f) { Put32(f, F::kOpt + 92, 0xffffffffu); }, "directories"},
        {"more sections than the file holds", [](Bytes& f) { Put16(f, F::kCoff + 2, 0xffff); }, "section table"},
        {"section data beyond the file", [](Bytes& f) { Put32(f, F::kSectionHeader + 20, 0xfffffff0u); },
         "section data"},
        {"import table outside the section", [](Bytes& f) { Put32(f, F::kOpt + 96 + 8, 0x9000); }, "import table"},
        {"import table without its end", [](Bytes& f) { Put32(f, F::kOpt + 96 + 8, F::Rva(F::kRsrc + F::kEnd - 8)); },
         "terminating"},
        {"DLL name outside the section", [](Bytes& f) { Put32(f, F::Sec(F::kImports + 12), 0x9000); }, "DLL name"},
        {"DLL name without its end",
         [](Bytes& f) { Put32(f, F::Sec(F::kImports + 12), F::Rva(F::kRsrc + F::kEnd - 1)); }, "DLL name"},
        {"resource tree outside the section", [](Bytes& f) { Put32(f, F::kOpt + 96 + 16, 0x9000); }, "resource"},
        {"subdirectory beyond the section", [](Bytes& f) { Put32(f, F::Res(F::kRoot + 28), 0x80000000u | 0xfff0); },
         "beyond"},
        {"directory that contains itself", [](Bytes& f) { Put32(f, F::Res(F::kRoot + 28), 0x80000000u); },
         "three levels"},
        {"data where a directory belongs", [](Bytes& f) { Put32(f, F::Res(F::kRoot + 28), F::kDataB); },
         "three levels"},
        {"directory where data belongs", [](Bytes& f) { Put32(f, F::Res(F::kDirB2 + 20), 0x80000000u | F::kDirB2); },
         "three levels"},
        {"entry count beyond the section", [](Bytes& f) { Put16(f, F::Res(F::kDirB + 14), 0x4000); }, "entries"},
        {"name beyond the section", [](Bytes& f) { Put16(f, F::Res(F::kTypeName), 0x4000); }, "name"},
        {"identifier above 16 bits", [](Bytes& f) { Put32(f, F::Res(F::kDirB + 16), 0x12345); }, "16 bits"},
        {"language given by name", [](Bytes& f) { Put32(f, F::Res(F::kDirB2 + 16), 0x80000000u | F::kTypeName); },
         "language"},
        {"data entry beyond the section", [](Bytes& f) { Put32(f, F::Res(F::kDirB2 + 20), 0xfff0); }, "data entry"},
        {"data larger than the section", [](Bytes& f) { Put32(f, F::Res(F::kDataB + 4), 6); }, "data outside"},
        {"data outside every section", [](Bytes& f) { Put32(f, F::Res(F::kDataB), 0x9000); }, "data outside"},
    };
    for (const Damage& d : cases) {
        // A new fixture for each case, so that damage does not add up.
        PeFixture fx;
        d.apply(fx.file);
        pe::Image image;
        std::string error;
        EXPECT_FALSE(pe::ParseImage(fx.file, image, error)) << d.what;
        // Comparing the message shows that the intended check refused the file, not some other
        // one.
        EXPECT_NE(error.find(d.error), std::string::npos) << d.what << ": " << error;
    }
}

// A .res file as resource compilers write it: the empty leading entry, a
// dialog-like entry with numbered type and name and 5 data bytes, and one
// with named type and name, each padded to 4 bytes.
struct ResFixture {
    Bytes file;
    std::set<std::size_t> validEnds;  // prefix lengths that are whole files

    ResFixture()
    {
        // A file without entries counts as whole.
        validEnds.insert(0);
        Put32(file, 0, 0);
        Put32(file, 4, 32);
        // Stored little-endian, this is the marker 0xffff followed by the ordinal 0. Type 0 is
        // what makes the parser leave this entry out.
        Put32(file, 8, 0x0000ffff);
        Put32(file, 12, 0x0000ffff);
        file.resize(32);
        validEnds.insert(32);

        std::size_t e = 32;
        // The data size comes first, then the header size: 8 for the sizes, 4 each for type and
        // name, and 16 for the fixed fields make 32.
        Put32(file, e, 5);
        Put32(file, e + 4, 32);
        Put32(file, e + 8, 0x0005ffff);
        Put32(file, e + 12, 0x0001ffff);
        // The language sits 6 bytes into the fixed fields, which start at 16 here.
        Put16(file, e + 22, 0x409);
        file.resize(e + 32);
        for (int i = 0; i < 5; i++)
            file.push_back(std::uint8_t(0xd0 + i));
        Pad();

        // This is 72: the second entry's data ends at 32 + 32 + 5 = 69 and is padded. The damage
        // cases use 72 as a literal, so they must change together with the entries before it.
        e = file.size();
        const char* type = "MYTYPE";  // 14 bytes with its end, "X" 4: 26, padded to 28
        for (int i = 0; i < 7; i++)
            Put16(file, e + 8 + 2 * i, std::uint16_t(type[i]));
        Put16(file, e + 22, 'X');
        Put16(file, e + 24, 0);
        Put32(file, e, 2);
        // The padded names end at 28, and 16 fixed bytes bring the header to 44. Its language
        // stays zero.
        Put32(file, e + 4, 44);
        file.resize(e + 44);
        file.push_back(0xe0);
        file.push_back(0xe1);
        Pad();
    }

    // The padding after an entry's data is optional at the end of the file.
    void Pad()
    {
        // The unpadded end is recorded first, then the end after each padding byte. For data
        // ending at 69 that makes 69, 70, 71 and 72 valid lengths.
        validEnds.insert(file.size());
        while (file.size() % 4 != 0) {
            file.push_back(0);
            validEnds.insert(file.size());
        }
    }
};

TEST(ResReader, ReadsEntriesAfterTheEmptyOne)
{
    ResFixture fx;
    std::vector<pe::Resource> res;
    std::string error;
    ASSERT_TRUE(pe::ParseRes(fx.file, res, error)) << error;
    // The leading entry is not reported, so two of the three remain.
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].type, ResId::Id(5));
    EXPECT_EQ(res[0].name, ResId::Id(1));
    EXPECT_EQ(res[0].language, 0x409);
    EXPECT_EQ(res[0].data, (Bytes{0xd0, 0xd1, 0xd2, 0xd3, 0xd4}));
    EXPECT_EQ(res[1].type, ResId::Name(u"MYTYPE"));
    EXPECT_EQ(res[1].name, ResId::Name(u"X"));
    EXPECT_EQ(res[1].language, 0);
    EXPECT_EQ(res[1].data, (Bytes{0xe0, 0xe1}));
}

TEST(ResReader, OnlyWholeEntriesMakeAFile)
{
    ResFixture fx;
    // Includes the full length, and tests both directions: a listed length must parse and any
    // other must fail. A prefix of 33 bytes, for example, starts a second entry without room for
    // its sizes.
    for (std::size_t n = 0; n <= fx.file.size(); n++) {
        Bytes cut(fx.file.begin(), fx.file.begin() + n);
        std::vector<pe::Resource> res;
        std::string error;
        EXPECT_EQ(pe::ParseRes(cut, res, error), fx.validEnds.count(n) == 1) << "prefix of " << n << " bytes";
    }
}

TEST(ResReader, DamagedFilesAreErrors)
{
    // The offsets 32 and 72 are the starts of the second and third entries, and adding 4 reaches
    // the header size. With a header of 24, type and name end at 16 and the 16 fixed bytes no
    // longer fit. With 16, the header ends after four letters of MYTYPE, before any terminator.
    const Damage cases[] = {
        {"header size below its two sizes", [](Bytes& f) { Put32(f, 32 + 4, 4); }, "beyond"},
        {"header size beyond the file", [](Bytes& f) { Put32(f, 32 + 4, 0xfffffff0u); }, "beyond"},
        {"data size beyond the file", [](Bytes& f) { Put32(f, 32, 0xfffffff0u); }, "beyond"},
        {"header too short for its fields", [](Bytes& f) { Put32(f, 32 + 4, 24); }, "too short"},
        {"type name running past its header", [](Bytes& f) { Put32(f, 72 + 4, 16); }, "type or name"},
    };
    for (const Damage& d : cases) {
        ResFixture fx;
        d.apply(fx.file);
        std::vector<pe::Resource> res;
        std::string error;
        EXPECT_FALSE(pe::ParseRes(fx.file, res, error)) << d.what;
        EXPECT_NE(error.find(d.error), std::string::npos) << d.what << ": " << error;
    }
}

}  // namespace
