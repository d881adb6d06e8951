// The calls the slide writer makes on the presentation application, each through
// invokeAutomation: the check for a target open elsewhere, the two kinds of slide, and the
// start, set-up and end of a presentation.
#pragma once

#include "Automation.h"

#include <functional>
#include <string>

namespace bvxslides {

using DispatchPtr = std::shared_ptr<IDispatch>;
// Makes the application object for a programmatic identifier (the model's createApplication,
// or a fake in tests).
using ApplicationFactory = std::function<HRESULT(const std::wstring& programId, DispatchPtr& application)>;

// -1 when a presentation open in the application has the target as its full name, compared
// without regard to case; else 0.
int checkOpenPresentation(const DispatchPtr& presentations, const std::wstring& target);

// True when an office program keeps its lock file (".~lock.<name>#") beside the target, so the
// target is open there.
bool lockedByOfficeProgram(const std::wstring& target);

// The overview slide at position 1: the footer, the picture at 0.59 of its size on the left,
// the title centred, the text in 12 pt without bullets to the right of the picture. Answers
// the result of the last call made.
HRESULT addOverviewSlide(const DispatchPtr& slides, const std::wstring& picture, unsigned int width, unsigned int height,
                         const std::wstring& title, int layout, const std::wstring& text, const std::wstring& footer);

// A view slide at position 2 (behind the overview): the footer, the picture at its size, the
// title centred.
HRESULT addViewSlide(const DispatchPtr& slides, const std::wstring& picture, unsigned int width, unsigned int height,
                     const std::wstring& title, int layout, const std::wstring& footer);

} // namespace bvxslides
