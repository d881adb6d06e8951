// The messages of an import between the UI thread and the loader thread: the request, and the
// answer of each pass. What each carries is its payload (bvxsys::Message::payload).
#pragma once

#include "platform/MessageQueue.h"

#include <cstdint>

constexpr std::uint32_t WM_LOADER_IMPORT =
    bvxsys::kAppMessageBase + 202; // std::weak_ptr<bvxopen::LoadDisplayHelper>
constexpr std::uint32_t WM_LOADER_IMPORTDONE =
    bvxsys::kAppMessageBase + 203; // the same; wParam: the pass's answer
