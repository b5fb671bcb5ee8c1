/*
 * Turns a SceneReport into one line of JSON and back, and reads files of such lines. Writing runs
 * from ReportLines through ReportLine to the to_json overloads, which the JSON library picks by
 * argument type. Reading runs from ReadReportFile, which cuts a file into lines, through
 * ParseReportLine to from_json and the small checking readers below it. Those throw with the path
 * of the offending member, and ParseReportLine turns the exception into false and a reason. Both
 * halves rely on the same member names and the same meanings of null and of absent members, so a
 * change to one needs its match in the other.
 */
#include "Report.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <stdexcept>

// Counted without the newline. ParseReportLine tests it for a line handed in directly,
// ReadReportFile while it is still gathering one.
const size_t c_cbMaxReportLine = 64 * 1024;
// Counts newlines too. A file of exactly this many bytes is still read; one byte more ends the
// read with an error.
const size_t c_cbMaxReportFile = 64 * 1024 * 1024;

// The deepest a report nests: a model's cell corner's coordinate.
static const int c_cMaxReportDepth = 4;
// The largest surface side the renderer paints; Windows' client areas are smaller.
static const int c_cMaxSide = 16384;
// Lengths and positions in logical units or pixels: far beyond any scene,
// and far from int's limits, so that differences cannot overflow.
static const long long c_nMaxCoordinate = 1000000000;
// The highest case number accepted on reading; the writer does not check it.
static const int c_nMaxCase = 1000000;

using Json = ReportJson;

// ---- writing

// 8-bit text as the characters of Latin-1, which JSON holds as UTF-8.
static std::string Utf8OfBytes(const std::string& str)
{
    std::string strOut;
    // The loop variable is unsigned because a plain char may be signed: 0xE9 would then be
    // negative, pass the test for below 0x80 and shift wrongly.
    for (unsigned char ch : str) {
        if (ch < 0x80) {
            strOut += (char)ch;
        } else {
            // Two bytes hold the 8 bits: the top two go in the lead byte, the low six in the next.
            // 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. The lead byte can therefore
            // only be 0xC2 or 0xC3, which Bytes relies on.
            strOut += (char)(0xC0 | (ch >> 6));
            strOut += (char)(0x80 | (ch & 0x3F));
        }
    }
    return strOut;
}

// Strings of 8-bit text must pass through here before they enter the JSON: the library's dump
// throws on a string that is not valid UTF-8, as a lone 0xE9 would be.
static Json Text(const std::string& str)
{
    return Utf8OfBytes(str);
}

// Empty text and no text are one and the same here: both are written as null, and OptionalBytes
// reads null back as an empty string.
static Json OptionalText(const std::string& str)
{
    return str.empty() ? Json(nullptr) : Text(str);
}

// Thousandths at most, whole numbers without a fraction, no "-0"; null when
// not finite or too large to be a position.
static Json Number(double r)
{
    // Put as a negated "inside" test so that NaN, for which both comparisons are false, ends up
    // here too.
    if (!(r > -1e15 && r < 1e15))
        return nullptr;
    char sz[48];
    // Rounding by way of decimal text yields the double nearest to the short decimal, so 0.1256
    // becomes "0.126" and is written as 0.126. -0.0004 becomes "-0.000", which equals its floor
    // and leaves as the integer 0, without the sign. Below 1e15 the text is at most 20 characters,
    // well within the buffer.
    snprintf(sz, sizeof(sz), "%.3f", r);
    double rRounded = strtod(sz, nullptr);
    if (rRounded == floor(rRounded))
        return (long long)rRounded;
    return rRounded;
}

static Json Point(MeasurePoint pt)
{
    return Json::array({Number(pt.x), Number(pt.y)});
}

// An empty box becomes null whatever its edges hold. The pixel count is not part of this array;
// the caller writes it beside the box.
static Json Box(const PixelBox& box)
{
    if (box.fEmpty)
        return nullptr;
    return Json::array({box.left, box.top, box.right, box.bottom});
}

// A negative share means there is none to give and becomes null, which FractionOf turns back into
// -1. Others are rounded to thousandths by Number, so 0.9996 is written as 1.
static Json Fraction(double r)
{
    return r < 0 ? Json(nullptr) : Number(r);
}

// A negative index stands for "not found" and is written as null; the reader restores it as -1.
static Json Index(int i)
{
    return i < 0 ? Json(nullptr) : Json(i);
}

static Json PairOf(const std::pair<int, int>& pair)
{
    return Json::array({pair.first, pair.second});
}

static Json OptionalPair(const std::optional<std::pair<int, int>>& pair)
{
    return pair ? PairOf(*pair) : Json(nullptr);
}

// Takes a position in the table, not the value stored there, and does not check it: i must be from
// 0 to N - 1. IndexOfName is the inverse.
template <size_t N>
static Json NameOf(const KnobName (&rgNames)[N], int i)
{
    return rgNames[i].pszName;
}

// Adds its members to the object it is given rather than making a new one, so these names must
// stay distinct from those the settings already use.
static void WriteKnobs(Json& j, const TextKnobs& k)
{
    j["text"] = Text(k.strText);
    j["face"] = Text(k.strFace);
    j["height"] = k.nHeight;
    j["width"] = k.nWidth;
    j["weight"] = k.nWeight;
    j["italic"] = k.fItalic;
    j["underline"] = k.fUnderline;
    j["strikeout"] = k.fStrikeOut;
    j["orientation"] = k.nOrientation ? Json(*k.nOrientation) : Json(nullptr);
    j["halign"] = NameOf(c_rgHAligns, k.iHAlign);
    j["update_cp"] = k.fUpdateCP;
    j["map_mode"] = NameOf(c_rgMapModes, k.iMapMode);
    j["window_ext"] = OptionalPair(k.windowExt);
    j["viewport_ext"] = OptionalPair(k.viewportExt);
    j["window_org"] = OptionalPair(k.windowOrg);
    j["viewport_org"] = PairOf(k.viewportOrg);
    j["graphics_mode"] = k.iGraphicsMode ? NameOf(c_rgGraphicsModes, *k.iGraphicsMode) : Json(nullptr);
    j["char_extra"] = k.nCharExtra;
    j["justify"] = PairOf(k.justify);
    j["ext_text_out"] = k.fExtTextOut;
    // The flags go out by name in the table's order. A bit of grfEto that no table entry has
    // leaves no trace in the report.
    Json eto = Json::array();
    for (const KnobName& flag : c_rgEtoFlags)
        if (k.grfEto & (unsigned)flag.nValue)
            eto.push_back(flag.pszName);
    j["eto"] = eto;
    j["eto_rect"] =
        k.etoRect ? Json::array({(*k.etoRect)[0], (*k.etoRect)[1], (*k.etoRect)[2], (*k.etoRect)[3]}) : Json(nullptr);
    j["dx"] = k.rgdx;
    j["bk_mode"] = NameOf(c_rgBkModes, k.iBkMode);
}

void to_json(Json& j, const ReportSettings& s)
{
    Json xform = Json::array();
    for (const std::string& str : s.rgstrXForm)
        xform.push_back(Text(str));
    j = Json::object();
    j["escapement"] = Text(s.strEscapement);
    j["align"] = OptionalText(s.strAlign);
    j["scale"] = OptionalText(s.strScale);
    j["origin"] = OptionalText(s.strOrigin);
    j["xform_box"] = s.fXFormBox;
    j["xform"] = xform;
    j["size"] = Json::array({s.cx, s.cy});
    // Without knobs their members are left out altogether, not written as null. ReadSettings tells
    // the two forms apart by whether "text" is present.
    if (s.knobs)
        WriteKnobs(j, *s.knobs);
}

// Single values that were not obtained are written as null, so their names are still there. The
// text group differs: without it, outline, char_extents, position and calls are all absent.
void to_json(Json& j, const ReportGdi& g)
{
    j = Json::object();
    j["world_transform"] = g.fWorldTransform ? Json(*g.fWorldTransform) : Json(nullptr);
    if (g.metrics) {
        const ReportMetrics& m = *g.metrics;
        // A braced list whose items are all pairs starting with a string becomes a JSON object,
        // not an array.
        j["metrics"] = {{"height", m.nHeight},
                        {"ascent", m.nAscent},
                        {"descent", m.nDescent},
                        {"internal_leading", m.nInternalLeading},
                        {"external_leading", m.nExternalLeading},
                        {"ave_char_width", m.nAveCharWidth},
                        {"max_char_width", m.nMaxCharWidth}};
    } else {
        j["metrics"] = nullptr;
    }
    j["extent"] = g.extent ? Json::array({(*g.extent)[0], (*g.extent)[1]}) : Json(nullptr);
    j["face"] = g.strFace ? Text(*g.strFace) : Json(nullptr);
    if (g.text) {
        const ReportTextGdi& t = *g.text;
        j["outline"] = t.outline ? Json({{"underline_position", (*t.outline)[0]},
                                         {"underline_size", (*t.outline)[1]},
                                         {"strikeout_position", (*t.outline)[2]},
                                         {"strikeout_size", (*t.outline)[3]}})
                                 : Json(nullptr);
        j["char_extents"] = t.charExtents ? Json(*t.charExtents) : Json(nullptr);
        j["position"] = {{"before", Json::array({t.ptBefore[0], t.ptBefore[1]})},
                         {"after", Json::array({t.ptAfter[0], t.ptAfter[1]})}};
        // Keyed by name, so if a name occurs twice in rgCalls the later result replaces the
        // earlier one. Starting from an explicit empty object keeps "calls" an object, {} rather
        // than null, when there were no calls.
        Json calls = Json::object();
        for (const ReportCall& call : t.rgCalls)
            calls[call.strName] = call.fOk;
        j["calls"] = calls;
    }
}

void to_json(Json& j, const SceneReport& r)
{
    j = Json::object();
    // Only a report with a case number carries "asked" and, at the end, "image"; there null says
    // that the case has none. Without a number both names are absent, even if the fields are set.
    if (r.nCase) {
        j["case"] = *r.nCase;
        j["asked"] = r.asked ? Json(*r.asked) : Json(nullptr);
    }
    j["settings"] = r.settings;
    j["gdi"] = r.gdi;

    Json model = Json::object();
    model["crossing"] = Point(r.model.ptCrossing);
    if (r.model.cell) {
        Json cell = Json::array();
        for (MeasurePoint pt : *r.model.cell)
            cell.push_back(Point(pt));
        model["cell"] = cell;
    } else {
        model["cell"] = nullptr;
    }
    model["box"] = Box(r.model.box);
    // Left out when there is no position, not set to null: the reader goes by presence and would
    // refuse a null point.
    if (r.model.ptCurrentAfter)
        model["current_after"] = Point(*r.model.ptCurrentAfter);
    j["model"] = model;

    const ReportPixels& p = r.pixels;
    Json pixels = Json::object();
    pixels["crossing"] = Json::array({Index(p.xAxisColumn), Index(p.yAxisRow)});
    pixels["cell"] = {{"box", Box(p.cell)}, {"count", p.cell.cPixels}};
    pixels["ink"] = {{"box", Box(p.ink)}, {"count", p.ink.cPixels}};
    pixels["cell_inside"] = Fraction(p.rCellInside);
    pixels["ink_inside"] = Fraction(p.rInkInside);
    // These four members come and go together; the reader takes "opaque_only" as the sign that the
    // other three are there.
    if (p.run) {
        pixels["underline_ink"] = Fraction(p.run->rUnderlineInk);
        pixels["strikeout_ink"] = Fraction(p.run->rStrikeOutInk);
        pixels["outside_clip"] = {{"cell", p.run->cCellOutsideClip}, {"ink", p.run->cInkOutsideClip}};
        pixels["opaque_only"] = p.run->cOpaqueOnly;
    }
    j["pixels"] = pixels;
    if (r.nCase)
        j["image"] = r.strImage ? Text(*r.strImage) : Json(nullptr);
}

std::string ReportLine(const SceneReport& report)
{
    return Json(report).dump(-1, ' ', true);
}

// Each report, the last included, ends in a newline, so results can be appended to one another. No
// reports give an empty string.
std::string ReportLines(const std::vector<SceneReport>& rgReports)
{
    std::string str;
    for (const SceneReport& report : rgReports)
        str += ReportLine(report) + "\n";
    return str;
}

// ---- reading

[[noreturn]] static void Refuse(const std::string& strWhere, const std::string& strWhat)
{
    // Does not return, which is why callers such as Integer and IndexOfName can end in a call to
    // it without a return value. ParseReportLine catches what is thrown and passes the text on.
    throw std::runtime_error(strWhere + ": " + strWhat);
}

// Returns a reference into j, so j must outlive it. A member that is present but null is returned
// as it is; only an absent one is refused. An empty strWhere means the top level, where the path
// is the bare name.
static const Json& Member(const Json& j, const std::string& strWhere, const char* pszName)
{
    if (!j.is_object())
        Refuse(strWhere, "an object expected");
    auto it = j.find(pszName);
    if (it == j.end())
        Refuse(strWhere.empty() ? std::string(pszName) : strWhere + "." + pszName, "missing");
    return *it;
}

static std::string Path(const std::string& strWhere, const char* pszName)
{
    return strWhere.empty() ? std::string(pszName) : strWhere + "." + pszName;
}

// Joined with Path, this names the exact spot: the x of a cell's third corner is
// "model.cell[2][0]".
static std::string Item(const std::string& strWhere, size_t i)
{
    return strWhere + "[" + std::to_string(i) + "]";
}

// Demands exactly cItems elements, so callers may index up to cItems - 1 afterwards without a
// further check. Returns j itself to let calls be nested.
static const Json& Array(const Json& j, const std::string& strWhere, size_t cItems)
{
    if (!j.is_array() || j.size() != cItems)
        Refuse(strWhere, "an array of " + std::to_string(cItems) + " expected");
    return j;
}

// A whole number within [nMin, nMax], checked before it is converted.
static long long Integer(const Json& j, const std::string& strWhere, long long nMin, long long nMax)
{
    std::string strRange = " (" + std::to_string(nMin) + " to " + std::to_string(nMax) + " expected)";
    if (j.is_number_unsigned()) {
        unsigned long long u = j.get<unsigned long long>();
        if (u > (unsigned long long)nMax)
            Refuse(strWhere, j.dump() + " is out of range" + strRange);
        return (long long)u;
    }
    // In parsed text only numbers written with a minus sign arrive here, as the parser keeps other
    // integers as unsigned.
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (n < nMin || n > nMax)
            Refuse(strWhere, j.dump() + " is out of range" + strRange);
        return n;
    }
    // Whole numbers written as 3.0 or 1e3 are accepted. The range comes first because converting a
    // double beyond long long's range is undefined; integers too big for 64 bits reach this branch
    // as doubles as well.
    if (j.is_number_float()) {
        double r = j.get<double>();
        if (!(r >= (double)nMin && r <= (double)nMax))
            Refuse(strWhere, j.dump() + " is out of range" + strRange);
        if (r != floor(r))
            Refuse(strWhere, j.dump() + " is not a whole number");
        return (long long)r;
    }
    Refuse(strWhere, "a number expected");
}

// The cast loses nothing as long as the range passed in lies within int's own, which holds for the
// default of a billion either way and for INT_MIN to INT_MAX.
static int Int(const Json& j, const std::string& strWhere, long long nMin = -c_nMaxCoordinate,
               long long nMax = c_nMaxCoordinate)
{
    return (int)Integer(j, strWhere, nMin, nMax);
}

// A position: finite and as large as the writer writes; null reads as NaN.
static double Coordinate(const Json& j, const std::string& strWhere)
{
    // Number writes NaN as null, so this restores it. It does the same to values too large to
    // write, which therefore come back as NaN and not as they were.
    if (j.is_null())
        return NAN;
    if (!j.is_number())
        Refuse(strWhere, "a number or null expected");
    double r = j.get<double>();
    if (!(r > -1e15 && r < 1e15))
        Refuse(strWhere, j.dump() + " is out of range (-1e15 to 1e15 expected)");
    return r;
}

static bool Boolean(const Json& j, const std::string& strWhere)
{
    if (!j.is_boolean())
        Refuse(strWhere, "true or false expected");
    return j.get<bool>();
}

// UTF-8 back to the bytes of Latin-1.
static std::string Bytes(const Json& j, const std::string& strWhere)
{
    if (!j.is_string())
        Refuse(strWhere, "a string expected");
    // The parser has already checked the UTF-8, so a lead byte is followed by its second byte; the
    // test on i + 1 only keeps the index within the string.
    const std::string& str = j.get_ref<const std::string&>();
    std::string strOut;
    for (size_t i = 0; i < str.size(); i++) {
        unsigned char ch = (unsigned char)str[i];
        if (ch < 0x80) {
            strOut += (char)ch;
        } else if ((ch == 0xC2 || ch == 0xC3) && i + 1 < str.size()) {
            // The inverse of Utf8OfBytes: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. The ++i consumes
            // the second byte. Characters from U+0100 on begin with 0xC4 or more and are refused
            // below.
            strOut += (char)(((ch & 0x03) << 6) | ((unsigned char)str[++i] & 0x3F));
        } else {
            Refuse(strWhere, "a character beyond 8 bits");
        }
    }
    return strOut;
}

static std::string OptionalBytes(const Json& j, const std::string& strWhere)
{
    return j.is_null() ? std::string() : Bytes(j, strWhere);
}

// Null gives a box as its constructor leaves it. The pixel count is not touched here, nor is it
// checked that left is below right.
static PixelBox BoxOf(const Json& j, const std::string& strWhere)
{
    PixelBox box;
    if (j.is_null())
        return box;
    Array(j, strWhere, 4);
    box.fEmpty = false;
    box.left = Int(j[0], Item(strWhere, 0));
    box.top = Int(j[1], Item(strWhere, 1));
    box.right = Int(j[2], Item(strWhere, 2));
    box.bottom = Int(j[3], Item(strWhere, 3));
    return box;
}

static MeasurePoint PointOf(const Json& j, const std::string& strWhere)
{
    Array(j, strWhere, 2);
    MeasurePoint pt;
    pt.x = Coordinate(j[0], Item(strWhere, 0));
    pt.y = Coordinate(j[1], Item(strWhere, 1));
    return pt;
}

// Null becomes -1, outside the accepted 0 to 1, so callers can tell "no share" from a share of
// zero. NaN could not pass the range test either.
static double FractionOf(const Json& j, const std::string& strWhere)
{
    if (j.is_null())
        return -1;
    if (!j.is_number())
        Refuse(strWhere, "a number or null expected");
    double r = j.get<double>();
    if (!(r >= 0 && r <= 1))
        Refuse(strWhere, j.dump() + " is out of range (0 to 1 expected)");
    return r;
}

// Allows the whole range of int, unlike Int's default. Differences of these values can overflow an
// int, so compute with them in a wider type.
static std::pair<int, int> PairFrom(const Json& j, const std::string& strWhere)
{
    Array(j, strWhere, 2);
    return {Int(j[0], Item(strWhere, 0), INT_MIN, INT_MAX), Int(j[1], Item(strWhere, 1), INT_MIN, INT_MAX)};
}

static std::optional<std::pair<int, int>> OptionalPairFrom(const Json& j, const std::string& strWhere)
{
    if (j.is_null())
        return std::nullopt;
    return PairFrom(j, strWhere);
}

// Gives the position in the table, which is what the knobs hold, not the entry's nValue. Names
// must match exactly, case included; anything else, also a value that is no string, is refused
// with the list of names allowed.
template <size_t N>
static int IndexOfName(const KnobName (&rgNames)[N], const Json& j, const std::string& strWhere)
{
    if (j.is_string())
        for (size_t i = 0; i < N; i++)
            if (j.get_ref<const std::string&>() == rgNames[i].pszName)
                return (int)i;
    std::string strNames;
    for (size_t i = 0; i < N; i++)
        strNames += (i ? ", " : "") + std::string(rgNames[i].pszName);
    Refuse(strWhere, "one of " + strNames + " expected");
}

// The most characters and advances a case's text has, so that its line
// stays far within a line's bound.
static const size_t c_cMaxTextChars = 1024;

// The count is checked before any element is read. At the limit, 1024 numbers of up to 11
// characters with their commas take about 12 KB of a line's 64 KB. An empty array is fine and
// gives an empty vector.
static std::vector<int> IntsFrom(const Json& j, const std::string& strWhere)
{
    if (!j.is_array() || j.size() > c_cMaxTextChars)
        Refuse(strWhere, "an array of at most " + std::to_string(c_cMaxTextChars) + " numbers expected");
    std::vector<int> rgn;
    for (size_t i = 0; i < j.size(); i++)
        rgn.push_back(Int(j[i], Item(strWhere, i)));
    return rgn;
}

// Every knob must be present, since "at" refuses a missing name; those that may be unset are then
// tested for null. Members are read in a fixed order, and the first bad one is the one reported.
static TextKnobs ReadKnobs(const Json& j, const std::string& strWhere)
{
    TextKnobs k;
    auto at = [&](const char* pszName) -> const Json& { return Member(j, strWhere, pszName); };
    auto where = [&](const char* pszName) { return Path(strWhere, pszName); };
    k.strText = Bytes(at("text"), where("text"));
    k.strFace = Bytes(at("face"), where("face"));
    k.nHeight = Int(at("height"), where("height"));
    k.nWidth = Int(at("width"), where("width"));
    k.nWeight = Int(at("weight"), where("weight"));
    k.fItalic = Boolean(at("italic"), where("italic"));
    k.fUnderline = Boolean(at("underline"), where("underline"));
    k.fStrikeOut = Boolean(at("strikeout"), where("strikeout"));
    if (!at("orientation").is_null())
        k.nOrientation = Int(at("orientation"), where("orientation"), INT_MIN, INT_MAX);
    k.iHAlign = IndexOfName(c_rgHAligns, at("halign"), where("halign"));
    k.fUpdateCP = Boolean(at("update_cp"), where("update_cp"));
    k.iMapMode = IndexOfName(c_rgMapModes, at("map_mode"), where("map_mode"));
    k.windowExt = OptionalPairFrom(at("window_ext"), where("window_ext"));
    k.viewportExt = OptionalPairFrom(at("viewport_ext"), where("viewport_ext"));
    k.windowOrg = OptionalPairFrom(at("window_org"), where("window_org"));
    k.viewportOrg = PairFrom(at("viewport_org"), where("viewport_org"));
    if (!at("graphics_mode").is_null())
        k.iGraphicsMode = IndexOfName(c_rgGraphicsModes, at("graphics_mode"), where("graphics_mode"));
    k.nCharExtra = Int(at("char_extra"), where("char_extra"));
    k.justify = PairFrom(at("justify"), where("justify"));
    k.fExtTextOut = Boolean(at("ext_text_out"), where("ext_text_out"));
    const Json& eto = at("eto");
    if (!eto.is_array() || eto.size() > 2)
        Refuse(where("eto"), "an array of at most 2 flags expected");
    // Here the table's position is turned into the flag's value before it is merged, the opposite
    // of the other names, which are kept as positions. The same flag given twice has no further
    // effect.
    for (size_t i = 0; i < eto.size(); i++)
        k.grfEto |= (unsigned)c_rgEtoFlags[IndexOfName(c_rgEtoFlags, eto[i], Item(where("eto"), i))].nValue;
    const Json& rect = at("eto_rect");
    if (!rect.is_null()) {
        Array(rect, where("eto_rect"), 4);
        std::array<int, 4> rc;
        for (size_t i = 0; i < 4; i++)
            rc[i] = Int(rect[i], Item(where("eto_rect"), i));
        k.etoRect = rc;
    }
    k.rgdx = IntsFrom(at("dx"), where("dx"));
    k.iBkMode = IndexOfName(c_rgBkModes, at("bk_mode"), where("bk_mode"));
    return k;
}

// Serves both "settings" and "asked"; strWhere is what makes an error name the right one. It fills
// *pSettings as it goes, so after an exception the target is only partly set.
static void ReadSettings(const Json& j, const std::string& strWhere, ReportSettings* pSettings)
{
    if (!j.is_object())
        Refuse(strWhere, "an object expected");
    pSettings->strEscapement = Bytes(Member(j, strWhere, "escapement"), Path(strWhere, "escapement"));
    pSettings->strAlign = OptionalBytes(Member(j, strWhere, "align"), Path(strWhere, "align"));
    pSettings->strScale = OptionalBytes(Member(j, strWhere, "scale"), Path(strWhere, "scale"));
    pSettings->strOrigin = OptionalBytes(Member(j, strWhere, "origin"), Path(strWhere, "origin"));
    pSettings->fXFormBox = Boolean(Member(j, strWhere, "xform_box"), Path(strWhere, "xform_box"));
    std::string strXForm = Path(strWhere, "xform");
    const Json& xform = Array(Member(j, strWhere, "xform"), strXForm, CREPORTXFORM);
    for (size_t i = 0; i < CREPORTXFORM; i++)
        pSettings->rgstrXForm[i] = Bytes(xform[i], Item(strXForm, i));
    std::string strSize = Path(strWhere, "size");
    const Json& size = Array(Member(j, strWhere, "size"), strSize, 2);
    pSettings->cx = Int(size[0], Item(strSize, 0), 1, c_cMaxSide);
    pSettings->cy = Int(size[1], Item(strSize, 1), 1, c_cMaxSide);
    // Cleared first so that a reused target does not keep earlier knobs. Once "text" is there, all
    // the other knobs are required.
    pSettings->knobs.reset();
    if (j.find("text") != j.end())
        pSettings->knobs = ReadKnobs(j, strWhere);
}

// Each optional field is reset before its member is looked at, so null leaves it empty even when
// *pGdi held something before.
static void ReadGdi(const Json& j, const std::string& strWhere, ReportGdi* pGdi)
{
    if (!j.is_object())
        Refuse(strWhere, "an object expected");
    const Json& world = Member(j, strWhere, "world_transform");
    pGdi->fWorldTransform.reset();
    if (!world.is_null())
        pGdi->fWorldTransform = Boolean(world, Path(strWhere, "world_transform"));
    const Json& metrics = Member(j, strWhere, "metrics");
    pGdi->metrics.reset();
    if (!metrics.is_null()) {
        std::string strMetrics = Path(strWhere, "metrics");
        ReportMetrics m;
        // Pairs each name with the field of m it fills, so one loop can read them all. The
        // pointers refer to the local m, which is copied to the result only after the last field
        // has been read.
        struct {
            const char* pszName;
            int* pn;
        } rgFields[] = {{"height", &m.nHeight},
                        {"ascent", &m.nAscent},
                        {"descent", &m.nDescent},
                        {"internal_leading", &m.nInternalLeading},
                        {"external_leading", &m.nExternalLeading},
                        {"ave_char_width", &m.nAveCharWidth},
                        {"max_char_width", &m.nMaxCharWidth}};
        for (const auto& field : rgFields)
            *field.pn = Int(Member(metrics, strMetrics, field.pszName), Path(strMetrics, field.pszName));
        pGdi->metrics = m;
    }
    std::string strExtent = Path(strWhere, "extent");
    const Json& extent = Member(j, strWhere, "extent");
    pGdi->extent.reset();
    if (!extent.is_null()) {
        Array(extent, strExtent, 2);
        pGdi->extent = std::array<int, 2>{Int(extent[0], Item(strExtent, 0)), Int(extent[1], Item(strExtent, 1))};
    }
    const Json& face = Member(j, strWhere, "face");
    pGdi->strFace.reset();
    if (!face.is_null())
        pGdi->strFace = Bytes(face, Path(strWhere, "face"));
    pGdi->text.reset();
    // "calls" decides whether the text group exists. Without it the other members of that group
    // are not looked at, even if present; with it they are all required, though outline and
    // char_extents may be null.
    if (j.find("calls") == j.end())
        return;
    ReportTextGdi t;
    const Json& outline = Member(j, strWhere, "outline");
    if (!outline.is_null()) {
        std::string strOutline = Path(strWhere, "outline");
        std::array<int, 4> rgn;
        const char* rgpszNames[4] = {"underline_position", "underline_size", "strikeout_position", "strikeout_size"};
        for (size_t i = 0; i < 4; i++)
            rgn[i] = Int(Member(outline, strOutline, rgpszNames[i]), Path(strOutline, rgpszNames[i]));
        t.outline = rgn;
    }
    const Json& extents = Member(j, strWhere, "char_extents");
    if (!extents.is_null())
        t.charExtents = IntsFrom(extents, Path(strWhere, "char_extents"));
    std::string strPosition = Path(strWhere, "position");
    const Json& position = Member(j, strWhere, "position");
    for (const char* pszWhen : {"before", "after"}) {
        std::pair<int, int> pt = PairFrom(Member(position, strPosition, pszWhen), Path(strPosition, pszWhen));
        (strcmp(pszWhen, "before") == 0 ? t.ptBefore : t.ptAfter) = {pt.first, pt.second};
    }
    std::string strCalls = Path(strWhere, "calls");
    const Json& calls = Member(j, strWhere, "calls");
    if (!calls.is_object() || calls.size() > 32)
        Refuse(strCalls, "an object of at most 32 calls expected");
    // Names are kept just as the JSON holds them, without Bytes, matching the writer, which puts
    // them in unconverted. Their order is that of the JSON object's iteration.
    for (auto it = calls.begin(); it != calls.end(); ++it)
        t.rgCalls.push_back(ReportCall{it.key(), Boolean(it.value(), Path(strCalls, it.key().c_str()))});
    pGdi->text = t;
}

// This overload and the next are for a value converted on its own and can only give their fixed
// name in errors. A whole report calls ReadSettings and ReadGdi directly with the real path.
void from_json(const Json& j, ReportSettings& settings)
{
    ReadSettings(j, "settings", &settings);
}

void from_json(const Json& j, ReportGdi& gdi)
{
    ReadGdi(j, "gdi", &gdi);
}

void from_json(const Json& j, SceneReport& r)
{
    if (!j.is_object())
        Refuse("the line", "not a report (an object expected)");
    // Starting from a fresh report ensures that the optional parts not found below are empty.
    // Members with unknown names are ignored.
    r = SceneReport();
    auto itCase = j.find("case");
    if (itCase != j.end())
        r.nCase = Int(*itCase, "case", 1, c_nMaxCase);
    auto itAsked = j.find("asked");
    // An absent "asked" and a null one come out the same, and it is read whether or not there is a
    // case number.
    if (itAsked != j.end() && !itAsked->is_null()) {
        ReportSettings asked;
        ReadSettings(*itAsked, "asked", &asked);
        r.asked = asked;
    }
    ReadSettings(Member(j, "", "settings"), "settings", &r.settings);
    ReadGdi(Member(j, "", "gdi"), "gdi", &r.gdi);

    const Json& model = Member(j, "", "model");
    r.model.ptCrossing = PointOf(Member(model, "model", "crossing"), "model.crossing");
    const Json& cell = Member(model, "model", "cell");
    if (!cell.is_null()) {
        Array(cell, "model.cell", 4);
        std::array<MeasurePoint, 4> rgpt;
        for (size_t i = 0; i < 4; i++)
            rgpt[i] = PointOf(cell[i], Item("model.cell", i));
        r.model.cell = rgpt;
    }
    r.model.box = BoxOf(Member(model, "model", "box"), "model.box");
    auto itCurrent = model.find("current_after");
    if (itCurrent != model.end())
        r.model.ptCurrentAfter = PointOf(*itCurrent, "model.current_after");

    const Json& pixels = Member(j, "", "pixels");
    const Json& crossing = Array(Member(pixels, "pixels", "crossing"), "pixels.crossing", 2);
    // Null, as Index writes a negative value, is turned back into -1. It is tested before Int,
    // which would refuse it.
    r.pixels.xAxisColumn = crossing[0].is_null() ? -1 : Int(crossing[0], "pixels.crossing[0]", 0, c_cMaxSide);
    r.pixels.yAxisRow = crossing[1].is_null() ? -1 : Int(crossing[1], "pixels.crossing[1]", 0, c_cMaxSide);
    // Cell and ink have the same form. The box must be assigned before the count, because BoxOf
    // returns a whole new PixelBox that would overwrite cPixels. Counts stop at INT_MAX since long
    // has only 32 bits on Windows.
    for (int iPart = 0; iPart < 2; iPart++) {
        const char* pszPart = iPart == 0 ? "cell" : "ink";
        std::string strPart = Path("pixels", pszPart);
        const Json& part = Member(pixels, "pixels", pszPart);
        PixelBox* pBox = iPart == 0 ? &r.pixels.cell : &r.pixels.ink;
        *pBox = BoxOf(Member(part, strPart, "box"), Path(strPart, "box"));
        pBox->cPixels = (long)Integer(Member(part, strPart, "count"), Path(strPart, "count"), 0, INT_MAX);
    }
    r.pixels.rCellInside = FractionOf(Member(pixels, "pixels", "cell_inside"), "pixels.cell_inside");
    r.pixels.rInkInside = FractionOf(Member(pixels, "pixels", "ink_inside"), "pixels.ink_inside");
    // The group is all or nothing: once "opaque_only" is found, a missing underline_ink,
    // strikeout_ink or outside_clip is an error.
    if (pixels.find("opaque_only") != pixels.end()) {
        ReportRunPixels run;
        run.rUnderlineInk = FractionOf(Member(pixels, "pixels", "underline_ink"), "pixels.underline_ink");
        run.rStrikeOutInk = FractionOf(Member(pixels, "pixels", "strikeout_ink"), "pixels.strikeout_ink");
        const Json& clip = Member(pixels, "pixels", "outside_clip");
        run.cCellOutsideClip =
            (long)Integer(Member(clip, "pixels.outside_clip", "cell"), "pixels.outside_clip.cell", 0, INT_MAX);
        run.cInkOutsideClip =
            (long)Integer(Member(clip, "pixels.outside_clip", "ink"), "pixels.outside_clip.ink", 0, INT_MAX);
        run.cOpaqueOnly = (long)Integer(Member(pixels, "pixels", "opaque_only"), "pixels.opaque_only", 0, INT_MAX);
        r.pixels.run = run;
    }

    auto itImage = j.find("image");
    if (itImage != j.end() && !itImage->is_null())
        r.strImage = Bytes(*itImage, "image");
}

namespace {

// Thrown from inside the parser's callback to abandon the parse. As it is not a Json::parse_error,
// it skips the "not JSON" handler and its message is given unchanged.
struct NotAReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// On failure returns false with the reason in *pstrWhy and leaves *pReport as it was, since the
// report is built completely before it is assigned. On success *pstrWhy is not touched.
bool ParseReportLine(const std::string& strLine, SceneReport* pReport, std::string* pstrWhy)
{
    if (strLine.size() > c_cbMaxReportLine) {
        *pstrWhy = "a line of more than " + std::to_string(c_cbMaxReportLine) + " bytes, longer than any report";
        return false;
    }
    // The parse stops at the first sign of something that is not a report.
    auto fnCheck = [](int cDepth, Json::parse_event_t event, Json&) {
        // The outermost object starts at depth 0, "model" at 1, "cell" at 2, a corner at 3, and
        // its coordinates come at 4, the limit. A value one bracket deeper would be at 5 and end
        // the parse.
        if (cDepth > c_cMaxReportDepth)
            throw NotAReport("not a report (nested deeper than a report)");
        // At depth 0 only the braces of the outer object are accepted, so a line such as 5 or one
        // starting with [ is given up at its first token, however long it is.
        if (cDepth == 0 && event != Json::parse_event_t::object_start && event != Json::parse_event_t::object_end)
            throw NotAReport("not a report (an object expected)");
        return true;
    };
    try {
        Json j = Json::parse(strLine, fnCheck);
        *pReport = j.get<SceneReport>();
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its prefix.
        std::string str = e.what();
        // The text is always a single line, so the line number in the library's message tells
        // nothing and the reason starts at the column. If the word is not found, the whole message
        // is kept.
        size_t i = str.find("column ");
        *pstrWhy = "not JSON: " + (i == std::string::npos ? str : str.substr(i));
        return false;
    } catch (const std::exception& e) {
        *pstrWhy = e.what();
        return false;
    }
    return true;
}

namespace {

// The stream's bytes a block at a time: getc takes the stream's lock for
// each one, which costs the most of a read where that lock is a system call.
struct BlockReader {
    // Borrowed, not owned: whoever opened the stream closes it, after the last call to Next.
    FILE* pFile;
    std::vector<char> rgch = std::vector<char>(65536);
    // The bytes from ib up to cb are read but not yet handed out; when the two are equal the block
    // is used up.
    size_t ib = 0, cb = 0;

    int Next()
    {
        if (ib == cb) {
            // Zero bytes mean either the end or a read error. Next returns EOF for both, so the
            // caller has to ask ferror which it was.
            cb = fread(rgch.data(), 1, rgch.size(), pFile);
            ib = 0;
            if (cb == 0)
                return EOF;
        }
        // Through unsigned char, so that a byte of 0xFF comes out as 255 and is not mistaken for
        // EOF.
        return (unsigned char)rgch[ib++];
    }
};

}  // namespace

// Stops at the first line that fails. *pnLine is then its number, or 0 if the file itself could
// not be read; reports from earlier lines stay in *prgReports. Blank lines are skipped but
// counted, so the numbers match those of an editor.
bool ReadReportFile(const std::string& strPath, std::vector<SceneReport>* prgReports, int* pnLine, std::string* pstrWhy)
{
    prgReports->clear();
    *pnLine = 0;
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == NULL) {
        *pstrWhy = "cannot read the file";
        return false;
    }
    bool fOk = true;
    size_t cbFile = 0;
    int nLine = 0;
    std::string strLine;
    bool fEnd = false;
    BlockReader reader{pFile};
    while (fOk && !fEnd) {
        nLine++;
        strLine.clear();
        int ch;
        bool fLong = false;
        while ((ch = reader.Next()) != EOF && ch != '\n') {
            // Keeps at most one byte beyond the limit, enough to show that the line is too long,
            // and drops the rest. Memory thus stays bounded even for a file without any newline.
            if (strLine.size() <= c_cbMaxReportLine)
                strLine += (char)ch;
            else
                fLong = true;
            if (++cbFile > c_cbMaxReportFile)
                break;
        }
        // The last line is still handled below even if no newline ends it. A file that does end in
        // a newline yields one more, empty line, which is skipped as blank. The else branch counts
        // the newline that the inner loop did not.
        if (ch == EOF)
            fEnd = true;
        else
            cbFile++;
        // Asked before the line is used: a read error also ends the inner loop with EOF, and the
        // cut-off line would otherwise be reported as bad JSON.
        if (ferror(pFile)) {
            *pnLine = 0;
            *pstrWhy = "cannot read the file";
            fOk = false;
        } else if (cbFile > c_cbMaxReportFile) {
            *pnLine = nLine;
            *pstrWhy = "the file is longer than " + std::to_string(c_cbMaxReportFile) + " bytes, the most read";
            fOk = false;
        } else if (fLong || strLine.size() > c_cbMaxReportLine) {
            *pnLine = nLine;
            *pstrWhy = "a line of more than " + std::to_string(c_cbMaxReportLine) + " bytes, longer than any report";
            fOk = false;
        } else {
            // The file is opened in binary mode, so the CR of a CR LF ending is still there. It
            // goes before the blank test, which looks only for spaces and tabs.
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            if (strLine.find_first_not_of(" \t") == std::string::npos)
                continue;
            SceneReport report;
            if (!ParseReportLine(strLine, &report, pstrWhy)) {
                *pnLine = nLine;
                fOk = false;
            } else {
                prgReports->push_back(std::move(report));
            }
        }
    }
    // Every way out of the loop, good or bad, comes through here, so the stream is closed once.
    // Keep it so by setting fOk in the loop instead of returning from it.
    fclose(pFile);
    return fOk;
}
