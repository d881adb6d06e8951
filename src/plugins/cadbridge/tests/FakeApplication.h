// An application and an updater that record what a background task's completion gives them.
#pragma once
#include "testsupport/FakeApplication.h"

namespace cbtest {

using bvxtest::FakeApplication;
using bvxtest::FakeUpdater;

} // namespace cbtest
