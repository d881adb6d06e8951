#include "NotePrompts.h"

#include "NoteLayout.h"
#include "framework/SchemaOf.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "datatools/ResourceLoader.h"
#include "platform/Module.h"
#include "rendertools/PmiColumns.h"

#include <cmath>
#include <cwctype>

namespace bvxmarkup {

std::wstring markupText(unsigned int id, const wchar_t* fallback)
{
    // Only the tool's own table: without the loaded module (classes linked into a test) the
    // English text, never another library's string of the same number.
    const bvxsys::Module module = bvxsys::Module::findLoaded(L"markuptool.so");
    std::wstring s;
    if (!module.isNull())
        s = bvxsgutils::ResourceLoader::getString(L"markuptool.so", id);
    return s.empty() ? std::wstring(fallback) : s;
}

DialogPoint placeDialog(const DialogPoint& at, int width, int height, const DialogLimits& limits)
{
    DialogPoint p = at;
    if (p.x + width > limits.right)
        p.x = limits.right - width;
    if (p.y + height > limits.bottom)
        p.y = limits.bottom - height;
    return p;
}

int parseFontSize(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    long long v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
        v = v * 10 + (text[i] - L'0');
        if (v > 100)
            return 0;
    }
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    if (digits == 0 || i != text.size() || v < 1)
        return 0;
    return static_cast<int>(v);
}

NewNoteTextPrompt::NewNoteTextPrompt(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<INoteDialog> dialog)
    : m_document(std::move(document)), m_dialog(std::move(dialog))
{
}

bool NewNoteTextPrompt::run(bvx::HWND view, int x, int y, std::wstring& name, std::wstring& text, float& height,
                            Plane& colour)
{
    if (!m_dialog)
        return false;
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const int count = pmi ? bvxglutils::pmicolumns::markupKeys(*pmi).size() : 0;
    NoteDialogRequest request;
    request.view = view;
    request.x = x;
    request.y = y;
    request.name = markupText(101, L"Note") + L" (" + std::to_wstring(count) + L")";
    NoteDialogAnswer answer;
    if (!m_dialog->show(request, answer))
        return false;
    const int size = parseFontSize(answer.fontSize);
    if (answer.text.empty() || answer.name.empty() || size <= 0)
        return false;
    name = answer.name;
    text = answer.text;
    height = static_cast<float>(size) / 10.0f;
    colour = answer.colour;
    return true;
}

std::wstring markupPmiName(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto schema = bvx::schema<bvxgl::SCMarkup>(document);
    if (!pmi || !schema || !markup)
        return std::wstring();
    for (const auto& entry : schema->markupsByPmi) {
        if (entry.second != markup)
            continue;
        if (entry.first >= 0 && entry.first < pmi->pmis.size() && pmi->pmis.getValue(entry.first))
            return pmi->pmis.getValue(entry.first)->name();
        return std::wstring();
    }
    return std::wstring();
}

NoteTextEditPrompt::NoteTextEditPrompt(std::shared_ptr<bvx::IDocument> document, MarkupPtr markup,
                                       std::shared_ptr<INoteDialog> dialog)
    : m_document(std::move(document)), m_markup(std::move(markup)), m_dialog(std::move(dialog))
{
}

bool NoteTextEditPrompt::run(bvx::HWND view, int x, int y, Plane& colour)
{
    auto schema = bvx::schema<bvxgl::SCMarkup>(m_document);
    if (!m_dialog || !schema || !m_markup)
        return false;
    const auto& colours = fields::palette(*schema);
    const int ci = fields::colourIndex(*m_markup);
    if (ci < 0 || ci >= static_cast<int>(colours.size()))
        return false;
    NoteDialogRequest request;
    request.view = view;
    request.x = x;
    request.y = y;
    request.name = markupPmiName(m_document, m_markup);
    request.text = noteText(*m_markup);
    request.colour = colours[static_cast<std::size_t>(ci)];
    request.fontSize = static_cast<int>(fields::textFactor(*m_markup) * 10.0f + 0.5f);
    NoteDialogAnswer answer;
    if (!m_dialog->show(request, answer))
        return false;
    const int size = parseFontSize(answer.fontSize);
    if (answer.text.empty() || answer.name.empty() || size == 0)
        return false;
    replaceNoteLines(m_document, m_markup, static_cast<float>(size) / 10.0f, answer.text);
    colour = answer.colour;
    return true;
}

} // namespace bvxmarkup
