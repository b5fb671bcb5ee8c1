/*
 * Serialises small resource images in memory, registers them with the layer and reads them back
 * through the Win32 resource calls. ResWriter collects entries in a byte vector, Keep copies the
 * finished bytes to storage that outlives the tests, and LayerRegisterResources gets a pointer
 * into that copy. Nothing here unregisters an image, so the tests share one set of resources: the
 * truncated image uses type 311 to stay apart from the fixture's 300 and 301. The last test
 * registers nothing itself and looks for the program's own dialog template.
 */
#include <windows.h>

#include <layer/resources.h>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Registered images must stay valid for the process's lifetime.
const std::vector<BYTE>& Keep(const std::vector<BYTE>& bytes)
{
    // push_back on a deque leaves references to its older elements valid, which a vector of
    // vectors would not. The deque is allocated with new and not deleted, so no destructor frees
    // the images at exit.
    static std::deque<std::vector<BYTE>>* s_pKept = new std::deque<std::vector<BYTE>>;
    s_pKept->push_back(bytes);
    return s_pKept->back();
}

// Builds .res images entry by entry, in the layout resource compilers write.
class ResWriter {
public:
    ResWriter() { Add(Ordinal(0), Ordinal(0), {}); }  // the empty first entry

    // The marker 0xFFFF and then the value, low byte first: 300 (0x012C) becomes FF FF 2C 01.
    static std::vector<BYTE> Ordinal(WORD w) { return {0xFF, 0xFF, (BYTE)w, (BYTE)(w >> 8)}; }
    // Widens each character to 16 bits with a zero high byte and ends with a 16-bit NUL, so
    // "Panel" takes 12 bytes. This is right for ASCII names.
    static std::vector<BYTE> Name(const char* psz)
    {
        std::vector<BYTE> v;
        for (; *psz; psz++) {
            v.push_back((BYTE)*psz);
            v.push_back(0);
        }
        v.push_back(0);
        v.push_back(0);
        return v;
    }

    void Add(const std::vector<BYTE>& type, const std::vector<BYTE>& name, const std::vector<BYTE>& data)
    {
        std::vector<BYTE> header;
        header.insert(header.end(), type.begin(), type.end());
        header.insert(header.end(), name.begin(), name.end());
        // The 8 stands for the two size DWORDs written ahead of this header, so the fixed fields
        // start on a DWORD boundary of the entry. With type "CUSTOM" (14 bytes) and an ordinal
        // (4), 18 + 8 = 26 needs two bytes of padding.
        while ((header.size() + 8) % 4)
            header.push_back(0);
        // The fixed fields are zero except the language word at offset 6 of these 16 bytes.
        header.insert(header.end(), 16, 0);
        header[header.size() - 16 + 6] = 0x09;  // language 1033
        header[header.size() - 16 + 7] = 0x04;
        // The data size leaves out the padding added below, while the header size counts both size
        // fields. Two ordinals give 4 + 4 + 16 = 24, stored as 32.
        PutDword((DWORD)data.size());
        PutDword((DWORD)header.size() + 8);
        m_bytes.insert(m_bytes.end(), header.begin(), header.end());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        // The next entry must start on a DWORD boundary: the five bytes of "seven" are followed by
        // three zeros that its data size does not count.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

    // Registers a kept copy, so the writer may be destroyed or extended afterwards without
    // touching the registered bytes.
    void Register()
    {
        const std::vector<BYTE>& kept = Keep(m_bytes);
        LayerRegisterResources(kept.data(), (DWORD)kept.size());
    }

private:
    void PutDword(DWORD dw)
    {
        for (int i = 0; i < 4; i++)
            m_bytes.push_back((BYTE)(dw >> (8 * i)));
    }
    std::vector<BYTE> m_bytes;
};

std::string ResourceText(HRSRC hrsrc)
{
    HGLOBAL hglb = LoadResource(NULL, hrsrc);
    const char* pch = (const char*)LockResource(hglb);
    // The data has no terminator, so the length must come from SizeofResource; a resource of size
    // 0 gives an empty string.
    return std::string(pch, SizeofResource(NULL, hrsrc));
}

// One image with integer and string types and names, registered once.
void RegisterFixture()
{
    // Tests may run alone or in any order, so each one that needs the image calls this, and the
    // flag keeps the same entries from being registered twice.
    static bool s_fDone = false;
    if (s_fDone)
        return;
    s_fDone = true;
    ResWriter w;
    w.Add(ResWriter::Ordinal(300), ResWriter::Ordinal(7), {'s', 'e', 'v', 'e', 'n'});
    w.Add(ResWriter::Ordinal(300), ResWriter::Name("Panel"), {'p', 'a', 'n'});
    w.Add(ResWriter::Name("CUSTOM"), ResWriter::Ordinal(1), {'c', 'u', 's', 't', 'o', 'm', '!'});
    w.Add(ResWriter::Ordinal(301), ResWriter::Ordinal(2), {});
    w.Register();
}

}  // namespace

TEST(Resources, FindsIntegerAndStringIdentifiers)
{
    RegisterFixture();
    // An identifier can be an integer or a string, and "#7" is the string spelling of integer 7.
    // The expected data also labels a failure.
    struct {
        LPCSTR pszName;
        LPCSTR pszType;
        const char* pszData;
    } cases[] = {
        {MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(300), "seven"},
        {"#7", "#300", "seven"},
        {"PANEL", MAKEINTRESOURCEA(300), "pan"},
        {"panel", MAKEINTRESOURCEA(300), "pan"},  // names match without case
        {MAKEINTRESOURCEA(1), "Custom", "custom!"},
        {MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(301), ""},
    };
    for (const auto& c : cases) {
        HRSRC hrsrc = FindResourceA(GetModuleHandleA(NULL), c.pszName, c.pszType);
        // Even the resource without data must have a handle. The assertion ends the test before
        // ResourceText would use a null one.
        ASSERT_NE((HRSRC)NULL, hrsrc) << c.pszData;
        EXPECT_EQ(c.pszData, ResourceText(hrsrc));
    }
}

TEST(Resources, MissingTypesAndNamesAreReportedApart)
{
    RegisterFixture();
    // Type 300 exists but has no name 8, so the error is about the name. With type 399 below, the
    // missing type is reported, although name 7 exists under type 300.
    EXPECT_EQ((HRSRC)NULL, FindResourceA(NULL, MAKEINTRESOURCEA(8), MAKEINTRESOURCEA(300)));
    EXPECT_EQ((DWORD)ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
    EXPECT_EQ((HRSRC)NULL, FindResourceA(NULL, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(399)));
    EXPECT_EQ((DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND, GetLastError());
    // The empty first entry of an image is no resource.
    EXPECT_EQ((HRSRC)NULL, FindResourceA(NULL, MAKEINTRESOURCEA(0), MAKEINTRESOURCEA(0)));
}

TEST(Resources, TruncatedImageKeepsTheEntriesBeforeTheDamage)
{
    ResWriter w;
    w.Add(ResWriter::Ordinal(311), ResWriter::Ordinal(1), {'o', 'k'});
    // 40 is a multiple of 4, so no padding follows the data. Cutting 30 bytes therefore leaves
    // this entry's header whole and 10 of its 40 data bytes.
    w.Add(ResWriter::Ordinal(311), ResWriter::Ordinal(2), std::vector<BYTE>(40, 'z'));
    const std::vector<BYTE>& bytes = w.Bytes();
    // The second entry's data runs past the end of what is registered.
    const std::vector<BYTE>& cut = Keep(std::vector<BYTE>(bytes.begin(), bytes.end() - 30));
    LayerRegisterResources(cut.data(), (DWORD)cut.size());

    HRSRC hrsrc = FindResourceA(NULL, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(311));
    ASSERT_NE((HRSRC)NULL, hrsrc);
    EXPECT_EQ("ok", ResourceText(hrsrc));
    EXPECT_EQ((HRSRC)NULL, FindResourceA(NULL, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(311)));
}

TEST(Resources, TheProgramsDialogTemplateIsRegistered)
{
    HRSRC hrsrc = FindResourceA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1), RT_DIALOG);
    ASSERT_NE((HRSRC)NULL, hrsrc);
    const BYTE* pb = (const BYTE*)LockResource(LoadResource(NULL, hrsrc));
    ASSERT_NE(nullptr, pb);
    // 18 bytes is the fixed part of a DLGTEMPLATE, which covers the offsets read below.
    ASSERT_GE(SizeofResource(NULL, hrsrc), 18u);
    // The bytes are put together low byte first. The top one is cast before the shift because 0x80
    // << 24 does not fit a signed int.
    DWORD dwStyle = pb[0] | (pb[1] << 8) | (pb[2] << 16) | ((DWORD)pb[3] << 24);
    EXPECT_EQ(0x80C800C0u, dwStyle);
    EXPECT_EQ(12, pb[8] | (pb[9] << 8));  // cdit
}
