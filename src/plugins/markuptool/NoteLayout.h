// The lines of a markup's text: one text per line, stored from the last line to the first,
// the last line at the anchor and each earlier one 1.4 line heights above it. With the
// measurement settings' text style 1 every line faces the screen.
#pragma once

#include "MarkupFields.h"

#include <string>

namespace bvxmarkup {

// The rotation of a text lying in the plane with normal n, its x axis along the reference
// direction r as the screen shows it. A zero r, or one along n, takes the screen's right
// axis projected into the plane.
void computeNoteFrame(Matrix& out, const std::shared_ptr<bvx::IDocument>& document, Vec3 r, Vec3 n);
// Appends one line per line of text at the anchor; width is the whole text's width.
void createNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                     const std::wstring& text, const Vec3& anchor, const Matrix& orientation, float width,
                     float height);
// Moves the markup's lines to the anchor and orientation.
void placeNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                    const Matrix& orientation, const Vec3& anchor, float width, float height);
// Sets the first line (made when there is none).
void setMarkupLabel(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                    const std::wstring& text, const Vec3& anchor, const Matrix& orientation, float width,
                    float height);
// Replaces the lines by the new text, keeping the first line's place and character width;
// a new size factor scales the new lines. An empty text changes nothing.
void replaceNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup, float factor,
                      const std::wstring& text);

// The lines of a text split at line feeds, carriage returns dropped, last line first.
std::vector<std::wstring> reversedLines(const std::wstring& text);
// The markup's text as the user typed it: its lines from the last stored to the first,
// joined by line feeds.
std::wstring noteText(const bvxgl::MeasureRT& markup);

} // namespace bvxmarkup
