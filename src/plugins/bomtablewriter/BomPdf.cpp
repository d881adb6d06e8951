#include "BomPdf.h"

#include "BomTableWriter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "bommodel/SCBom.h"
#include "data/BBox.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "platform/TextCodec.h"
#include "plugins/bomtablewriter/HaruSupport.h"
#include "plugins/packagewriter/core/PackageBuilder.h"

#include <hpdf.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace bvxbomtable {

namespace pdflayout {

int rowsPerPage(float h)
{
    int rows = 0;
    for (float y = h - 40.0f; y >= 100.0f; y -= kRowHeight)
        ++rows;
    return rows;
}

float rowTextY(int n, float h, int& page)
{
    const int perPage = std::max(rowsPerPage(h), 1);
    page = (n - 1) / perPage;
    const int onPage = (n - 1) % perPage;
    return h - 90.0f - kRowHeight * onPage;
}

std::vector<std::wstring> wrap(const std::wstring& text, std::size_t w)
{
    std::vector<std::wstring> lines;
    if (text.size() <= w || w == 0) {
        lines.push_back(text);
        return lines;
    }
    // Lines break after a blank where one lies in the line (a number stays whole), else after w
    // characters.
    std::size_t from = 0;
    while (text.size() - from > w) {
        std::size_t cut = text.rfind(L' ', from + w);
        if (cut == std::wstring::npos || cut <= from) {
            lines.push_back(text.substr(from, w));
            from += w;
            continue;
        }
        std::size_t end = cut;
        while (end > from && text[end - 1] == L' ')
            --end;
        lines.push_back(text.substr(from, end - from));
        from = cut + 1;
        while (from < text.size() && text[from] == L' ')
            ++from;
    }
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

std::wstring dimensionText(const bvxsg::BBox& box, float f)
{
    if (!box.valid)
        return {};
    float e[3];
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<unsigned char>(i);
        e[i] = std::fabs(box.max[k] * f - box.min[k] * f);
        if (!(e[i] > 0.001f))
            return {};
    }
    using bvxsgutils::quantity::number;
    return number(e[0], 2) + L" x " + number(e[1], 2) + L" x " + number(e[2], 2);
}

} // namespace pdflayout

namespace {

std::mutex g_picturesMutex;
EntryPictures g_pictures;

void drawText(HPDF_Page page, bvxpdf::TextFaces& fonts, float x, float y, const std::wstring& text)
{
    fonts.show(page, x, y, 10, text);
}

// A name's lines: its own line breaks kept, each line wrapped at w characters.
std::vector<std::wstring> nameLines(const std::wstring& name, std::size_t w)
{
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = name.find(L'\n', from);
        std::wstring part = name.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
        if (!part.empty() && part.back() == L'\r')
            part.pop_back();
        for (std::wstring& l : pdflayout::wrap(part, w))
            lines.push_back(std::move(l));
        if (end == std::wstring::npos)
            break;
        from = end + 1;
    }
    return lines;
}

void line(HPDF_Page page, float x0, float y0, float x1, float y1)
{
    HPDF_Page_MoveTo(page, x0, y0);
    HPDF_Page_LineTo(page, x1, y1);
    HPDF_Page_Stroke(page);
}

HPDF_Page newPage(HPDF_Doc pdf)
{
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Page_SetGrayFill(page, 0.5f);
    HPDF_Page_SetGrayStroke(page, 0.0f);
    HPDF_Page_SetLineWidth(page, 0.5f);
    return page;
}

std::wstring unitName(int unit)
{
    if (unit >= 0 && unit <= 13)
        return tableText(110 + static_cast<unsigned int>(unit));
    return tableText(110);
}

bvxsg::BBox boxOf(const std::shared_ptr<bvx::IDocument>& document, int node)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!topo || node < 0 || node >= topo->nodeBox.size())
        return {};
    const int key = topo->nodeBox.getValue(node);
    if (key < 0)
        return {};
    if (const auto scene = bvx::schema<bvxsg::SCScene>(document))
        if (key < scene->boxes.size())
            return scene->boxes.getValue(key);
    if (const auto res = bvx::schema<bvxsg::SCSceneRes>(document))
        if (key < res->boxes.size())
            return res->boxes.getValue(key);
    return {};
}

} // namespace

void setEntryPictures(EntryPictures pictures)
{
    std::lock_guard<std::mutex> lock(g_picturesMutex);
    g_pictures = std::move(pictures);
}

bvxexp::IDelayExporter::Status createPdf(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document,
                                         const bvxsg::SCBom& bom, bvx::IStatusManager*)
{
    using bvxexp::IDelayExporter;
    if (!document || bom.entryNames.empty())
        return IDelayExporter::FAILURE;
    bvxpdf::ErrorFlag error{"bomtablewriter"};
    HPDF_Doc pdf = HPDF_New(bvxpdf::recordError, &error);
    if (!pdf)
        return IDelayExporter::FAILURE;
    bvxpdf::TextFaces fonts;
    if (!fonts.load(pdf)) {
        HPDF_Free(pdf);
        return IDelayExporter::FAILURE;
    }

    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const int unit = info ? static_cast<int>(info->units) : 0;
    const float toUnit =
        bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<bvxsg::SCInfo::UNITS>(unit));

    std::vector<HPDF_Page> pages{newPage(pdf)};
    const float h = std::floor(HPDF_Page_GetHeight(pages[0]));
    const int rows = static_cast<int>(bom.entryNames.size());
    const int perPage = pdflayout::rowsPerPage(h);
    if (perPage < 1) {
        HPDF_Free(pdf);
        return IDelayExporter::FAILURE;
    }
    // Every page starts with the heading band, then its grid.
    const float borders[] = {20, 70, 270, 320, 440, 540};
    const float headingX[] = {25, 140, 275, 350, 470};
    const unsigned int headingText[] = {128, 129, 130, 131, 132};
    for (int placed = 0, p = 0; placed < rows; ++p) {
        if (p > 0)
            pages.push_back(newPage(pdf));
        HPDF_Page page = pages[static_cast<std::size_t>(p)];
        for (int c = 0; c < 5; ++c) {
            line(page, borders[c], h - 10, borders[c], h - 40);
            drawText(page, fonts, headingX[c], h - 25, tableText(headingText[c]));
        }
        drawText(page, fonts, 350, h - 35, L"(" + unitName(unit) + L")");
        line(page, 540, h - 10, 540, h - 40);
        line(page, 20, h - 10, 540, h - 10);
        const int here = std::min(perPage, rows - placed);
        for (const float x : borders)
            line(page, x, h - 40, x, h - 40 - pdflayout::kRowHeight * here);
        for (int r = 0; r <= here; ++r)
            line(page, 20, h - 40 - pdflayout::kRowHeight * r, 540, h - 40 - pdflayout::kRowHeight * r);
        placed += here;
    }
    // Rows, with a picture of each entry from the package writer (the files go with the
    // builder, after the save).
    bvxpkg::PackageBuilder builder(nullptr, nullptr);
    std::vector<std::string> pictures;
    {
        std::lock_guard<std::mutex> lock(g_picturesMutex);
        if (g_pictures) {
            pictures = g_pictures(document, bom);
        } else {
            std::vector<std::wstring> paths;
            if (builder.writeItemPictures(document, paths, 800, 800))
                for (const std::wstring& p : paths)
                    pictures.push_back(bvxsys::toUtf8(p));
        }
    }
    for (int n = 1; n <= rows; ++n) {
        int pageIndex = 0;
        const float y = pdflayout::rowTextY(n, h, pageIndex);
        HPDF_Page page = pages[static_cast<std::size_t>(pageIndex)];
        const std::size_t e = static_cast<std::size_t>(n - 1);
        drawText(page, fonts, 40, y, std::to_wstring(n));
        float ly = y;
        for (const std::wstring& l : nameLines(bom.entryNames[e], 30)) {
            drawText(page, fonts, 75, ly, l);
            ly -= 10;
        }
        const std::vector<int>& nodes = e < bom.entryNodes.size() ? bom.entryNodes[e] : std::vector<int>();
        drawText(page, fonts, 285, y, std::to_wstring(nodes.size()));
        if (!nodes.empty()) {
            const std::wstring dimension = pdflayout::dimensionText(boxOf(document, nodes.front()), toUnit);
            if (dimension.empty()) {
                drawText(page, fonts, 375, y, L"-");
            } else {
                ly = y;
                for (const std::wstring& l : pdflayout::wrap(dimension, 22)) {
                    drawText(page, fonts, 325, ly, l);
                    ly -= 10;
                }
            }
        }
        struct stat st {};
        if (e < pictures.size() && !pictures[e].empty() && ::stat(pictures[e].c_str(), &st) == 0)
            if (HPDF_Image image = HPDF_LoadJpegImageFromFile(pdf, pictures[e].c_str()))
                HPDF_Page_DrawImage(page, image, 440.5f, y - 49, 99.5f, 99.0f);
    }
    // Written beside the target and renamed into place when whole.
    const IDelayExporter::Status result =
        fonts.embed() && !error.failed && bvxpdf::saveReplacing(pdf, target) ? IDelayExporter::SUCCESS : IDelayExporter::FAILURE;
    HPDF_Free(pdf);
    return result;
}

} // namespace bvxbomtable
