/*
 * Parses PE32 images and binary .res files held in memory into plain structures, or stops with an
 * error text at the first thing that does not fit. For an image, Parse walks the headers, collects
 * the section table, and then follows the import, delay-import and resource directories through
 * At, which turns an RVA into a bounded view of file bytes. The section table must be complete
 * before the first such lookup. A .res file has no sections, so ParseRes steps through its entries
 * one after another. Both paths do their reads through Reader.
 */
#include "pe_reader.h"

#include <fstream>
#include <iterator>

namespace pe {
namespace {

// PE layout constants (offsets within their headers).
constexpr std::uint32_t kDosLfanew = 0x3c;
constexpr std::uint32_t kCoffSize = 20;
constexpr std::uint16_t kMagicPe32 = 0x10b;
constexpr std::uint32_t kOptSubsystem = 68;
constexpr std::uint32_t kOptImageBase = 28;
constexpr std::uint32_t kOptDirCount = 92;
constexpr std::uint32_t kOptDirs = 96;
constexpr std::uint32_t kSectionSize = 40;
constexpr std::uint32_t kDirImport = 1;
constexpr std::uint32_t kDirResource = 2;
constexpr std::uint32_t kDirDelayImport = 13;
constexpr std::uint32_t kImportDescSize = 20;
constexpr std::uint32_t kDelayDescSize = 32;
// In a resource entry this bit marks a name offset rather than an identifier, or a subdirectory
// rather than data.
constexpr std::uint32_t kHighBit = 0x80000000u;

// Little-endian reads that fail instead of running past the end.
struct Reader {
    const std::uint8_t* p;
    std::uint64_t size;

    // Written without off + n, which could wrap around. With size 10, off 8 and n 4, only 2 bytes
    // remain and the answer is false. Zero bytes at off == size are accepted.
    bool Has(std::uint64_t off, std::uint64_t n) const { return off <= size && n <= size - off; }
    // On failure v keeps its old value. Callers that ignore the result have checked the range
    // beforehand. The bytes 4d 5a give 0x5a4d.
    bool U16(std::uint64_t off, std::uint16_t& v) const
    {
        if (!Has(off, 2))
            return false;
        v = std::uint16_t(p[off] | p[off + 1] << 8);
        return true;
    }
    bool U32(std::uint64_t off, std::uint32_t& v) const
    {
        if (!Has(off, 4))
            return false;
        // The casts come before the shifts because a byte promoted to int and shifted by 24 could
        // reach the sign bit.
        v = std::uint32_t(p[off]) | std::uint32_t(p[off + 1]) << 8 | std::uint32_t(p[off + 2]) << 16 |
            std::uint32_t(p[off + 3]) << 24;
        return true;
    }
    // Does no check of its own: the caller must know that the range lies inside this reader.
    Reader Sub(std::uint64_t off, std::uint64_t n) const { return Reader{p + off, n}; }
};

struct Section {
    std::uint32_t va = 0, vsize = 0, rawSize = 0, rawOff = 0;
};

// Meant for one Parse call, since m_sections only grows. It keeps a pointer into the file bytes
// and a reference to the error string, so both must outlive it.
class ImageParser {
public:
    ImageParser(const Bytes& file, std::string& error) : m_file{file.data(), file.size()}, m_error(error) {}

    bool Parse(Image& image)
    {
        std::uint16_t mz = 0;
        if (!m_file.U16(0, mz) || mz != 0x5a4d)
            return Fail("no MZ header");
        std::uint32_t pe = 0, sig = 0;
        if (!m_file.U32(kDosLfanew, pe) || !m_file.U32(pe, sig) || sig != 0x00004550)
            return Fail("no PE signature");
        std::uint32_t coff = pe + 4;
        std::uint16_t nSections = 0, cbOpt = 0, magic = 0;
        if (!m_file.U16(coff, image.machine) || !m_file.U16(coff + 2, nSections) || !m_file.U16(coff + 16, cbOpt))
            return Fail("truncated COFF header");
        std::uint64_t opt = std::uint64_t(coff) + kCoffSize;
        // Requiring 96 bytes covers the fixed fields, the last of which ends at 92 + 4, so the
        // three reads after the magic check cannot fail.
        if (!m_file.Has(opt, cbOpt) || cbOpt < kOptDirs || !m_file.U16(opt, magic))
            return Fail("truncated optional header");
        if (magic != kMagicPe32)
            return Fail("not a PE32 image");
        std::uint32_t nDirs = 0;
        m_file.U16(opt + kOptSubsystem, image.subsystem);
        m_file.U32(opt + kOptImageBase, m_imageBase);
        m_file.U32(opt + kOptDirCount, nDirs);
        // Dividing avoids the overflow that nDirs * 8 could have. A header of 224 bytes leaves
        // room for (224 - 96) / 8 = 16 directories.
        if (nDirs > (cbOpt - kOptDirs) / 8)
            return Fail("data directories overrun the optional header");
        // The section table starts where the stated optional header size ends, not at a fixed
        // place.
        std::uint64_t sec = opt + cbOpt;
        if (!m_file.Has(sec, std::uint64_t(nSections) * kSectionSize))
            return Fail("truncated section table");
        for (std::uint16_t i = 0; i < nSections; i++) {
            Section s;
            std::uint64_t h = sec + std::uint64_t(i) * kSectionSize;
            m_file.U32(h + 8, s.vsize);
            m_file.U32(h + 12, s.va);
            m_file.U32(h + 16, s.rawSize);
            m_file.U32(h + 20, s.rawOff);
            // At relies on this check: it hands out parts of these ranges without comparing them
            // with the file size again.
            if (!m_file.Has(s.rawOff, s.rawSize))
                return Fail("section data beyond the end of the file");
            m_sections.push_back(s);
        }
        // Directories that the image does not list stay 0/0, which Imports and Resources take as
        // absent. Entries past the sixteenth are ignored.
        std::uint32_t dirs[16][2] = {};
        for (std::uint32_t i = 0; i < nDirs && i < 16; i++) {
            m_file.U32(opt + kOptDirs + i * 8, dirs[i][0]);
            m_file.U32(opt + kOptDirs + i * 8 + 4, dirs[i][1]);
        }
        // The order puts ordinary imports before delay-loaded ones in dlls, and && keeps the
        // message of the first failure.
        return Imports(dirs[kDirImport][0], dirs[kDirImport][1], kImportDescSize, 12, image.dlls) &&
               Imports(dirs[kDirDelayImport][0], dirs[kDirDelayImport][1], kDelayDescSize, 4, image.dlls) &&
               Resources(dirs[kDirResource][0], dirs[kDirResource][1], image.resources);
    }

private:
    // The result is false in every case, so a caller can record the reason and return in one
    // statement.
    bool Fail(const char* why)
    {
        m_error = why;
        return false;
    }

    // The bytes from rva to the end of its section's file data.
    bool At(std::uint32_t rva, Reader& r) const
    {
        for (const Section& s : m_sections) {
            // Measured against the raw size, because only bytes present in the file can be read.
            // With va 0x1000, rawSize 0x200 and rawOff 0x400, rva 0x1010 gives file offset 0x410
            // and 0x1f0 remaining bytes. Testing rva >= va first keeps the subtraction from
            // wrapping.
            if (rva >= s.va && rva - s.va < s.rawSize) {
                std::uint32_t delta = rva - s.va;
                r = m_file.Sub(std::uint64_t(s.rawOff) + delta, s.rawSize - delta);
                return true;
            }
        }
        return false;
    }

    // The search for the terminator stops at the end of the section's data. On failure s is left
    // as it was.
    bool String8(std::uint32_t rva, std::string& s) const
    {
        Reader r;
        if (!At(rva, r))
            return false;
        for (std::uint64_t i = 0; i < r.size; i++) {
            if (r.p[i] == 0) {
                s.assign(reinterpret_cast<const char*>(r.p), i);
                return true;
            }
        }
        return false;
    }

    // Import and delay-import descriptors differ only in size and where the
    // DLL name sits; both tables end with an all-zero descriptor.
    bool Imports(std::uint32_t rva, std::uint32_t size, std::uint32_t cbDesc, std::uint32_t nameOff,
                 std::vector<std::string>& dlls)
    {
        if (rva == 0 && size == 0)
            return true;
        Reader r;
        if (!At(rva, r))
            return Fail("import table outside every section");
        // The table's stated size is not used as a limit. The walk ends at the zero descriptor or
        // when the next one would cross the end of the section data.
        for (std::uint64_t off = 0;; off += cbDesc) {
            if (!r.Has(off, cbDesc))
                return Fail("import table without its terminating entry");
            bool fZero = true;
            for (std::uint32_t i = 0; i < cbDesc; i++)
                fZero = fZero && r.p[off + i] == 0;
            if (fZero)
                return true;
            // Both fields lie within the descriptor that Has covered. For an old-style name at
            // 0x401050 and image base 0x400000, the lookup uses 0x1050.
            std::uint32_t nameRva = 0, attributes = 0;
            r.U32(off, attributes);
            r.U32(off + nameOff, nameRva);
            // Old-style delay descriptors hold addresses, not RVAs.
            if (cbDesc == kDelayDescSize && !(attributes & 1))
                nameRva -= m_imageBase;
            std::string dll;
            if (!String8(nameRva, dll))
                return Fail("import DLL name outside its section or unterminated");
            dlls.push_back(dll);
        }
    }

    // Name offsets count from the start of the resource tree, unlike the RVA in a data entry. The
    // name there is a 16-bit length followed by that many UTF-16 units, without a terminator.
    bool ResName(const Reader& rsrc, std::uint32_t field, ResId& id)
    {
        if (!(field & kHighBit)) {
            if (field > 0xffff)
                return Fail("resource identifier above 16 bits");
            id = ResId::Id(std::uint16_t(field));
            return true;
        }
        std::uint32_t off = field & ~kHighBit;
        std::uint16_t cch = 0;
        if (!rsrc.U16(off, cch) || !rsrc.Has(off + 2ull, 2ull * cch))
            return Fail("resource name beyond the resource section");
        std::u16string name;
        for (std::uint16_t i = 0; i < cch; i++) {
            std::uint16_t ch = 0;
            rsrc.U16(off + 2ull + 2ull * i, ch);
            name.push_back(char16_t(ch));
        }
        id = ResId::Name(name);
        return true;
    }

    // The tree has exactly three levels (type, name, language); a level limit
    // also keeps a directory that points at itself from looping.
    bool ResDir(const Reader& rsrc, std::uint32_t off, int level, Resource& path, std::vector<Resource>& out)
    {
        std::uint16_t nNamed = 0, nIds = 0;
        // A directory is a 16-byte header, with its two counts at 12 and 14, followed by 8-byte
        // entries. Named and numbered entries form one run, so one loop handles both.
        if (!rsrc.U16(off + 12ull, nNamed) || !rsrc.U16(off + 14ull, nIds))
            return Fail("resource directory beyond the resource section");
        std::uint32_t n = std::uint32_t(nNamed) + nIds;
        if (!rsrc.Has(off + 16ull, 8ull * n))
            return Fail("resource entries beyond the resource section");
        for (std::uint32_t i = 0; i < n; i++) {
            std::uint32_t nameField = 0, dataField = 0;
            rsrc.U32(off + 16ull + 8ull * i, nameField);
            rsrc.U32(off + 20ull + 8ull * i, dataField);
            ResId id;
            if (!ResName(rsrc, nameField, id))
                return false;
            bool fDir = (dataField & kHighBit) != 0;
            // Levels 0 and 1 must lead to directories and level 2 to data, so the recursion never
            // goes deeper than level 2.
            if (fDir != (level < 2))
                return Fail("resource tree is not three levels deep");
            // One path object is shared by the whole walk. Each level overwrites its own part, and
            // the leaf copies the finished path into out.
            if (level == 0)
                path.type = id;
            else if (level == 1)
                path.name = id;
            else if (id.fNamed)
                return Fail("resource language given by name");
            else
                path.language = id.id;
            if (fDir) {
                if (!ResDir(rsrc, dataField & ~kHighBit, level + 1, path, out))
                    return false;
                continue;
            }
            // dataField has its high bit clear here and is an offset in the tree, but the address
            // it leads to is an RVA and has to go through At.
            std::uint32_t dataRva = 0, cb = 0;
            if (!rsrc.U32(dataField, dataRva) || !rsrc.U32(dataField + 4ull, cb))
                return Fail("resource data entry beyond the resource section");
            Reader data;
            if (!At(dataRva, data) || !data.Has(0, cb))
                return Fail("resource data outside its section");
            path.data.assign(data.p, data.p + cb);
            out.push_back(path);
        }
        return true;
    }

    bool Resources(std::uint32_t rva, std::uint32_t size, std::vector<Resource>& out)
    {
        if (rva == 0 && size == 0)
            return true;
        // This view starts at the root directory, so offsets in the tree can be used directly. It
        // reaches to the end of the section, not to the directory's stated size.
        Reader rsrc;
        if (!At(rva, rsrc))
            return Fail("resource directory outside every section");
        Resource path;
        return ResDir(rsrc, 0, 0, path, out);
    }

    Reader m_file;
    std::string& m_error;
    std::uint32_t m_imageBase = 0;
    std::vector<Section> m_sections;
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::uint64_t Align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// A type or name in a .res header: 0xFFFF and an ordinal, or a zero-ended
// UTF-16 string.
bool ResField(const Reader& r, std::uint64_t& off, std::uint64_t end, ResId& id)
{
    // On success off is moved past the field, ready for the next one. A terminator found at once
    // gives an empty name, which is still a named identifier.
    std::uint16_t ch = 0;
    if (off + 2 > end || !r.U16(off, ch))
        return false;
    if (ch == 0xffff) {
        std::uint16_t ord = 0;
        if (off + 4 > end || !r.U16(off + 2, ord))
            return false;
        id = ResId::Id(ord);
        off += 4;
        return true;
    }
    std::u16string name;
    for (;;) {
        if (off + 2 > end || !r.U16(off, ch))
            return false;
        off += 2;
        if (ch == 0)
            break;
        name.push_back(char16_t(ch));
    }
    id = ResId::Name(name);
    return true;
}

}  // namespace

std::string ToString(const ResId& id)
{
    // Numbers come out bare and names in quotes, so 5 and "5" stay distinct. Units from 0x80 up
    // turn into question marks.
    if (!id.fNamed)
        return std::to_string(id.id);
    std::string s = "\"";
    for (char16_t ch : id.name)
        s += ch < 0x80 ? char(ch) : '?';
    return s + "\"";
}

bool ReadFileBytes(const std::string& path, Bytes& bytes)
{
    // Binary mode matters on Windows, where text mode would change line ends and shift offsets.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ParseImage(const Bytes& file, Image& image, std::string& error)
{
    // Drops results of an earlier call. After a failure the image can still hold what was parsed
    // before the error.
    image = Image();
    return ImageParser(file, error).Parse(image);
}

bool ParseRes(const Bytes& file, std::vector<Resource>& resources, std::string& error)
{
    resources.clear();
    Reader r{file.data(), file.size()};
    // An empty file has no entries and is accepted.
    for (std::uint64_t off = 0; off < r.size;) {
        std::uint32_t cbData = 0, cbHeader = 0;
        if (!r.U32(off, cbData) || !r.U32(off + 4, cbHeader)) {
            error = "truncated resource header";
            return false;
        }
        std::uint64_t end = off + cbHeader;
        // A header includes its own two size fields, hence the minimum of 8, which also makes off
        // advance on each pass. The header is checked before the data that follows it.
        if (cbHeader < 8 || !r.Has(off, cbHeader) || !r.Has(end, cbData)) {
            error = "resource header or data beyond the end of the file";
            return false;
        }
        Resource res;
        std::uint64_t field = off + 8;
        if (!ResField(r, field, end, res.type) || !ResField(r, field, end, res.name)) {
            error = "resource type or name beyond its header";
            return false;
        }
        // DataVersion (4), MemoryFlags (2), LanguageId (2), Version and Characteristics (8).
        field = off + Align4(field - off);
        // These 16 bytes must fit in the header, which also covers the language read at offset 6.
        if (field + 16 > end) {
            error = "resource header too short";
            return false;
        }
        r.U16(field + 6, res.language);
        // The leading entry with type 0 only marks the file as 32-bit.
        if (res.type.fNamed || res.type.id != 0) {
            res.data.assign(r.p + end, r.p + end + cbData);
            resources.push_back(res);
        }
        // The next entry starts on a multiple of 4: data ending at 69 is followed by an entry at
        // 72. At the end of the file off may pass the size, so the last padding can be missing.
        off = Align4(end + cbData);
    }
    return true;
}

}  // namespace pe
