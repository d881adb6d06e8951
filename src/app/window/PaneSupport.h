// Small helpers shared by the view and the panes: hint broadcast.
#pragma once

#include "app/window/ViewDocument.h"
#include "framework/IDocument.h"

#include <memory>
#include <string>

namespace bvxview {

// Sends hint code, carrying the document (not owned), to every view of the document.
void sendHint(const DocumentLink& link, short code);

} // namespace bvxview
