/*
 * Defines the import document's defaulted constructor and destructor out of line.
 */
#include "framework/imp/IDocument.h"

namespace bvximp {

IDocument::IDocument() = default;
IDocument::~IDocument() = default;

} // namespace bvximp
