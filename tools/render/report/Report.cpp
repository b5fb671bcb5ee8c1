#include "Report.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <stdexcept>

const size_t c_cbMaxReportLine = 64 * 1024;
const size_t c_cbMaxReportFile = 64 * 1024 * 1024;

// The deepest a report nests: a model's cell corner's coordinate.
static const int c_cMaxReportDepth = 4;
// The largest surface side the renderer paints; Windows' client areas are smaller.
static const int c_cMaxSide = 16384;
// Lengths and positions in logical units or pixels: far beyond any scene,
// and far from int's limits, so that differences cannot overflow.
static const long long c_nMaxCoordinate = 1000000000;
static const int c_nMaxCase = 1000000;

using Json = ReportJson;

// ---- writing

// 8-bit text as the characters of Latin-1, which JSON holds as UTF-8.
static std::string Utf8OfBytes(const std::string& str)
{
    std::string strOut;
    for (unsigned char ch : str) {
        if (ch < 0x80) {
            strOut += (char)ch;
        } else {
            strOut += (char)(0xC0 | (ch >> 6));
            strOut += (char)(0x80 | (ch & 0x3F));
        }
    }
    return strOut;
}

static Json Text(const std::string& str)
{
    return Utf8OfBytes(str);
}

static Json OptionalText(const std::string& str)
{
    return str.empty() ? Json(nullptr) : Text(str);
}

// Thousandths at most, whole numbers without a fraction, no "-0"; null when
// not finite or too large to be a position.
static Json Number(double r)
{
    if (!(r > -1e15 && r < 1e15))
        return nullptr;
    char sz[48];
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

static Json Box(const PixelBox& box)
{
    if (box.fEmpty)
        return nullptr;
    return Json::array({box.left, box.top, box.right, box.bottom});
}

static Json Fraction(double r)
{
    return r < 0 ? Json(nullptr) : Number(r);
}

static Json Index(int i)
{
    return i < 0 ? Json(nullptr) : Json(i);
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
}

void to_json(Json& j, const ReportGdi& g)
{
    j = Json::object();
    j["world_transform"] = g.fWorldTransform ? Json(*g.fWorldTransform) : Json(nullptr);
    if (g.metrics) {
        const ReportMetrics& m = *g.metrics;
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
}

void to_json(Json& j, const SceneReport& r)
{
    j = Json::object();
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
    j["model"] = model;

    const ReportPixels& p = r.pixels;
    Json pixels = Json::object();
    pixels["crossing"] = Json::array({Index(p.xAxisColumn), Index(p.yAxisRow)});
    pixels["cell"] = {{"box", Box(p.cell)}, {"count", p.cell.cPixels}};
    pixels["ink"] = {{"box", Box(p.ink)}, {"count", p.ink.cPixels}};
    pixels["cell_inside"] = Fraction(p.rCellInside);
    pixels["ink_inside"] = Fraction(p.rInkInside);
    j["pixels"] = pixels;
    if (r.nCase)
        j["image"] = r.strImage ? Text(*r.strImage) : Json(nullptr);
}

std::string ReportLine(const SceneReport& report)
{
    return Json(report).dump(-1, ' ', true);
}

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
    throw std::runtime_error(strWhere + ": " + strWhat);
}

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

static std::string Item(const std::string& strWhere, size_t i)
{
    return strWhere + "[" + std::to_string(i) + "]";
}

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
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (n < nMin || n > nMax)
            Refuse(strWhere, j.dump() + " is out of range" + strRange);
        return n;
    }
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

static int Int(const Json& j, const std::string& strWhere, long long nMin = -c_nMaxCoordinate,
               long long nMax = c_nMaxCoordinate)
{
    return (int)Integer(j, strWhere, nMin, nMax);
}

// A position: finite and as large as the writer writes; null reads as NaN.
static double Coordinate(const Json& j, const std::string& strWhere)
{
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
    const std::string& str = j.get_ref<const std::string&>();
    std::string strOut;
    for (size_t i = 0; i < str.size(); i++) {
        unsigned char ch = (unsigned char)str[i];
        if (ch < 0x80) {
            strOut += (char)ch;
        } else if ((ch == 0xC2 || ch == 0xC3) && i + 1 < str.size()) {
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
}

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
}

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
    r = SceneReport();
    auto itCase = j.find("case");
    if (itCase != j.end())
        r.nCase = Int(*itCase, "case", 1, c_nMaxCase);
    auto itAsked = j.find("asked");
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

    const Json& pixels = Member(j, "", "pixels");
    const Json& crossing = Array(Member(pixels, "pixels", "crossing"), "pixels.crossing", 2);
    r.pixels.xAxisColumn = crossing[0].is_null() ? -1 : Int(crossing[0], "pixels.crossing[0]", 0, c_cMaxSide);
    r.pixels.yAxisRow = crossing[1].is_null() ? -1 : Int(crossing[1], "pixels.crossing[1]", 0, c_cMaxSide);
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

    auto itImage = j.find("image");
    if (itImage != j.end() && !itImage->is_null())
        r.strImage = Bytes(*itImage, "image");
}

namespace {

struct NotAReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

bool ParseReportLine(const std::string& strLine, SceneReport* pReport, std::string* pstrWhy)
{
    if (strLine.size() > c_cbMaxReportLine) {
        *pstrWhy = "a line of more than " + std::to_string(c_cbMaxReportLine) + " bytes, longer than any report";
        return false;
    }
    // The parse stops at the first sign of something that is not a report.
    auto fnCheck = [](int cDepth, Json::parse_event_t event, Json&) {
        if (cDepth > c_cMaxReportDepth)
            throw NotAReport("not a report (nested deeper than a report)");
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
        size_t i = str.find("column ");
        *pstrWhy = "not JSON: " + (i == std::string::npos ? str : str.substr(i));
        return false;
    } catch (const std::exception& e) {
        *pstrWhy = e.what();
        return false;
    }
    return true;
}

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
    while (fOk && !fEnd) {
        nLine++;
        strLine.clear();
        int ch;
        bool fLong = false;
        while ((ch = getc(pFile)) != EOF && ch != '\n') {
            if (strLine.size() <= c_cbMaxReportLine)
                strLine += (char)ch;
            else
                fLong = true;
            if (++cbFile > c_cbMaxReportFile)
                break;
        }
        if (ch == EOF)
            fEnd = true;
        else
            cbFile++;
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
    fclose(pFile);
    return fOk;
}
