// Face names to faces: fontconfig's choice for a LOGFONT's name, weight and
// slant, cached so the same request never searches twice.
#include <fontconfig/fontconfig.h>

#include <ctype.h>
#include <string.h>

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "font_match.h"
#include "fonts_conf.h"

namespace {

// The cache bounds: names a program asks for are few, but any string is accepted.
constexpr size_t c_cMaxResolvedNames = 64;

struct Cache {
    std::mutex mu;
    std::unordered_map<std::string, std::shared_ptr<FontFace>> byName;
    std::deque<std::string> order;  // insertion order, for eviction
    std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> byFile;
};

// Never destroyed: fonts may still be used by static destructors elsewhere.
Cache& TheCache()
{
    static Cache* c = new Cache;
    return *c;
}

// The layer's configuration, which adds a face with Tahoma's metrics to
// the system's; nullptr when it cannot be read.
FcConfig* LoadLayerConfig()
{
    FcConfig* c = FcConfigCreate();
    if (c && FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(c_szLayerFontsConf), FcFalse) &&
        FcConfigBuildFonts(c))
        return c;
    if (c)
        FcConfigDestroy(c);
    return nullptr;
}

// The fontconfig configuration, loaded once and held for the life of the process.
FcConfig* FontConfig()
{
    // Made the current one too, so the calls that take no configuration use
    // it rather than loading their own.
    static FcConfig* cfg = [] {
        FcConfig* c = LoadLayerConfig();
        if (!c)
            c = FcInitLoadConfigAndFonts();
        if (c)
            FcConfigSetCurrent(c);
        return c;
    }();
    return cfg;
}

// Windows face names fontconfig's aliases do not cover.
const char* WindowsAlias(const std::string& lower)
{
    static const struct {
        const char* from;
        const char* to;
    } c_rgAliases[] = {
        {"ms shell dlg", "Tahoma"},  {"ms shell dlg 2", "Tahoma"},    {"system", "Tahoma"},
        {"ms sans serif", "Tahoma"}, {"fixedsys", "Courier New"},     {"terminal", "Courier New"},
        {"courier", "Courier New"},  {"ms serif", "Times New Roman"},
    };
    for (const auto& a : c_rgAliases)
        if (lower == a.from)
            return a.to;
    return nullptr;
}

}  // namespace

namespace {

// The font file fontconfig chooses for the family, weight and slant.
bool MatchFontFile(FcConfig* cfg, const char* pszFamily, int weight, bool fItalic, std::string* pstrFile, int* piIndex)
{
    FcPattern* pat = FcPatternCreate();
    if (!pat)
        return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(pszFamily));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat, FC_SLANT, fItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    bool fFound = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (fFound) {
        *piIndex = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, piIndex);
        *pstrFile = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    return fFound;
}

// The face in a file, shared by every name that resolves to it while any
// of them is alive.
std::shared_ptr<FontFace> OpenShared(Cache& c, const std::string& strFile, int index)
{
    std::pair<std::string, int> fileKey(strFile, index);
    std::shared_ptr<FontFace> face;
    auto f = c.byFile.find(fileKey);
    if (f != c.byFile.end())
        face = f->second.lock();
    if (!face) {
        face = FontFace::Open(fileKey.first.c_str(), index);
        if (face) {
            for (auto e = c.byFile.begin(); e != c.byFile.end();)
                e = e->second.expired() ? c.byFile.erase(e) : std::next(e);
            c.byFile[fileKey] = face;
        }
    }
    return face;
}

}  // namespace

std::shared_ptr<FontFace> FontFaceResolve(const char* pszName, LONG lWeight, bool fItalic)
{
    std::string name = pszName ? std::string(pszName, strnlen(pszName, LF_FACESIZE)) : std::string();
    std::string lower = name;
    for (char& ch : lower)
        ch = char(tolower((unsigned char)ch));
    int weight = lWeight <= 0 ? FW_NORMAL : lWeight > 1000 ? 1000 : int(lWeight);

    std::string key = lower;
    key += '\0';
    key += std::to_string(weight);
    key += fItalic ? "i" : "r";

    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mu);
    auto it = c.byName.find(key);
    if (it != c.byName.end())
        return it->second;

    FcConfig* cfg = FontConfig();
    if (!cfg)
        return nullptr;
    const char* family = WindowsAlias(lower);
    if (!family)
        family = name.empty() ? "Arial" : name.c_str();
    std::string strFile;
    int index = 0;
    if (!MatchFontFile(cfg, family, weight, fItalic, &strFile, &index))
        return nullptr;
    std::shared_ptr<FontFace> face = OpenShared(c, strFile, index);
    if (!face)
        return nullptr;

    if (c.byName.size() >= c_cMaxResolvedNames) {
        c.byName.erase(c.order.front());
        c.order.pop_front();
    }
    c.byName.emplace(key, face);
    c.order.push_back(key);
    return face;
}

// fontconfig's rule parser keeps a couple of blocks that LeakSanitizer cannot
// trace back to the configuration (once per process, inside the library).
// Harmless in builds without the sanitizer: nothing calls it.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
