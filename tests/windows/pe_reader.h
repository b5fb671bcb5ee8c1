// Reads what the Windows build's checks look at in a PE image (machine,
// subsystem, imported DLLs, resources) and the entries of a binary .res file.
// Every offset in the input is checked, so a damaged file is an error, never
// a read out of bounds.
#ifndef QV_TESTS_WINDOWS_PE_READER_H
#define QV_TESTS_WINDOWS_PE_READER_H

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

using Bytes = std::vector<std::uint8_t>;

// A resource type, name or language: an integer identifier or a UTF-16 name.
struct ResId {
    bool fNamed = false;
    std::uint16_t id = 0;
    std::u16string name;

    static ResId Id(std::uint16_t id) { return ResId{false, id, {}}; }
    static ResId Name(std::u16string name) { return ResId{true, 0, std::move(name)}; }
    bool operator==(const ResId& o) const { return fNamed == o.fNamed && id == o.id && name == o.name; }
};
std::string ToString(const ResId& id);

struct Resource {
    ResId type;
    ResId name;
    std::uint16_t language = 0;
    Bytes data;
};

struct Image {
    std::uint16_t machine = 0;
    std::uint16_t subsystem = 0;
    std::vector<std::string> dlls;  // ordinary and delay-loaded imports, in file order
    std::vector<Resource> resources;
};

bool ReadFileBytes(const std::string& path, Bytes& bytes);

// Each returns false with a reason in error when the input is not well formed.
bool ParseImage(const Bytes& file, Image& image, std::string& error);
bool ParseRes(const Bytes& file, std::vector<Resource>& resources, std::string& error);

}  // namespace pe

#endif
